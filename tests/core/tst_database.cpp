#include "Fakes.h"

#include "core/Categories.h"
#include "core/RecordDatabase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qv;

namespace {
const QString Programs = QStringLiteral("Programs");

QStringList titles(const QString &table = Programs)
{
    QStringList out;
    const DbResult r = ListTitles(table, out);
    return r ? out : QStringList{QStringLiteral("<error: %1>").arg(r.error)};
}

QString textOf(const QString &title, const QString &table = Programs)
{
    std::optional<QString> text;
    const DbResult r = ReadRecordText(table, title, text);
    if (!r)
        return QStringLiteral("<error>");
    return text.value_or(QStringLiteral("<none>"));
}
}  // namespace

class tst_Database : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramDir> dir;

private slots:
    void init()
    {
        dir = std::make_unique<test::TempProgramDir>();
        QVERIFY(CreateRecordDatabase(databasePath()));
    }
    void cleanup() { dir.reset(); }

    void createsNineEmptyTables()
    {
        QCOMPARE(categoryTableNames(),
                 QStringList({"Games", "MobileGames", "MobilePhones", "OS", "Programs", "Tech",
                              "WebSites", "Movie", "Other"}));
        for (const QString &table : categoryTableNames())
            QCOMPARE(titles(table), QStringList());
        QVERIFY(CheckRecordDatabase(databasePath()));
        // An existing file is never overwritten.
        QVERIFY(InsertRecord(Programs, QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!CreateRecordDatabase(databasePath()));
        QCOMPARE(titles(), QStringList{QStringLiteral("a")});
    }

    void listsInStorageOrderWithDuplicates()
    {
        for (const char *t : {"Zeta", "alpha", "Zeta", "Ёлка"})
            QVERIFY(InsertRecord(Programs, QString::fromUtf8(t), QStringLiteral("x")));
        QCOMPARE(titles(), QStringList({"Zeta", "alpha", "Zeta", "Ёлка"}));
    }

    void titleLookupIgnoresCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("asked");
        QTest::newRow("latin") << "Notepad" << "NOTEPAD";
        QTest::newRow("cyrillic") << "Блокнот" << "БЛОКНОТ";
        QTest::newRow("yo") << "ёлка" << "ЁЛКА";
        QTest::newRow("apostrophes") << "Don't 'quote' me" << "DON'T 'QUOTE' ME";
        QTest::newRow("brackets and quotes") << "[x] \"y\" %_" << "[X] \"Y\" %_";
    }
    void titleLookupIgnoresCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, asked);
        QVERIFY(InsertRecord(Programs, stored, QStringLiteral("text of ") + stored));
        QCOMPARE(textOf(asked), QStringLiteral("text of ") + stored);
        QVERIFY(RecordExists(Programs, asked));
        QVERIFY(UpdateRecord(Programs, asked, stored + QStringLiteral("2"), QStringLiteral("new")));
        QCOMPARE(textOf(stored + QStringLiteral("2")), QStringLiteral("new"));
        QVERIFY(DeleteRecord(Programs, stored + QStringLiteral("2")));
        QCOMPARE(titles(), QStringList());
    }

    void manyTitlesWithSharedBeginnings()
    {
        // Titles that agree for many characters and differ in case or in one
        // letter far in, surrogate pairs included: each is found, none twice.
        const QStringList stems = {QStringLiteral("Секретный уровень "), QStringLiteral("Secret level "),
                                   QStringLiteral("\U00010400\U00010428 ")};
        QStringList stored;
        RecordBatch batch;
        QVERIFY(batch.open());
        for (const QString &stem : stems)
            for (int i = 0; i < 40; ++i) {
                const QString title = stem + QString::number(i) + (i % 2 ? QStringLiteral("ж") : QStringLiteral("Я"));
                stored.append(title);
                QVERIFY(batch.insert(Programs, title, title));
            }
        QVERIFY(batch.commit());
        for (const QString &title : stored) {
            QVERIFY2(RecordExists(Programs, title.toUpper()), qPrintable(title));
            QCOMPARE(textOf(title.toLower()), title);
        }
        QVERIFY(!RecordExists(Programs, stems.first() + QStringLiteral("1Я")));
        QVERIFY(!RecordExists(Programs, stems.first()));
    }

    void likePatternsAreLiteral()
    {
        QVERIFY(InsertRecord(Programs, QStringLiteral("abc"), QStringLiteral("x")));
        QVERIFY(!RecordExists(Programs, QStringLiteral("a%")));
        QVERIFY(!RecordExists(Programs, QStringLiteral("a_c")));
    }

    void recordExistsOutcomes()
    {
        QVERIFY(InsertRecord(Programs, QStringLiteral("Paint"), QStringLiteral("x")));
        QVERIFY(RecordExists(Programs, QStringLiteral("  Paint  ")));
        QVERIFY(!RecordExists(Programs, QStringLiteral("\tPaint")));  // spaces only are trimmed
        QVERIFY(!RecordExists(Programs, QStringLiteral("Pain")));
        QVERIFY(!RecordExists(QStringLiteral("Games"), QStringLiteral("Paint")));
        QVERIFY(!RecordExists(QStringLiteral("NoSuchTable"), QStringLiteral("Paint")));
    }

    void nullRefExistsAndReadsAsNothing()
    {
        RecordBatch batch;
        QVERIFY(batch.open());
        QVERIFY(batch.insert(Programs, QStringLiteral("Empty"), QString()));
        QVERIFY(batch.commit());
        QVERIFY(RecordExists(Programs, QStringLiteral("Empty")));
        QCOMPARE(textOf(QStringLiteral("Empty")), QStringLiteral("<none>"));
        QCOMPARE(textOf(QStringLiteral("Missing")), QStringLiteral("<none>"));
    }

    void duplicatesActOnFirst()
    {
        QVERIFY(InsertRecord(Programs, QStringLiteral("Twin"), QStringLiteral("first")));
        QVERIFY(InsertRecord(Programs, QStringLiteral("twin"), QStringLiteral("second")));
        QCOMPARE(textOf(QStringLiteral("TWIN")), QStringLiteral("first"));
        QVERIFY(DeleteRecord(Programs, QStringLiteral("Twin")));
        QCOMPARE(titles(), QStringList{QStringLiteral("twin")});
        QCOMPARE(textOf(QStringLiteral("Twin")), QStringLiteral("second"));
    }

    void titleLengthLimit()
    {
        QVERIFY(InsertRecord(Programs, QString(50, QChar(u'ж')), QStringLiteral("x")));
        const DbResult r = InsertRecord(Programs, QString(51, QLatin1Char('x')), QStringLiteral("x"));
        QVERIFY(!r);
        QVERIFY(r.error.contains(QStringLiteral("50")));
        QCOMPARE(titles().size(), 1);
        QVERIFY(!UpdateRecord(Programs, QString(50, QChar(u'ж')), QString(51, QLatin1Char('y')),
                              QStringLiteral("x")));
        QCOMPARE(titles(), QStringList{QString(50, QChar(u'ж'))});
    }

    void changesOfMissingRecordsFail()
    {
        QVERIFY(!UpdateRecord(Programs, QStringLiteral("ghost"), QStringLiteral("x"), QStringLiteral("y")));
        QVERIFY(!DeleteRecord(Programs, QStringLiteral("ghost")));
        QCOMPARE(titles(), QStringList());
    }

    void moveIsOneStep()
    {
        QVERIFY(InsertRecord(Programs, QStringLiteral("Egg"), QStringLiteral("old")));
        QVERIFY(MoveRecord(Programs, QStringLiteral("Games"), QStringLiteral("egg"), QStringLiteral("edited")));
        QCOMPARE(titles(), QStringList());
        QCOMPARE(titles(QStringLiteral("Games")), QStringList{QStringLiteral("egg")});
        QCOMPARE(textOf(QStringLiteral("Egg"), QStringLiteral("Games")), QStringLiteral("edited"));
        // A title the target cannot hold: nothing moves.
        const QString longTitle = QString(50, QLatin1Char('x'));
        QVERIFY(InsertRecord(Programs, longTitle, QStringLiteral("t")));
        QVERIFY(!MoveRecord(Programs, QStringLiteral("Games"), QStringLiteral("ghost"), QStringLiteral("t")));
        QCOMPARE(titles(), QStringList{longTitle});
    }

    void moveFailureKeepsRecord()
    {
        QVERIFY(InsertRecord(Programs, QStringLiteral("Egg"), QStringLiteral("old")));
        // The target table is gone: the insert fails and the source stays.
        {
            QVERIFY(QFile::exists(databasePath()));
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, "DROP TABLE Games", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        const DbResult r = MoveRecord(Programs, QStringLiteral("Games"), QStringLiteral("Egg"), QStringLiteral("x"));
        QVERIFY(!r);
        QVERIFY(r.error.contains(QStringLiteral("Games")));
        QCOMPARE(titles(), QStringList{QStringLiteral("Egg")});
        QCOMPARE(textOf(QStringLiteral("Egg")), QStringLiteral("old"));
    }

    void batchIsOneTransaction()
    {
        {
            RecordBatch batch;
            QVERIFY(batch.open());
            QVERIFY(batch.insert(Programs, QStringLiteral("a"), QStringLiteral("1")));
            QVERIFY(!batch.insert(Programs, QString(51, QLatin1Char('x')), QStringLiteral("2")));
            QVERIFY(batch.insert(QStringLiteral("Games"), QStringLiteral("b"), QStringLiteral("3")));
            // Not committed: dropped with the batch.
        }
        QCOMPARE(titles(), QStringList());
        RecordBatch batch;
        QVERIFY(batch.open());
        QVERIFY(batch.insert(Programs, QStringLiteral("a"), QStringLiteral("1")));
        QVERIFY(!batch.insert(Programs, QString(51, QLatin1Char('x')), QStringLiteral("2")));
        QVERIFY(batch.insert(QStringLiteral("Games"), QStringLiteral("b"), QStringLiteral("3")));
        QVERIFY(batch.commit());
        QCOMPARE(titles(), QStringList{QStringLiteral("a")});
        QCOMPARE(titles(QStringLiteral("Games")), QStringList{QStringLiteral("b")});
    }

    void sqlTextsAsTheProgramPhrasesThem()
    {
        QCOMPARE(QuoteSql(QStringLiteral("It's [a] \"b\" ''")), QStringLiteral("It''s [a] \"b\" ''''"));
        QCOMPARE(SelectByTitle(Programs, QStringLiteral("Don't")),
                 QStringLiteral("SELECT [Name], [Ref] FROM [Programs]  WHERE [Name] = 'Don''t'"));
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        QTest::newRow("random bytes") << QByteArray(4096, '\x5a') + QByteArray("\x01\x02\xff") << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("text file") << QByteArray("just some notes\r\n") << false;
        QTest::newRow("folder") << QByteArray() << true;
    }
    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        const QString path = databasePath();
        QVERIFY(QFile::remove(path));
        if (folder)
            QVERIFY(QDir().mkdir(path));
        else
            dir->write(QStringLiteral("Quirkvale.dat"), content);

        const DbResult checked = CheckRecordDatabase(path);
        QVERIFY(!checked);
        QVERIFY2(checked.error.contains(QStringLiteral("Quirkvale.dat")), qPrintable(checked.error));
        QStringList list;
        const DbResult listed = ListTitles(Programs, list);
        QVERIFY(!listed);
        QVERIFY2(listed.error.contains(QStringLiteral("Quirkvale.dat")), qPrintable(listed.error));
        QVERIFY(!InsertRecord(Programs, QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!RecordExists(Programs, QStringLiteral("a")));
        RecordBatch batch;
        if (batch.open())
            QVERIFY(!batch.insert(Programs, QStringLiteral("a"), QStringLiteral("b")));
        // The file is left exactly as it was.
        if (folder)
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(dir->read(QStringLiteral("Quirkvale.dat")), content);
    }

    void missingFileIsAnErrorNotANewFile()
    {
        QVERIFY(QFile::remove(databasePath()));
        QStringList list;
        QVERIFY(!ListTitles(Programs, list));
        QVERIFY(!InsertRecord(Programs, QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!QFile::exists(databasePath()));
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
