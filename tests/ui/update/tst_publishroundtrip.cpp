#include "OffscreenWarnings.h"
#include "UpdateFixture.h"

#include "core/Categories.h"
#include "core/catalogue/RecordBatch.h"
#include "publish/Publisher.h"
#include "update/UpdateServer.h"

#include <QDirIterator>
#include <QUrl>

#include <sqlite3.h>

using namespace qv;
using test::UpdateFixture;

namespace {

using Rows = QList<std::pair<QString, QString>>;

// Name and Ref of a table in storage order, read with nothing of ours.
Rows rows(const QString &path, const QString &table)
{
    Rows out;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = "SELECT Name, Ref FROM \"" + table.toLatin1() + "\" ORDER BY rowid";
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto text = [st](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)));
        };
        out.append({text(0), text(1)});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

// A catalogue published with quirkvale-publish and served as it was written
// fills an empty catalogue with every record exactly as it was.
class tst_PublishRoundTrip : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }

    void publishedFolderServesAnUpdate_data()
    {
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("served over HTTP") << false;
        QTest::newRow("read from the folder (file://)") << true;
    }
    void publishedFolderServesAnUpdate()
    {
        QFETCH(bool, asFolder);
        const QMap<QString, Rows> records{
            {QStringLiteral("Games"),
             {{QStringLiteral("Doom"), QStringLiteral("Введите IDDQD.\r\nБессмертие.\r\n")},
              {QStringLiteral("Half-Life 2: Episode Two"), QStringLiteral("Гном в ракете.\r\n")},
              {QStringLiteral("Doom"), QStringLiteral("Введите IDDQD.\r\nБессмертие.\r\n")},
              {QStringLiteral("Что? Где? Когда?"), QStringLiteral("Без конца строки")},
              {QStringLiteral("  Пробелы вокруг  "), QStringLiteral("\r\n\r\nДве пустые строки впереди\r\n")}}},
            {QStringLiteral("OS"),
             {{QStringLiteral("Debian GNU/Linux"), QStringLiteral("apt-get moo\r\n")},
              {QStringLiteral("CON"), QStringLiteral("Имя устройства.\r\n")},
              {QStringLiteral("!Base64!не метка"), QStringLiteral("Текст с !Base64!SGVsbG8= внутри.\r\n")}}},
            {QStringLiteral("Programs"),
             {{QString(50, QChar(u'Ё')), QStringLiteral("Пятьдесят букв.\r\n")},
              {QStringLiteral("Пустой текст"), QString()},
              {QStringLiteral("Кавычки \"«»\" и звёздочка *"), QStringLiteral("€ ¤ № ™\r\n")}}}};

        QTemporaryDir source;
        const QString catalogue = source.filePath(QStringLiteral("Quirkvale.dat"));
        Catalogue written(catalogue);
        QVERIFY(written.create());
        {
            RecordBatch batch;
            QVERIFY(batch.open(written));
            for (auto it = records.cbegin(); it != records.cend(); ++it) {
                for (const auto &[title, text] : it.value())
                    QVERIFY(batch.insert(it.key(), title, text));
            }
            QVERIFY(batch.commit());
        }
        publish::Catalogue read;
        const DbResult readResult = publish::readCatalogue(catalogue, read);
        QVERIFY2(readResult, qPrintable(readResult.error));
        QTemporaryDir root;
        publish::Options options;
        options.major = QStringLiteral("6");
        options.minor = QStringLiteral("0");
        options.build = QStringLiteral("670");
        options.whatsNew = QStringLiteral("Что нового");
        const publish::Report report = publish::publishFolder(read, root.path(), options);
        QVERIFY2(report.ok, qPrintable(report.error));
        QCOMPARE(report.warnings, QStringList());

        // Served exactly as written.
        UpdateFixture f;
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            f.server.put(QLatin1Char('/') + QDir(root.path()).relativeFilePath(path), file.readAll());
        }
        UpdateWindow &w = f.open();
        const QString folder = QUrl::fromLocalFile(root.path() + QLatin1Char('/')).toString();
        if (asFolder) {
            w.serverBox->addItem(folder);
            w.serverBox->setCurrentIndex(w.serverBox->count() - 1);
        }
        f.clickUpdate();
        QCOMPARE(f.prompter.texts(),
                 (QStringList{QStringLiteral("Новых записей 11, обновить?"), QStringLiteral("Записи успешно добавлены!"),
                              QStringLiteral("Читать что нового? (будет выполнен переход на сайт)")}));
        for (const QString &table : categoryTableNames())
            QCOMPARE(rows(databasePath(), table), records.value(table));
        // Read from the folder, nothing was asked of a server, not even the news.
        QCOMPARE(f.server.requests().isEmpty(), asFolder);
        QCOMPARE(f.shell.opened, QStringList{asFolder ? folder + QStringLiteral("quirkvale_upd_new/whatsnew.txt")
                                                      : update::newsPageUrl()});
    }
};

QTEST_MAIN(tst_PublishRoundTrip)
#include "tst_publishroundtrip.moc"
