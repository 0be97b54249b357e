// A folder chosen as the update server (file://): its files copied as a web
// server's would be fetched, whole or not at all, within their limits.
#include "MountedFolder.h"

#include "update/LocalFolderDownloader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace qv;
using namespace qv::update;

Q_DECLARE_METATYPE(qv::DownloadFailure)

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

}  // namespace

class tst_LocalFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::enterPrivateMounts(); }

    void copy_data()
    {
        QTest::addColumn<QString>("name");  // in the served folder; empty: none
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("target");  // 0 plain folder, 1 full disk, 2 read-only folder
        QTest::addColumn<DownloadFailure>("failure");
        QTest::addColumn<QString>("text");  // downloadFailureText; %1 the served file
        QTest::newRow("copied") << "Мои пасхалки/Doom 2" << 100 << 0 << DownloadFailure::None << "";
        QTest::newRow("at the limit") << "a" << 1024 << 0 << DownloadFailure::None << "";
        QTest::newRow("over the limit") << "a" << 1025 << 0 << DownloadFailure::TooLarge
                                        << "Файл %1 — слишком большой (больше 1 КБ).";
        QTest::newRow("no such file") << "" << 0 << 0 << DownloadFailure::NoSuchFile << "Файл %1 — нет такого файла.";
        QTest::newRow("disk full") << "a" << 1000 << 1 << DownloadFailure::DiskFull
                                   << "Не удалось записать файл в папку данных: на диске нет места.";
        QTest::newRow("read-only folder") << "a" << 10 << 2 << DownloadFailure::ReadOnly
                                          << "Не удалось записать файл в папку данных: она только для чтения или нет прав на запись.";
    }
    void copy()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        QFETCH(int, target);
        QFETCH(DownloadFailure, failure);
        QFETCH(QString, text);
        QTemporaryDir served;
        const QString file = served.filePath(name.isEmpty() ? QStringLiteral("missing") : name);
        QByteArray bytes(size, 'x');
        if (!name.isEmpty())
            writeFile(file, bytes);
        // A tiny file system, full after one block, or one mounted read-only.
        test::MountedFolder mounted(target == 1 ? 4096 : 1024 * 1024, target == 2);
        QTemporaryDir plain;
        if (target != 0 && !mounted.isValid())
            QSKIP("no file system of its own can be mounted here");
        if (target == 1)
            writeFile(mounted.filePath(QStringLiteral("filler")), QByteArray(4096, 'f'));
        const QString folder = target == 0 ? plain.path() : mounted.path();
        const QString copyPath = folder + QStringLiteral("/tmp/copy");

        const QString url = QUrl::fromLocalFile(file).toString();
        const DownloadResult r = LocalFolderDownloader::copyFile(url, copyPath, 1024);
        QCOMPARE(r.failure, failure);
        QCOMPARE(r.ok, failure == DownloadFailure::None);
        QCOMPARE(r.url, url);
        QCOMPARE(downloadFailureText(r), text.replace(QStringLiteral("%1"), file));
        QFile copied(copyPath);
        if (r.ok) {
            QVERIFY(copied.open(QIODevice::ReadOnly));
            QCOMPARE(copied.readAll(), bytes);
        } else {
            QVERIFY(!copied.exists());
        }
        // No part file is left, whatever happened.
        QCOMPARE(filesIn(folder + QStringLiteral("/tmp")), r.ok ? QStringList{QStringLiteral("copy")} : QStringList());
    }

    // In job order, each reported; a stop between two files ends the batch.
    void batchInOrderAndStoppable()
    {
        QTemporaryDir served;
        QTemporaryDir local;
        QList<DownloadJob> jobs;
        for (const char *name : {"a", "b", "c"}) {
            const QString n = QString::fromLatin1(name);
            writeFile(served.filePath(n), n.toLatin1());
            jobs.append({QUrl::fromLocalFile(served.filePath(n)).toString(), local.filePath(n), 1024});
        }
        LocalFolderDownloader folder;
        QList<qsizetype> reported;
        folder.fetchAll(jobs, 6, [&](qsizetype job, const DownloadResult &r) {
            QVERIFY(r.ok);
            reported.append(job);
        }, [&] { return reported.size() == 2; });
        QCOMPARE(reported, (QList<qsizetype>{0, 1}));
        QCOMPARE(filesIn(local.path()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    void onlyFolderAddressesAreCopied()
    {
        QVERIFY(isFolderAddress(QStringLiteral("file:///srv/eggs/")));
        QVERIFY(isFolderAddress(QStringLiteral("FILE:///srv/eggs/")));
        QVERIFY(!isFolderAddress(QStringLiteral("http://eggs.example/file:///")));
        QTemporaryDir local;
        const DownloadResult r =
            LocalFolderDownloader::copyFile(QStringLiteral("http://127.0.0.1:9/a"), local.filePath(QStringLiteral("a")), 10);
        QVERIFY(!r.ok);
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("a"))));
    }
};

QTEST_GUILESS_MAIN(tst_LocalFolder)
#include "tst_localfolder.moc"
