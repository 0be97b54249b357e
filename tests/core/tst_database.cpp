/*
 * Tests the catalogue's SQLite record store: table creation, title look-up that ignores letter
 * case, the 50-character title limit, moves and batches, upgrades of older files, and what happens
 * when the file is locked, replaced, missing or not a database. init gives each test a new
 * temporary program folder with a freshly created catalogue. The helpers titles, existence and
 * textOf turn each DbResult into a string, so a failed call shows up in a QCOMPARE together with
 * its error text. A PlainClient opened on databasePath() stands in for a second program that works
 * on the same file with plain SQL.
 */
#include "Fakes.h"
#include "PlainClient.h"

#include "core/Categories.h"
#include "core/Sqlite.h"
#include "core/TitleOrder.h"
#include "core/catalogue/RecordBatch.h"
#include "core/catalogue/RecordLookup.h"

#include <sqlite3.h>

#include <cstring>

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qv;
using test::PlainClient;

namespace {
// Table name for most cases; the catalogue addresses its category tables by name.
const QString Programs = QStringLiteral("Programs");
}  // namespace

class tst_Database : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramDir> dir;

    // On failure this returns a one-element list holding the error, so a comparison against the
    // expected titles prints why the listing failed.
    QStringList titles(const QString &table = Programs) const
    {
        QStringList out;
        const DbResult r = dir->catalogue.listTitles(table, out);
        return r ? out : QStringList{QStringLiteral("<error: %1>").arg(r.error)};
    }

    // "yes", "no", or why the look-up failed.
    QString existence(const QString &title, const QString &table = Programs) const
    {
        // Starts at false, so "yes" can only come from a successful look-up.
        bool exists = false;
        const DbResult r = dir->catalogue.recordExists(table, title, exists);
        return r ? QString::fromLatin1(exists ? "yes" : "no") : QStringLiteral("<error: %1>").arg(r.error);
    }

    QString textOf(const QString &title, const QString &table = Programs) const
    {
        std::optional<QString> text;
        const DbResult r = dir->catalogue.readRecordText(table, title, text);
        if (!r)
            return QStringLiteral("<error>");
        return text.value_or(QStringLiteral("<none>"));
    }

private slots:
    void init()
    {
        dir = std::make_unique<test::TempProgramDir>();
        QVERIFY(dir->catalogue.create());
    }
    void cleanup() { dir.reset(); }
    // A short busy timeout makes the cases that meet a lock fail after about 150 ms instead of
    // waiting.
    void initTestCase() { sql::Database::setBusyTimeoutMs(150); }

    // The category list is fixed at nine names in this order, and a new file has every table empty
    // and passes check(). Calling create() again must fail and keep the record added in between.
    void createsNineEmptyTables()
    {
        QCOMPARE(categoryTableNames(),
                 QStringList({"Games", "MobileGames", "MobilePhones", "OS", "Programs", "Tech",
                              "WebSites", "Movie", "Other"}));
        for (const QString &table : categoryTableNames())
            QCOMPARE(titles(table), QStringList());
        QVERIFY(dir->catalogue.check());
        // An existing file is never overwritten.
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!dir->catalogue.create());
        QCOMPARE(titles(), QStringList{QStringLiteral("a")});
    }

    // listTitles returns rows in the order they were inserted, not sorted, and it keeps duplicate
    // titles.
    void listsInStorageOrderWithDuplicates()
    {
        for (const char *t : {"Zeta", "alpha", "Zeta", "Ёлка"})
            QVERIFY(dir->catalogue.insertRecord(Programs, QString::fromUtf8(t), QStringLiteral("x")));
        QCOMPARE(titles(), QStringList({"Zeta", "alpha", "Zeta", "Ёлка"}));
    }

    // Each pair differs only in letter case, including ё/Ё, apostrophes, LIKE wildcards and
    // brackets, so the look-up must compare whole titles literally and without regard to case.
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
        QVERIFY(dir->catalogue.insertRecord(Programs, stored, QStringLiteral("text of ") + stored));
        QCOMPARE(textOf(asked), QStringLiteral("text of ") + stored);
        QCOMPARE(existence(asked), QStringLiteral("yes"));
        // The record is found under the title as asked and renamed to the stored title plus "2".
        QVERIFY(dir->catalogue.updateRecord(Programs, asked, stored + QStringLiteral("2"), QStringLiteral("new")));
        QCOMPARE(textOf(stored + QStringLiteral("2")), QStringLiteral("new"));
        QVERIFY(dir->catalogue.deleteRecord(Programs, stored + QStringLiteral("2")));
        QCOMPARE(titles(), QStringList());
    }

    void manyTitlesWithSharedBeginnings()
    {
        // Titles that agree for many characters and differ in case or in one
        // letter far in, surrogate pairs included: each is found, none twice.
        const QStringList stems = {QStringLiteral("Секретный уровень "), QStringLiteral("Secret level "),
                                   QStringLiteral("\U00010400\U00010428 ")};
        // 3 stems × 40 numbers = 120 titles. Odd i gets "ж" and even i gets "Я", so "Secret level
        // 0Я" and "Secret level 1ж" are both stored.
        QStringList stored;
        RecordBatch batch;
        QVERIFY(batch.open(dir->catalogue));
        for (const QString &stem : stems)
            for (int i = 0; i < 40; ++i) {
                const QString title = stem + QString::number(i) + (i % 2 ? QStringLiteral("ж") : QStringLiteral("Я"));
                stored.append(title);
                // All inserts go into one batch, and nothing is visible until commit.
                QVERIFY(batch.insert(Programs, title, title));
            }
        QVERIFY(batch.commit());
        for (const QString &title : stored) {
            // Every title must be found when asked in upper case and read back when asked in lower
            // case, the surrogate-pair stem included.
            QCOMPARE(existence(title.toUpper()), QStringLiteral("yes"));
            QCOMPARE(textOf(title.toLower()), title);
        }
        // "…1Я" is never stored, because i = 1 gets "ж", so it differs from a stored title only in
        // its last letter. The bare stem begins every title of its group yet matches none, so only
        // a whole title counts.
        QCOMPARE(existence(stems.first() + QStringLiteral("1Я")), QStringLiteral("no"));
        QCOMPARE(existence(stems.first()), QStringLiteral("no"));
    }

    // % and _ are matched as plain characters: "a%" and "a_c" do not find "abc".
    void likePatternsAreLiteral()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("abc"), QStringLiteral("x")));
        QCOMPARE(existence(QStringLiteral("a%")), QStringLiteral("no"));
        QCOMPARE(existence(QStringLiteral("a_c")), QStringLiteral("no"));
    }

    void recordExistsOutcomes()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Paint"), QStringLiteral("x")));
        // Spaces around the asked title are trimmed but a tab is not. A prefix is no match, the
        // same title in another table is "no", and an unknown table is an error, not "no".
        QCOMPARE(existence(QStringLiteral("  Paint  ")), QStringLiteral("yes"));
        QCOMPARE(existence(QStringLiteral("\tPaint")), QStringLiteral("no"));  // spaces only are trimmed
        QCOMPARE(existence(QStringLiteral("Pain")), QStringLiteral("no"));
        QCOMPARE(existence(QStringLiteral("Paint"), QStringLiteral("Games")), QStringLiteral("no"));
        QVERIFY(existence(QStringLiteral("Paint"), QStringLiteral("NoSuchTable")).startsWith(QStringLiteral("<error")));
    }

    // A null QString stored through the batch becomes a NULL Ref. The record still exists, and its
    // text reads the same as a missing record's.
    void nullRefExistsAndReadsAsNothing()
    {
        RecordBatch batch;
        QVERIFY(batch.open(dir->catalogue));
        QVERIFY(batch.insert(Programs, QStringLiteral("Empty"), QString()));
        QVERIFY(batch.commit());
        QCOMPARE(existence(QStringLiteral("Empty")), QStringLiteral("yes"));
        QCOMPARE(textOf(QStringLiteral("Empty")), QStringLiteral("<none>"));
        QCOMPARE(textOf(QStringLiteral("Missing")), QStringLiteral("<none>"));
    }

    // When two titles differ only in case, reads and deletes act on the one inserted first; once
    // it is deleted, the second one answers.
    void duplicatesActOnFirst()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Twin"), QStringLiteral("first")));
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("twin"), QStringLiteral("second")));
        QCOMPARE(textOf(QStringLiteral("TWIN")), QStringLiteral("first"));
        QVERIFY(dir->catalogue.deleteRecord(Programs, QStringLiteral("Twin")));
        QCOMPARE(titles(), QStringList{QStringLiteral("twin")});
        QCOMPARE(textOf(QStringLiteral("Twin")), QStringLiteral("second"));
    }

    // The limit counts characters, not bytes: 50 × "ж" is accepted, while 51 × "x" is refused with
    // a message naming 50. A rename to 51 characters is refused too and leaves the old title in
    // place.
    void titleLengthLimit()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QString(50, QChar(u'ж')), QStringLiteral("x")));
        const DbResult r = dir->catalogue.insertRecord(Programs, QString(51, QLatin1Char('x')), QStringLiteral("x"));
        QVERIFY(!r);
        QVERIFY(r.error.contains(QStringLiteral("50")));
        QCOMPARE(titles().size(), 1);
        QVERIFY(!dir->catalogue.updateRecord(Programs, QString(50, QChar(u'ж')), QString(51, QLatin1Char('y')),
                              QStringLiteral("x")));
        QCOMPARE(titles(), QStringList{QString(50, QChar(u'ж'))});
    }

    // Updating or deleting a title that is absent counts as a failure, not as a successful call
    // that changed nothing.
    void changesOfMissingRecordsFail()
    {
        QVERIFY(!dir->catalogue.updateRecord(Programs, QStringLiteral("ghost"), QStringLiteral("x"), QStringLiteral("y")));
        QVERIFY(!dir->catalogue.deleteRecord(Programs, QStringLiteral("ghost")));
        QCOMPARE(titles(), QStringList());
    }

    // The move finds "Egg" when asked for "egg", stores it in Games under the title as given with
    // the new text, and leaves Programs empty.
    void moveIsOneStep()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Egg"), QStringLiteral("old")));
        QVERIFY(dir->catalogue.moveRecord(Programs, QStringLiteral("Games"), QStringLiteral("egg"), QStringLiteral("edited")));
        QCOMPARE(titles(), QStringList());
        QCOMPARE(titles(QStringLiteral("Games")), QStringList{QStringLiteral("egg")});
        QCOMPARE(textOf(QStringLiteral("Egg"), QStringLiteral("Games")), QStringLiteral("edited"));
        // A title the target cannot hold: nothing moves.
        const QString longTitle = QString(50, QLatin1Char('x'));
        QVERIFY(dir->catalogue.insertRecord(Programs, longTitle, QStringLiteral("t")));
        QVERIFY(!dir->catalogue.moveRecord(Programs, QStringLiteral("Games"), QStringLiteral("ghost"), QStringLiteral("t")));
        QCOMPARE(titles(), QStringList{longTitle});
    }

    // The target table is dropped through a raw connection outside the catalogue, so the insert
    // half of the move fails. The error names Games, and the source record keeps its old text, so
    // the removal was undone along with the insert.
    void moveFailureKeepsRecord()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Egg"), QStringLiteral("old")));
        // The target table is gone: the insert fails and the source stays.
        {
            QVERIFY(QFile::exists(databasePath()));
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &raw), SQLITE_OK);
            QCOMPARE(sqlite3_exec(raw, "DROP TABLE Games", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(raw);
        }
        const DbResult r = dir->catalogue.moveRecord(Programs, QStringLiteral("Games"), QStringLiteral("Egg"), QStringLiteral("x"));
        QVERIFY(!r);
        QVERIFY(r.error.contains(QStringLiteral("Games")));
        QCOMPARE(titles(), QStringList{QStringLiteral("Egg")});
        QCOMPARE(textOf(QStringLiteral("Egg")), QStringLiteral("old"));
    }

    // A batch destroyed without commit leaves nothing behind. Within a batch, a refused
    // 51-character insert does not spoil the rest: after commit the other two records are there.
    void batchIsOneTransaction()
    {
        {
            RecordBatch batch;
            QVERIFY(batch.open(dir->catalogue));
            QVERIFY(batch.insert(Programs, QStringLiteral("a"), QStringLiteral("1")));
            QVERIFY(!batch.insert(Programs, QString(51, QLatin1Char('x')), QStringLiteral("2")));
            QVERIFY(batch.insert(QStringLiteral("Games"), QStringLiteral("b"), QStringLiteral("3")));
            // Not committed: dropped with the batch.
        }
        QCOMPARE(titles(), QStringList());
        RecordBatch batch;
        QVERIFY(batch.open(dir->catalogue));
        QVERIFY(batch.insert(Programs, QStringLiteral("a"), QStringLiteral("1")));
        QVERIFY(!batch.insert(Programs, QString(51, QLatin1Char('x')), QStringLiteral("2")));
        QVERIFY(batch.insert(QStringLiteral("Games"), QStringLiteral("b"), QStringLiteral("3")));
        QVERIFY(batch.commit());
        QCOMPARE(titles(), QStringList{QStringLiteral("a")});
        QCOMPARE(titles(QStringLiteral("Games")), QStringList{QStringLiteral("b")});
    }

    // A client with no collation or function registered can read and write with plain SQL. The
    // rows it writes have no SortKey, and its rename leaves the key NULL instead of keeping one
    // made from the old title.
    void otherClientsNeedNothingRegistered()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Paint"), QStringLiteral("кисть")));
        {
            PlainClient other(databasePath());
            QVERIFY(other.ok);
            QCOMPARE(other.rows("SELECT count(*) FROM Programs"), QStringList{"1"});
            QCOMPARE(other.exec("INSERT INTO Programs (Name, Ref) VALUES ('БЛОКНОТ', 'текст');"
                                "INSERT INTO Programs (Name, Ref) VALUES ('Old name', 'r');"
                                "UPDATE Programs SET Name = 'New name' WHERE Name = 'Old name';"
                                "UPDATE Programs SET Ref = 'холст' WHERE Name = 'Paint';"
                                "DELETE FROM Programs WHERE Name = 'nothing';"),
                     QString());
            // LIKE works in the plain client, so the table needs nothing registered even for
            // pattern queries.
            QCOMPARE(other.rows("SELECT Name FROM Programs WHERE Name LIKE 'New%'"),
                     QStringList{"New name"});
            // Its rename left no key that belongs to the old title.
            QCOMPARE(other.rows("SELECT Name FROM Programs WHERE SortKey IS NULL ORDER BY rowid"),
                     QStringList({"БЛОКНОТ", "New name"}));
        }
        // The program sees those records as its own, before and after it has
        // given them their keys again.
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(existence(QStringLiteral("Блокнот")), QStringLiteral("yes"));
            QCOMPARE(textOf(QStringLiteral("new NAME")), QStringLiteral("r"));
            QCOMPARE(existence(QStringLiteral("Old name")), QStringLiteral("no"));
            QCOMPARE(textOf(QStringLiteral("PAINT")), QStringLiteral("холст"));
            {
                RecordLookup lookup;
                QVERIFY(lookup.open(dir->catalogue));
                bool found = false;
                QVERIFY(lookup.exists(Programs, QStringLiteral("блокнот"), found));
                QVERIFY(found);
            }
            if (pass == 0)
                QVERIFY(dir->catalogue.upgrade());
        }
        PlainClient other(databasePath());
        // After the upgrade, NameKey holds the lower-case title for every row, e.g. "БЛОКНОТ" gets
        // "блокнот".
        QCOMPARE(other.rows("SELECT Name, NameKey FROM Programs ORDER BY rowid"),
                 QStringList({"Paint|paint", "БЛОКНОТ|блокнот", "New name|new name"}));
        // Sort keys too: the other program's insert and rename got theirs
        // at the start, and the same title has the same key wherever it is.
        QCOMPARE(other.rows("SELECT count(*) FROM Programs WHERE SortKey IS NULL"), QStringList{"0"});
        QVERIFY(dir->catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("New name"), QStringLiteral("g")));
        // Programs and Games both hold "New name", so the join on SortKey matches exactly 1 pair:
        // equal titles get equal keys in different tables.
        QCOMPARE(other.rows("SELECT count(*) FROM Programs p JOIN Games g ON p.SortKey = g.SortKey"),
                 QStringList{"1"});
        // The program's own renames keep the key, letter case changes included.
        QVERIFY(dir->catalogue.updateRecord(Programs, QStringLiteral("paint"), QStringLiteral("PAINT"), QStringLiteral("x")));
        // Renaming "Paint" to "PAINT" leaves NameKey as "paint".
        QCOMPARE(other.rows("SELECT NameKey FROM Programs WHERE Name = 'PAINT'"), QStringList{"paint"});
        QVERIFY(dir->catalogue.deleteRecord(Programs, QStringLiteral("БЛОКНОТ")));
        // 3 rows minus the deleted "БЛОКНОТ" leaves 2.
        QCOMPARE(other.rows("SELECT count(*) FROM Programs"), QStringList{"2"});
    }

    // Builds a version-1 file by hand: UTF-16le text, a name index using the collation QV_NOCASE,
    // text with a no-break space and mixed line ends, twin titles whose first has a NULL Ref, and
    // a Games row with no title.
    void firstSchemaIsUpgradedInPlace()
    {
        // A catalogue as the first version wrote it: titles indexed through
        // its own collation, which other clients lack.
        QVERIFY(QFile::remove(databasePath()));
        {
            PlainClient old(databasePath(), true);
            QVERIFY(old.ok);
            // This connection registers QV_NOCASE as a plain byte comparison, only so that the
            // index can be built and the rows inserted.
            sqlite3_create_collation(old.db, "QV_NOCASE", SQLITE_UTF8, nullptr,
                                     [](void *, int la, const void *a, int lb, const void *b) {
                                         const int c = memcmp(a, b, size_t(qMin(la, lb)));
                                         return c ? c : la - lb;
                                     });
            QString ddl = QStringLiteral("PRAGMA encoding = 'UTF-16le';");
            for (const QString &table : categoryTableNames())
                ddl += QStringLiteral("CREATE TABLE \"%1\" (Name TEXT CHECK (Name IS NULL OR "
                                      "length(Name) <= 50), Ref TEXT);"
                                      "CREATE INDEX \"%1_Name\" ON \"%1\" (Name COLLATE QV_NOCASE);")
                           .arg(table);
            ddl += QStringLiteral("PRAGMA user_version = 1;"
                                  "INSERT INTO Programs VALUES ('Блокнот', 'a' || char(160) || 'b' || "
                                  "char(13, 10) || 'c' || char(13) || 'd' || char(10));"
                                  "INSERT INTO Programs VALUES ('Twin', NULL), ('twin', 'second');"
                                  "INSERT INTO Games VALUES (NULL, 'no title');");
            QCOMPARE(old.exec(ddl.toUtf8().constData()), QString());
        }
        // hex() of each column makes the comparison byte for byte, so the upgrade must not change
        // any stored title or text.
        const char *everything = "SELECT 'P', rowid, hex(Name), hex(Ref) FROM Programs UNION ALL "
                                 "SELECT 'G', rowid, hex(Name), hex(Ref) FROM Games";
        QStringList before;
        {
            // Reading the rows never needed the collation; counting them did.
            PlainClient other(databasePath());
            before = other.rows(everything);
            QCOMPARE(before.size(), 4);
            // A client without QV_NOCASE can read the rows but gets an error when counting them.
            QVERIFY(other.rows("SELECT count(*) FROM Programs").first().startsWith("<error"));
        }

        // After the upgrade, the rows are byte-identical, user_version is 4, and every row has a
        // SortKey. "=" now matches only the exact case, and a plain client can insert again.
        const DbResult upgraded = dir->catalogue.upgrade();
        QVERIFY2(upgraded, qPrintable(upgraded.error));
        PlainClient other(databasePath());
        QCOMPARE(other.rows(everything), before);
        QCOMPARE(other.rows("PRAGMA user_version"), QStringList{"4"});
        QCOMPARE(other.rows("SELECT count(*) FROM Programs WHERE SortKey IS NULL"), QStringList{"0"});
        QCOMPARE(other.rows("SELECT count(*) FROM Programs WHERE Name = 'Twin'"), QStringList{"1"});
        QCOMPARE(other.exec("INSERT INTO Programs (Name, Ref) VALUES ('ЁЛКА', 'x')"), QString());
        QCOMPARE(existence(QStringLiteral("ёлка")), QStringLiteral("yes"));
        QCOMPARE(textOf(QStringLiteral("TWIN")), QStringLiteral("<none>"));
        QVERIFY(dir->catalogue.upgrade());  // a second start changes nothing
        QStringList after = other.rows(everything);
        // before held P|1, P|2, P|3, G|1. UNION ALL lists every Programs row before the Games
        // rows, so the new ЁЛКА (P rowid 4) lands at index 3.
        QVERIFY(after.size() == 5 && after.at(3).startsWith(QStringLiteral("P|4|")));  // ЁЛКА
        after.removeAt(3);
        QCOMPARE(after, before);
    }

    // Earlier files keep a version of each table's list in a table of their
    // own, renewed by three triggers on each table at every write: the
    // start takes them away and leaves the records as they were.
    // An operation that comes while another holds the kept connection (the
    // start's thread reading the first list while the window asks for a
    // record) works on a connection of its own.
    void operationsOverlap()
    {
        // Inside the listing callback, textOf and existence run while the listing still holds its
        // connection; they must succeed instead of waiting or failing.
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Paint"), QStringLiteral("p")));
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Word"), QStringLiteral("w")));
        QStringList seen;
        const DbResult listed = dir->catalogue.listTitlesInOrder(
            Programs, *TitleOrder::current(), [this, &seen](QStringView title) {
                seen.append(title.toString() + QLatin1Char('=') + textOf(title.toString()) +
                            QLatin1Char('/') + existence(title.toString()));
            });
        QVERIFY2(listed, qPrintable(listed.error));
        QCOMPARE(seen, QStringList({"Paint=p/yes", "Word=w/yes"}));
        // And the kept connection is free again for the next.
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Zebra"), QStringLiteral("z")));
        QCOMPARE(titles(), QStringList({"Paint", "Word", "Zebra"}));
    }

    // Builds a version-3 file: the qv_list_versions table plus three triggers on each of the nine
    // tables, 1 + 9 × 3 = 28 objects. Each trigger name takes the first word of its write, so
    // "UPDATE OF Name" gives "Programs_ListChangedByUPDATE".
    void listVersionsAreRetired()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Paint"), QStringLiteral("p")));
        QVERIFY(dir->catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Doom"), QString()));
        QString ddl = QStringLiteral("CREATE TABLE qv_list_versions (TableName TEXT PRIMARY KEY, "
                                     "Version BLOB NOT NULL);");
        QStringList retired = {QStringLiteral("qv_list_versions")};
        for (const QString &table : categoryTableNames()) {
            const QString renew = QStringLiteral(" BEGIN INSERT OR REPLACE INTO qv_list_versions "
                                                 "VALUES ('%1', randomblob(16)); END;")
                                      .arg(table);
            for (const char *write : {"INSERT", "DELETE", "UPDATE OF Name"}) {
                const QString name = table + QStringLiteral("_ListChangedBy") +
                                     QString::fromLatin1(write).section(QLatin1Char(' '), 0, 0);
                retired.append(name);
                ddl += QStringLiteral("CREATE TRIGGER \"%1\" AFTER %2 ON \"%3\"")
                           .arg(name, QString::fromLatin1(write), table) + renew;
            }
        }
        ddl += QStringLiteral("PRAGMA user_version = 3;");
        const char *everything = "SELECT 'P', rowid, hex(Name), hex(Ref), hex(NameKey), hex(SortKey) "
                                 "FROM Programs UNION ALL "
                                 "SELECT 'G', rowid, hex(Name), hex(Ref), hex(NameKey), hex(SortKey) FROM Games";
        PlainClient other(databasePath());
        QCOMPARE(other.exec(ddl), QString());
        const QStringList before = other.rows(everything);
        const QString objects = QStringLiteral("SELECT name FROM sqlite_master WHERE name IN ('%1')")
                                    .arg(retired.join(QStringLiteral("', '")));
        QCOMPARE(other.rows(objects).size(), 28);

        // The upgrade removes all 28 objects, sets user_version to 4 and leaves every column,
        // NameKey and SortKey included, as it was.
        const DbResult upgraded = dir->catalogue.upgrade();
        QVERIFY2(upgraded, qPrintable(upgraded.error));
        QCOMPARE(other.rows(objects), QStringList());
        QCOMPARE(other.rows("PRAGMA user_version"), QStringList{"4"});
        QCOMPARE(other.rows(everything), before);
        // Writes, the program's and others', go on without them.
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Word"), QStringLiteral("w")));
        QCOMPARE(other.exec("UPDATE Programs SET Name = 'Paint 2' WHERE Name = 'Paint'"), QString());
        QCOMPARE(titles(), QStringList({"Paint 2", "Word"}));
    }

    // Programs has Title where Name should be. The upgrade must fail with a message that names the
    // file but not SQLite's "no such" text, and the file's bytes must stay the same.
    void failedUpgradeChangesNothing()
    {
        // A table another program rebuilt without Name cannot be upgraded:
        // the whole upgrade is undone and the file stays as it was.
        QVERIFY(QFile::remove(databasePath()));
        {
            PlainClient old(databasePath(), true);
            QVERIFY(old.ok);
            QCOMPARE(old.exec("CREATE TABLE Games (Name TEXT, Ref TEXT);"
                              "CREATE TABLE Programs (Title TEXT, Ref TEXT);"
                              "INSERT INTO Games VALUES ('Doom', 'iddqd');"),
                     QString());
        }
        const QByteArray bytes = dir->read(QStringLiteral("Quirkvale.dat"));
        const DbResult r = dir->catalogue.upgrade();
        QVERIFY(!r);
        QVERIFY2(r.error.contains(QStringLiteral("Quirkvale.dat")), qPrintable(r.error));
        QVERIFY2(!r.error.contains(QStringLiteral("no such")), qPrintable(r.error));
        QCOMPARE(dir->read(QStringLiteral("Quirkvale.dat")), bytes);
    }

    // Right after an operation, a client with busy_timeout 0 gets an exclusive lock, so the
    // catalogue holds none. Each later operation opens the file found at the path anew, so it sees
    // the replacement's record.
    void betweenOperationsTheFileIsFree()
    {
        // The program keeps no lock and follows the file at its path: another
        // program may take the file at once, or put another file in its place.
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Paint"), QStringLiteral("old")));
        QCOMPARE(textOf(QStringLiteral("Paint")), QStringLiteral("old"));
        {
            PlainClient other(databasePath());
            QCOMPARE(other.exec("PRAGMA busy_timeout = 0; BEGIN EXCLUSIVE; COMMIT;"), QString());
        }
        const QString replacement = dir->file(QStringLiteral("replacement.dat"));
        QVERIFY(Catalogue(replacement).create());
        {
            PlainClient other(replacement);
            QCOMPARE(other.exec("INSERT INTO Programs (Name, Ref) VALUES ('Paint', 'new')"), QString());
        }
        QVERIFY(QFile::remove(databasePath()));
        QVERIFY(QFile::rename(replacement, databasePath()));
        QCOMPARE(textOf(QStringLiteral("Paint")), QStringLiteral("new"));
        QVERIFY(dir->catalogue.deleteRecord(Programs, QStringLiteral("Paint")));
        QCOMPARE(titles(), QStringList());
        QVERIFY(QFile::remove(databasePath()));
        // Once the file is gone, a read fails instead of creating a new file.
        QVERIFY(textOf(QStringLiteral("Paint")).startsWith(QStringLiteral("<error")));
    }

    // The other client keeps an exclusive lock throughout. Every operation must give the Russian
    // "busy with another program" message naming the file, whether the title is present or absent.
    // The listing callback never runs, so list stays empty.
    void lockedFileFailsEveryOperation()
    {
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Paint"), QStringLiteral("x")));
        PlainClient other(databasePath());
        QCOMPARE(other.exec("BEGIN EXCLUSIVE"), QString());
        const auto isBusyMessage = [](const DbResult &r) {
            return !r && r.error.contains(QStringLiteral("занята другой программой")) &&
                   r.error.contains(QStringLiteral("Quirkvale.dat"));
        };
        bool exists = true;
        QVERIFY(isBusyMessage(dir->catalogue.recordExists(Programs, QStringLiteral("Paint"), exists)));
        QVERIFY(isBusyMessage(dir->catalogue.recordExists(Programs, QStringLiteral("Other"), exists)));
        std::optional<QString> text;
        QVERIFY(isBusyMessage(dir->catalogue.readRecordText(Programs, QStringLiteral("Paint"), text)));
        QStringList list;
        QVERIFY(isBusyMessage(dir->catalogue.listTitles(Programs, list)));
        // The main list's reading too: asking for its sort key column is no
        // "the table has none".
        QVERIFY(isBusyMessage(dir->catalogue.listTitlesInOrder(
            Programs, *TitleOrder::current(), [&list](QStringView t) { list.append(t.toString()); })));
        QCOMPARE(list, QStringList());
        QVERIFY(isBusyMessage(dir->catalogue.insertRecord(Programs, QStringLiteral("a"), QStringLiteral("b"))));
        QVERIFY(isBusyMessage(dir->catalogue.updateRecord(Programs, QStringLiteral("Paint"), QStringLiteral("a"), QStringLiteral("b"))));
        QVERIFY(isBusyMessage(dir->catalogue.deleteRecord(Programs, QStringLiteral("Paint"))));
        QVERIFY(isBusyMessage(dir->catalogue.moveRecord(Programs, QStringLiteral("Games"), QStringLiteral("Paint"), QStringLiteral("b"))));
        RecordLookup lookup;
        QVERIFY(isBusyMessage(lookup.open(dir->catalogue)));
        // The look-up whose open failed answers nothing.
        QVERIFY(!lookup.exists(Programs, QStringLiteral("Paint"), exists));
        RecordBatch batch;
        QVERIFY(isBusyMessage(batch.open(dir->catalogue)));
        QVERIFY(isBusyMessage(dir->catalogue.upgrade()));
        // Once the lock is released, the same catalogue object works again with no reopening.
        QCOMPARE(other.exec("COMMIT"), QString());
        QCOMPARE(existence(QStringLiteral("paint")), QStringLiteral("yes"));
        QCOMPARE(titles(), QStringList{QStringLiteral("Paint")});
    }

    // A trigger added by another program aborts the insert. The message must be neither the
    // 50-character one nor the trigger's own English text, but one containing the Russian word for
    // constraint.
    void failuresSpeakRussian()
    {
        // A rule another program added to the table is not a title length.
        PlainClient other(databasePath());
        QCOMPARE(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON Programs WHEN NEW.Ref = 'x' "
                            "BEGIN SELECT RAISE(ABORT, 'refused by rule'); END;"),
                 QString());
        const DbResult r = dir->catalogue.insertRecord(Programs, QStringLiteral("a"), QStringLiteral("x"));
        QVERIFY(!r);
        QVERIFY2(!r.error.contains(QStringLiteral("50")) && !r.error.contains(QStringLiteral("refused")),
                 qPrintable(r.error));
        QVERIFY2(r.error.contains(QStringLiteral("ограничение")), qPrintable(r.error));
        // Nor is any failure told in SQLite's English.
        QCOMPARE(other.exec("DROP TABLE Games"), QString());
        // A missing table is reported in Russian by its name, not with SQLite's English message.
        const DbResult missing = dir->catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("a"), QStringLiteral("b"));
        QVERIFY(!missing);
        QVERIFY2(missing.error.contains(QStringLiteral("нет раздела «Games»")), qPrintable(missing.error));
    }

    // Four things that are not a catalogue: arbitrary bytes, an empty file, a text file and a
    // folder at the file's path.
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

        // check, listing, inserting and look-up must each fail, and the messages name the file.
        const DbResult checked = dir->catalogue.check();
        QVERIFY(!checked);
        QVERIFY2(checked.error.contains(QStringLiteral("Quirkvale.dat")), qPrintable(checked.error));
        QStringList list;
        const DbResult listed = dir->catalogue.listTitles(Programs, list);
        QVERIFY(!listed);
        QVERIFY2(listed.error.contains(QStringLiteral("Quirkvale.dat")), qPrintable(listed.error));
        QVERIFY(!dir->catalogue.insertRecord(Programs, QStringLiteral("a"), QStringLiteral("b")));
        // A file that cannot be asked never says "no such record".
        QVERIFY(existence(QStringLiteral("a")).startsWith(QStringLiteral("<error")));
        RecordBatch batch;
        // The batch may fail at open or at insert, but it must never insert.
        if (batch.open(dir->catalogue))
            QVERIFY(!batch.insert(Programs, QStringLiteral("a"), QStringLiteral("b")));
        // The file is left exactly as it was.
        if (folder)
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(dir->read(QStringLiteral("Quirkvale.dat")), content);
    }

    // With the file removed, listing and inserting both fail, and neither creates the file again.
    void missingFileIsAnErrorNotANewFile()
    {
        QVERIFY(QFile::remove(databasePath()));
        QStringList list;
        QVERIFY(!dir->catalogue.listTitles(Programs, list));
        QVERIFY(!dir->catalogue.insertRecord(Programs, QStringLiteral("a"), QStringLiteral("b")));
        QVERIFY(!QFile::exists(databasePath()));
    }
};

QTEST_GUILESS_MAIN(tst_Database)
#include "tst_database.moc"
