#include "Fakes.h"

#include "core/Base64.h"
#include "core/Categories.h"
#include "core/CodePage.h"
#include "update/UpdateFiles.h"
#include "update/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace qv;

// The sample server folder that scripts/serve-updates offers must be one the
// program can update from: every list names files that exist, in the code page.
class tst_SampleServer : public QObject {
    Q_OBJECT

private:
    static QString folder() { return QStringLiteral(QV_SOURCE_DIR "/samples/updates/quirkvale_upd_new/"); }

private slots:
    void versionFile()
    {
        test::TempProgramDir dir;
        QVERIFY(QFile::copy(folder() + QStringLiteral("ProgVer.ini"), dir.file(QStringLiteral("ProgVer.ini"))));
        const update::ServerVersion v = update::readVersionFile(dir.file(QStringLiteral("ProgVer.ini")));
        QVERIFY(v.valid);
        QCOMPARE(v.text(), QStringLiteral("6.0.670"));
        QVERIFY(QFile::exists(folder() + QStringLiteral("whatsnew.txt")));
    }

    void everyListedFileExists()
    {
        int records = 0;
        int marked = 0;
        // No egg twice, in one category or in two.
        QSet<QString> titles;
        for (const QString &table : categoryTableNames()) {
            QFile list(folder() + table + QStringLiteral("/spisok.txt"));
            QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(table));
            const QByteArray bytes = list.readAll();
            QVERIFY2(!bytes.contains("\n") || bytes.count("\n") == bytes.count("\r\n"), qPrintable(table));
            const auto lines = update::readTextLines(list.fileName());
            QVERIFY(lines);
            // A starter catalogue: every category has eggs to open.
            QVERIFY2(lines->size() >= 10, qPrintable(table));
            for (const QString &raw : *lines) {
                const QString line = update::trimBlanks(raw);
                QVERIFY2(update::isSafeTitleLine(line), qPrintable(line));
                const QString title = decodeStoredText(line);
                QVERIFY2(!title.isEmpty() && title.size() <= 50, qPrintable(title));
                // Every character of the title exists in the code page.
                QVERIFY2(!toAnsi(title).contains('?'), qPrintable(title));
                QVERIFY2(!titles.contains(title.toLower()), qPrintable(title));
                titles.insert(title.toLower());
                if (line.startsWith(StoredTextMarker))
                    ++marked;
                QFile record(folder() + table + QStringLiteral("/base/") + line);
                QVERIFY2(record.open(QIODevice::ReadOnly), qPrintable(record.fileName()));
                const QByteArray text = record.readAll();
                QVERIFY2(text.endsWith("\r\n") && text.count("\n") == text.count("\r\n"), qPrintable(line));
                // Russian text in the code page, not UTF-8 ("а" and "о" as UTF-8 bytes).
                QVERIFY2(fromAnsi(text).contains(QRegularExpression(QStringLiteral("[а-яё]"))), qPrintable(line));
                QVERIFY2(!text.contains("\xD0\xB0") && !text.contains("\xD0\xBE"), qPrintable(line));
                ++records;
            }
        }
        QVERIFY(records >= 300);
        QVERIFY(marked >= 3);
    }
};

QTEST_GUILESS_MAIN(tst_SampleServer)
#include "tst_sampleserver.moc"
