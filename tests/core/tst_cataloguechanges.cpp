// Two programs on one catalogue: what the catalogue tells about the other
// program's writes, and the update that refuses to overwrite them.
#include "Fakes.h"
#include "PlainClient.h"

#include "core/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qv;
using Outcome = Catalogue::UpdateOutcome;

// Lets Catalogue::UpdateOutcome be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Catalogue::UpdateOutcome)

namespace {
const QString Programs = QStringLiteral("Programs");
// The text holds Cyrillic letters, a lone carriage return and a lone line feed, so the data rows
// can tell an exact match from text that differs only in line ends or letter case.
const QString Stored = QStringLiteral("одна\rдве\nтри");
}  // namespace

// init gives each case a new catalogue holding one record, "Paint" in Programs, and ends by asking
// changedElsewhere once, so each case measures only what happens after that point.
class tst_CatalogueChanges : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramDir> dir;

    // "yes", "no", or why it could not be told.
    QString changed()
    {
        // changedElsewhere reports through this out-parameter. When the call fails, its error text
        // is returned instead of "yes" or "no", so a comparison shows the reason.
        bool changed = false;
        const DbResult r = dir->catalogue.changedElsewhere(changed);
        return r ? QString::fromLatin1(changed ? "yes" : "no") : r.error;
    }

    QStringList rows(const QString &sql)
    {
        // Reads through a separate plain connection, so the result is what is in the file, not
        // what the catalogue believes.
        test::PlainClient reader(databasePath());
        return reader.rows(sql);
    }

private slots:
    // A short busy timeout, so a case that meets a lock fails after about 150 ms instead of
    // waiting.
    void initTestCase() { sql::Database::setBusyTimeoutMs(150); }
    void init()
    {
        dir = std::make_unique<test::TempProgramDir>();
        QVERIFY(dir->catalogue.create());
        QVERIFY(dir->catalogue.insertRecord(Programs, QStringLiteral("Paint"), Stored));
        // A create followed by an insert still reads as "no": the program's own writes are not
        // changes made elsewhere.
        QCOMPARE(changed(), QStringLiteral("no"));  // the interval starts here
    }
    void cleanup() { dir.reset(); }

    // Insert, update, conditional update, move and delete, all made by the catalogue itself, leave
    // changedElsewhere at "no".
    void ownWritesAreNoChange()
    {
        Catalogue &c = dir->catalogue;
        QVERIFY(c.insertRecord(Programs, QStringLiteral("Calc"), QStringLiteral("1+1")));
        QVERIFY(c.updateRecord(Programs, QStringLiteral("Calc"), QStringLiteral("Calc"), QStringLiteral("2")));
        // Seeded with NotFound, so Updated can only come from the call.
        auto outcome = Outcome::NotFound;
        QVERIFY(c.updateRecordIfUnchanged(Programs, QStringLiteral("Calc"), QStringLiteral("2"),
                                          QStringLiteral("Calc"), QStringLiteral("3"), outcome));
        QCOMPARE(outcome, Outcome::Updated);
        QVERIFY(c.moveRecord(Programs, QStringLiteral("Games"), QStringLiteral("Calc"), QStringLiteral("3")));
        QVERIFY(c.deleteRecord(QStringLiteral("Games"), QStringLiteral("Calc")));
        QCOMPARE(changed(), QStringLiteral("no"));
    }

    // A read by another connection is no change. Any write is a change, even one to a table other
    // than Programs.
    void otherProgramsWrites_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("seen");
        QTest::newRow("a read") << QStringLiteral("SELECT count(*) FROM Programs") << "no";
        QTest::newRow("a text changed")
            << QStringLiteral("UPDATE Programs SET Ref = 'x' WHERE Name = 'Paint'") << "yes";
        QTest::newRow("a record deleted") << QStringLiteral("DELETE FROM Programs") << "yes";
        QTest::newRow("a record added to another category")
            << QStringLiteral("INSERT INTO Games (Name, Ref) VALUES ('Doom', 'IDDQD')") << "yes";
    }

    void otherProgramsWrites()
    {
        QFETCH(QString, sql);
        QFETCH(QString, seen);
        {
            test::PlainClient other(databasePath());
            QVERIFY(other.ok);
            // rows() also runs writes, and it reports failure as text starting with "<error",
            // which the next line rejects.
            const QStringList read = other.rows(sql);  // runs writes as well
            QVERIFY2(read.isEmpty() || !read.constFirst().startsWith(u"<error"), qPrintable(read.join(u' ')));
        }
        // The first ask reports the write; a second ask with nothing in between gives "no", so
        // each change is told once.
        QCOMPARE(changed(), seen);
        QCOMPARE(changed(), QStringLiteral("no"));  // told once
    }

    // Copying the file, removing it and renaming the copy into its place counts as a change even
    // though the contents are the same.
    void fileReplacedIsAChange()
    {
        const QString copy = dir->file(QStringLiteral("copy.dat"));
        QVERIFY(QFile::copy(databasePath(), copy));
        QVERIFY(QFile::remove(databasePath()));
        QVERIFY(QFile::rename(copy, databasePath()));
        QCOMPARE(changed(), QStringLiteral("yes"));
        QCOMPARE(changed(), QStringLiteral("no"));
    }

    // otherSql runs first on another connection, then the update asks for "PAINT" with the
    // expected text. The text must match exactly, but the title may differ in case. NotFound means
    // the title no longer matches, and Changed means the stored text differs. In both cases
    // "after" shows the table exactly as the other program left it.
    void updateIfUnchanged_data()
    {
        QTest::addColumn<QString>("otherSql");
        QTest::addColumn<bool>("expectNull");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QStringList>("after");  // Name|Ref of Programs

        const QStringList untouched{QStringLiteral("Paint|") + Stored};
        const QStringList updated{QStringLiteral("Paint 2|новый")};
        QTest::newRow("as read") << QString() << false << Stored << Outcome::Updated << updated;
        QTest::newRow("line ends differ")
            << QString() << false << QStringLiteral("одна\r\nдве\r\nтри") << Outcome::Changed << untouched;
        QTest::newRow("letter case differs")
            << QString() << false << QStringLiteral("Одна\rдве\nтри") << Outcome::Changed << untouched;
        QTest::newRow("changed elsewhere")
            << QStringLiteral("UPDATE Programs SET Ref = 'чужое'") << false << Stored
            << Outcome::Changed << QStringList{QStringLiteral("Paint|чужое")};
        QTest::newRow("deleted elsewhere")
            << QStringLiteral("DELETE FROM Programs") << false << Stored << Outcome::NotFound
            << QStringList{};
        QTest::newRow("renamed elsewhere")
            << QStringLiteral("UPDATE Programs SET Name = 'Brush'") << false << Stored
            << Outcome::NotFound << QStringList{QStringLiteral("Brush|") + Stored};
        // When expectNull is set, only a NULL Ref matches; an empty string stored since then gives
        // Changed.
        QTest::newRow("null text as read")
            << QStringLiteral("UPDATE Programs SET Ref = NULL") << true << QString() << Outcome::Updated
            << updated;
        QTest::newRow("null text read, emptied since")
            << QStringLiteral("UPDATE Programs SET Ref = ''") << true << QString() << Outcome::Changed
            << QStringList{QStringLiteral("Paint|")};
    }

    void updateIfUnchanged()
    {
        QFETCH(QString, otherSql);
        QFETCH(bool, expectNull);
        QFETCH(QString, expected);
        QFETCH(Outcome, outcome);
        QFETCH(QStringList, after);
        // An empty otherSql means no other program writes before the update.
        if (!otherSql.isEmpty()) {
            test::PlainClient other(databasePath());
            QCOMPARE(other.exec(otherSql), QString());
        }
        auto got = Outcome::Updated;
        const DbResult r = dir->catalogue.updateRecordIfUnchanged(
            Programs, QStringLiteral("PAINT"),
            expectNull ? std::nullopt : std::optional<QString>(expected), QStringLiteral("Paint 2"),
            QStringLiteral("новый"), got);
        // A refused update is still a successful call: the refusal is carried only in got.
        QVERIFY2(r, qPrintable(r.error));
        QCOMPARE(got, outcome);
        // coalesce shows a NULL Ref as "<null>" so it cannot be mistaken for an empty one.
        QCOMPARE(rows(QStringLiteral("SELECT Name || '|' || coalesce(Ref, '<null>') FROM Programs")), after);
        // After an update, the record is found under its new title asked in lower case, so the
        // keys used for look-up now follow the new title.
        if (outcome == Outcome::Updated) {  // found by its new title, keys and all
            bool exists = false;
            QVERIFY(dir->catalogue.recordExists(Programs, QStringLiteral("paint 2"), exists));
            QVERIFY(exists);
        }
    }

    // A folder placed at the journal's path makes the write fail. The call must return an error
    // text and leave the stored text as it was.
    void updateIfUnchangedFailureIsNoOutcome()
    {
        const QString journal = databasePath() + QStringLiteral("-journal");
        QVERIFY(QDir().mkpath(journal));
        auto got = Outcome::Updated;
        const DbResult r = dir->catalogue.updateRecordIfUnchanged(
            Programs, QStringLiteral("Paint"), Stored, QStringLiteral("Paint"), QStringLiteral("x"), got);
        // The folder is removed before any check, so a check that fails and returns early cannot
        // leave it behind.
        QVERIFY(QDir(journal).removeRecursively());
        QVERIFY(!r);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(rows(QStringLiteral("SELECT Ref FROM Programs")), QStringList{Stored});
    }
};

QTEST_GUILESS_MAIN(tst_CatalogueChanges)
#include "tst_cataloguechanges.moc"
