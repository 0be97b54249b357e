// Whether the catalogue can take records, asked before an update fetches any.
#include "MountedFolder.h"
#include "Fakes.h"

#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qv;

class tst_CatalogueWritable : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::enterPrivateMounts(); }

    // Asking whether the file can be written must leave its bytes unchanged and leave no journal
    // file behind.
    void writableCatalogueIsLeftAsItWas()
    {
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Doom"), QStringLiteral("x")));
        const QByteArray before = dir.read(QStringLiteral("Quirkvale.dat"));
        QVERIFY(dir.catalogue.checkWritable());
        QCOMPARE(dir.read(QStringLiteral("Quirkvale.dat")), before);
        QVERIFY(!QFile::exists(databasePath() + QStringLiteral("-journal")));
    }

    void refusals_data()
    {
        // 0 makes the file read-only, 1 mounts a read-only folder, and 2 has another connection
        // hold the write lock.
        QTest::addColumn<int>("how");  // 0 file read-only, 1 folder read-only, 2 locked
        // Each placeholder is replaced with a path in native separators before the comparison.
        QTest::addColumn<QString>("text");  // %1 the file, %2 its folder
        QTest::newRow("read-only file") << 0 << "База данных «%1» доступна только для чтения: записи в неё не добавить.";
        QTest::newRow("read-only folder")
            << 1 << "В папку «%2» нельзя записать, а без этого база данных «%1» не примет новые записи.";
        QTest::newRow("held by another program")
            << 2 << "База данных «%1» занята другой программой. Ничего не изменено; попробуйте ещё раз, "
                    "когда она освободит файл.";
    }
    void refusals()
    {
        QFETCH(int, how);
        QFETCH(QString, text);
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        std::unique_ptr<test::ReadOnlyFile> readOnlyFile;
        std::unique_ptr<test::MountedFolder> folder;
        std::unique_ptr<test::ReadOnlyFile> writableBind;
        // Non-null only in the locked case; it tells the code after the check that there is a lock
        // to release.
        sqlite3 *other = nullptr;
        if (how == 0) {
            readOnlyFile = std::make_unique<test::ReadOnlyFile>(databasePath());
            if (!readOnlyFile->isValid())
                QSKIP("no file can be made read-only here");
        } else if (how == 1) {
            // A read-only folder whose catalogue file alone can be written:
            // the file is bound writable over its name there.
            folder = std::make_unique<test::MountedFolder>(1024 * 1024, false);
            if (!folder->isValid())
                QSKIP("no file system of its own can be mounted here");
            const QString inside = folder->filePath(QStringLiteral("Quirkvale.dat"));
            // Creates the empty file that the real catalogue will be bound over.
            QVERIFY(QFile(inside).open(QIODevice::WriteOnly));
            QVERIFY(folder->remountReadOnly());
            // Binds the real database file over the name inside the folder, so the file itself
            // stays writable while its folder becomes read-only.
            QVERIFY(::mount(QFile::encodeName(databasePath()).constData(), QFile::encodeName(inside).constData(),
                            nullptr, MS_BIND, nullptr) == 0);
            // From here on, databasePath() resolves inside the mounted folder, which is where the
            // new Catalogue below looks.
            app().programDir = folder->path();
        } else {
            sql::Database::setBusyTimeoutMs(100);
            // BEGIN IMMEDIATE takes the write lock on this connection, and the 100 ms busy timeout
            // keeps the check from waiting long for it.
            QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // The catalogue where the program would find it now.
        const DbResult r = Catalogue(databasePath()).checkWritable();
        // The lock is released and the timeout restored before any QVERIFY, which could return
        // early and leave them in place.
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
            sql::Database::setBusyTimeoutMs(3000);
        }
        if (folder)
            ::umount2(QFile::encodeName(databasePath()).constData(), MNT_DETACH);
        QVERIFY(!r);
        text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(databasePath()));
        text.replace(QStringLiteral("%2"), QDir::toNativeSeparators(QFileInfo(databasePath()).absolutePath()));
        QCOMPARE(r.error, text);
    }
};

QTEST_GUILESS_MAIN(tst_CatalogueWritable)
#include "tst_cataloguewritable.moc"
