#include "Fakes.h"
#include "PlainClient.h"

#include "core/Categories.h"
#include "core/Sqlite.h"
#include "core/catalogue/RecordBatch.h"
#include "core/catalogue/RecordSearch.h"

#include <sqlite3.h>

#include <QTest>

using namespace qv;

namespace {

// The catalogue as another client sees it, with FTS5's own check of the
// index against the records (empty when whole).
struct Client : test::PlainClient {
    explicit Client(const QString &path = databasePath(), bool create = false)
        : PlainClient(path, create)
    {
    }
    QString indexFault()
    {
        return exec(QStringLiteral("INSERT INTO RecordSearch (RecordSearch, rank) "
                                   "VALUES ('integrity-check', 1)"));
    }
};

// "Table/Title" of every record found, best first, or why the search failed.
QStringList found(const QString &query, int limit = -1)
{
    QList<SearchHit> hits;
    const DbResult r = searchRecords(Catalogue(databasePath()), query, hits, limit);
    if (!r)
        return {QStringLiteral("<error: %1>").arg(r.error)};
    QStringList out;
    for (const SearchHit &hit : hits)
        out.append(hit.table + QLatin1Char('/') + hit.title);
    return out;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The snippet with its marks shown as [ ].
QString showMarks(const SearchSnippet &snippet)
{
    QString out = snippet.text;
    for (auto it = snippet.marks.crbegin(); it != snippet.marks.crend(); ++it) {
        out.insert(it->first + it->second, QLatin1Char(']'));
        out.insert(it->first, QLatin1Char('['));
    }
    return out;
}

// The catalogue as the previous version made it: title keys, no text index.
QString secondSchemaDdl()
{
    QString ddl = QStringLiteral("PRAGMA encoding = 'UTF-16le';");
    for (const QString &table : categoryTableNames())
        ddl += QStringLiteral(
                   "CREATE TABLE \"%1\" (Name TEXT CHECK (Name IS NULL OR length(Name) <= 50), "
                   "Ref TEXT, NameKey TEXT);"
                   "CREATE INDEX \"%1_NameKey\" ON \"%1\" (NameKey);"
                   "CREATE TRIGGER \"%1_NameKeyStale\" AFTER UPDATE OF Name ON \"%1\" "
                   "WHEN NEW.Name IS NOT OLD.Name AND NEW.NameKey IS OLD.NameKey "
                   "BEGIN UPDATE \"%1\" SET NameKey = NULL WHERE rowid = NEW.rowid; END;")
                   .arg(table);
    return ddl + QStringLiteral("PRAGMA user_version = 2;");
}

}  // namespace

class tst_Search : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempProgramDir> dir;

    void add(const char *table, const char *title, const char *text)
    {
        QVERIFY(dir->catalogue.insertRecord(QString::fromUtf8(table), QString::fromUtf8(title),
                                            QString::fromUtf8(text)));
    }

private slots:
    void initTestCase() { sql::Database::setBusyTimeoutMs(150); }
    void init()
    {
        dir = std::make_unique<test::TempProgramDir>();
        QVERIFY(dir->catalogue.create());
    }
    void cleanup() { dir.reset(); }

    void wordsMatch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QString secret = QStringLiteral("Games/Тайный уровень");
        const QString hedgehog = QStringLiteral("Games/Ёжик в тумане");
        const QString notepad = QStringLiteral("Programs/Блокнот");
        const QString calculator = QStringLiteral("Programs/Calculator");
        const QString lottery = QStringLiteral("Other/Сахар и соль");
        const QString matrix = QStringLiteral("Movie/Матрица");
        QTest::newRow("beginning, any case") << "выигр" << QStringList{secret, lottery};
        QTest::newRow("capitals") << "ВЫИГРАТЬ" << QStringList{secret};
        QTest::newRow("е finds ё") << "ежик" << QStringList{hedgehog};
        QTest::newRow("ё finds е") << "Ёжедн" << QStringList{notepad};
        QTest::newRow("ё in the text") << "елка" << QStringList{hedgehog};
        QTest::newRow("titles too") << "блокн" << QStringList{notepad};
        QTest::newRow("every word") << "alt shift" << QStringList{secret};
        QTest::newRow("every word, one missing") << "alt enter" << QStringList{};
        QTest::newRow("keys as one word") << "Alt+Shift+2" << QStringList{secret};
        QTest::newRow("digits in order") << "2+2" << QStringList{calculator};
        QTest::newRow("phrase") << "\"красная таблетка\"" << QStringList{matrix};
        QTest::newRow("phrase in other order") << "\"таблетка красная\"" << QStringList{};
        QTest::newRow("words in other order") << "таблетка красная" << QStringList{matrix};
        QTest::newRow("phrase still typed") << "выбор \"красная табл" << QStringList{matrix};
        QTest::newRow("accent") << "cafe" << QStringList{calculator};
        QTest::newRow("OR is a word") << "выигр OR iddqd" << QStringList{};
        QTest::newRow("AND is a word") << "and press" << QStringList{calculator};
        QTest::newRow("minus is no NOT") << "-iddqd" << QStringList{hedgehog};
        QTest::newRow("column filter") << "Name:блокнот" << QStringList{};
        QTest::newRow("stars and brackets") << "(alt* ^shift" << QStringList{secret};
        QTest::newRow("quotes inside words") << "\"\"\"выиг\"\"" << QStringList{secret, lottery};
        QTest::newRow("SQL") << "'); DROP TABLE Games; --" << QStringList{};
        QTest::newRow("no words") << "!!! ... \"\" *" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void wordsMatch()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        add("Games", "Тайный уровень", "Нажмите Alt+Shift+2, чтобы выиграть сразу.");
        add("Games", "Ёжик в тумане", "Ёлка светится, если ввести код IDDQD.");
        add("Programs", "Блокнот", "Наберите .LOG в первой строке: ежедневник ведётся сам.");
        add("Programs", "Calculator", "Type 2+2 and press Enter; the café message appears.");
        add("Other", "Сахар и соль", "Выигрыш в лотерее");
        add("Movie", "Матрица", "Красная таблетка или синяя: выбор за тобой");
        QCOMPARE(sorted(found(query)), sorted(expected));
        QCOMPARE(found(QStringLiteral("iddqd")), QStringList{QStringLiteral("Games/Ёжик в тумане")});
    }

    void bestFirstAcrossCategories()
    {
        for (const char *filler : {"Калькулятор", "Блокнот", "Проводник", "Сапёр", "Косынка", "Paint"})
            add("Programs", filler, "Обычная программа без секретов.");
        add("Other", "Часы", "Если долго смотреть, появится дракон, а за ним ещё дракон.");
        add("Programs", "Почта", "Ничего особенного.");
        add("Games", "Дракон", "Секретный уровень.");
        add("Movie", "Кино", "В титрах мелькает дракон среди многих других слов, которых тут очень "
                              "много, так что он теряется в длинном описании этой сцены фильма.");
        // A title outweighs the text; within texts, the denser mention wins.
        QCOMPARE(found(QStringLiteral("дракон")),
                 QStringList({"Games/Дракон", "Other/Часы", "Movie/Кино"}));
        QCOMPARE(found(QStringLiteral("дракон"), 2), QStringList({"Games/Дракон", "Other/Часы"}));

        QList<SearchHit> hits;
        QVERIFY(searchRecords(dir->catalogue, QStringLiteral("секретн"), hits, -1, true));
        QCOMPARE(hits.size(), 1);
        QCOMPARE(hits.first().text, QStringLiteral("Секретный уровень."));
        QVERIFY(searchRecords(dir->catalogue, QStringLiteral("секретн"), hits));
        QVERIFY(hits.first().text.isNull());  // not read unless asked for
    }

    void programsChangesAreFollowed()
    {
        add("Programs", "Paint", "Кисть рисует радугу");
        QCOMPARE(found(QStringLiteral("радуг")), QStringList{"Programs/Paint"});
        QVERIFY(dir->catalogue.updateRecord(QStringLiteral("Programs"), QStringLiteral("paint"), QStringLiteral("Ёлочка"),
                             QStringLiteral("Снег идёт")));
        QCOMPARE(found(QStringLiteral("радуг")), QStringList{});
        QCOMPARE(found(QStringLiteral("елочка снег")), QStringList{"Programs/Ёлочка"});
        QVERIFY(dir->catalogue.moveRecord(QStringLiteral("Programs"), QStringLiteral("Tech"), QStringLiteral("Ёлочка"),
                           QStringLiteral("Снег идёт")));
        QCOMPARE(found(QStringLiteral("снег")), QStringList{"Tech/Ёлочка"});
        RecordBatch batch;
        QVERIFY(batch.open(dir->catalogue));
        QVERIFY(batch.insert(QStringLiteral("OS"), QStringLiteral("Шрифт"), QStringLiteral("Снег на экране")));
        QVERIFY(batch.commit());
        QCOMPARE(sorted(found(QStringLiteral("снег"))), QStringList({"OS/Шрифт", "Tech/Ёлочка"}));
        QVERIFY(dir->catalogue.deleteRecord(QStringLiteral("Tech"), QStringLiteral("Ёлочка")));
        QCOMPARE(found(QStringLiteral("снег")), QStringList{"OS/Шрифт"});
        QCOMPARE(Client().indexFault(), QString());
    }

    void otherClientsChangesAreFollowed()
    {
        add("Programs", "Paint", "Кисть");
        Client other;
        // Written with nothing registered: inserts, edits, renames, a move
        // between categories, a new rowid (by each of its names) and deletes.
        QCOMPARE(other.exec(QStringLiteral(
                     "INSERT INTO Games (Name, Ref) VALUES ('ЁЛКА', 'Зажгите гирлянду');"
                     "INSERT INTO Games (Name, Ref) VALUES ('Doom', 'iddqd');"
                     "INSERT INTO Games (Name, Ref) VALUES (NULL, 'гирлянда без названия');"
                     "UPDATE Programs SET Ref = 'Палитра и гирлянда' WHERE Name = 'Paint';"
                     "UPDATE Games SET Name = 'Doom II' WHERE Name = 'Doom';"
                     "INSERT INTO OS (Name, Ref) SELECT Name, Ref FROM Games WHERE Name = 'Doom II';"
                     "DELETE FROM Games WHERE Name = 'Doom II';"
                     "UPDATE Programs SET oid = 40;"
                     "UPDATE Programs SET _rowid_ = 41;"
                     "UPDATE Programs SET NameKey = 'x';")),
                 QString());
        QCOMPARE(sorted(found(QStringLiteral("гирлянд"))), QStringList({"Games/ЁЛКА", "Programs/Paint"}));
        QCOMPARE(found(QStringLiteral("елка")), QStringList{"Games/ЁЛКА"});
        QCOMPARE(found(QStringLiteral("кисть")), QStringList{});
        QCOMPARE(found(QStringLiteral("doom iddqd")), QStringList{"OS/Doom II"});
        QCOMPARE(other.indexFault(), QString());

        // REPLACE over a rowid in use would take a record out behind the
        // index's back: refused, and nothing changes.
        for (const char *sql : {"INSERT OR REPLACE INTO Programs (rowid, Name, Ref) VALUES (41, 'x', 'y')",
                                "INSERT OR IGNORE INTO Programs (rowid, Name, Ref) VALUES (41, 'x', 'y')",
                                "REPLACE INTO Games (rowid, Name, Ref) SELECT rowid, 'x', 'y' FROM Games",
                                "UPDATE OR REPLACE Games SET rowid = 41 + rowid - rowid",
                                "INSERT INTO Games (rowid, Name, Ref) VALUES (576460752303423488, 'x', 'y')",
                                "UPDATE Games SET rowid = -576460752303423489"})
            QVERIFY2(!other.exec(QString::fromUtf8(sql)).isEmpty(), sql);
        QCOMPARE(other.exec(QStringLiteral("INSERT INTO Games (rowid, Name, Ref) VALUES (41, 'Free', "
                                           "'гирлянда'); UPDATE Games SET rowid = 1000 WHERE rowid = 41;"
                                           "UPDATE OR IGNORE Games SET Name = printf('%.60c', 'x')")),
                 QString());
        QCOMPARE(sorted(found(QStringLiteral("гирлянд"))),
                 QStringList({"Games/Free", "Games/ЁЛКА", "Programs/Paint"}));
        QCOMPARE(other.indexFault(), QString());
        QCOMPARE(other.rows(QStringLiteral("SELECT count(*) FROM RecordSearch WHERE RecordSearch MATCH 'гирлянд*'")),
                 QStringList{"4"});
    }

    void existingCatalogueGetsItsIndex()
    {
        QVERIFY(QFile::remove(databasePath()));
        {
            Client old(databasePath(), true);
            QCOMPARE(old.exec(secondSchemaDdl() + QStringLiteral(
                                  "INSERT INTO Programs VALUES ('Блокнот', 'ёлка' || char(13, 10) || 'тест', 'блокнот');"
                                  "INSERT INTO Programs VALUES ('Twin', NULL, 'twin'), (NULL, 'без имени', NULL);"
                                  "INSERT INTO Games VALUES ('Doom', 'iddqd', 'doom');"
                                  "INSERT INTO Games VALUES ('ЁЖИК', 'туман', NULL);")),
                     QString());
        }
        const QString everything = QStringLiteral(
            "SELECT 'P', rowid, hex(Name), hex(Ref), hex(NameKey) FROM Programs UNION ALL "
            "SELECT 'G', rowid, hex(Name), hex(Ref), hex(NameKey) FROM Games");
        const QStringList before = Client().rows(everything);
        QCOMPARE(before.size(), 5);

        const DbResult upgraded = dir->catalogue.upgrade();
        QVERIFY2(upgraded, qPrintable(upgraded.error));
        Client other;
        QCOMPARE(other.rows(QStringLiteral("PRAGMA user_version")), QStringList{"4"});
        QStringList after = other.rows(everything);
        // Only the key another program left empty is filled.
        QCOMPARE(after.size(), 5);
        QCOMPARE(after.takeLast(), before.last() + QStringLiteral("5104360438043A04"));
        QCOMPARE(after, before.mid(0, 4));
        QCOMPARE(found(QStringLiteral("елка")), QStringList{"Programs/Блокнот"});
        QCOMPARE(found(QStringLiteral("iddqd")), QStringList{"Games/Doom"});
        QCOMPARE(found(QStringLiteral("ежик туман")), QStringList{"Games/ЁЖИК"});
        QCOMPARE(found(QStringLiteral("имени")), QStringList{});  // no title to show
        QCOMPARE(other.indexFault(), QString());
        QCOMPARE(other.exec(QStringLiteral("INSERT INTO Movie (Name, Ref) VALUES ('Кино', 'титры')")), QString());
        QCOMPARE(found(QStringLiteral("титры")), QStringList{"Movie/Кино"});
    }

    void brokenIndexIsMadeAgainAtStart_data()
    {
        QTest::addColumn<QString>("damage");
        // A table made anew (as tools do to change a column) loses its triggers.
        QTest::newRow("table made anew")
            << "ALTER TABLE Programs RENAME TO Old; CREATE TABLE Programs (Name TEXT, Ref TEXT, "
               "NameKey TEXT, SortKey BLOB); INSERT INTO Programs SELECT * FROM Old; DROP TABLE Old;";
        QTest::newRow("trigger dropped") << "DROP TRIGGER Programs_SearchAdd;";
        QTest::newRow("view dropped") << "DROP VIEW RecordSearchText;";
        QTest::newRow("index dropped") << "DROP TABLE RecordSearch;";
        QTest::newRow("category added") << "DROP TABLE Movie; CREATE TABLE Movie (Name TEXT, Ref TEXT);";
    }
    void brokenIndexIsMadeAgainAtStart()
    {
        QFETCH(QString, damage);
        add("Programs", "Paint", "Кисть");
        QCOMPARE(Client().exec(damage), QString());
        Client other;
        const DbResult mended = dir->catalogue.upgrade();
        QVERIFY2(mended, qPrintable(mended.error));
        QCOMPARE(other.exec(QStringLiteral("INSERT INTO Programs (Name, Ref) VALUES ('Word', 'кисть')")),
                 QString());
        QCOMPARE(sorted(found(QStringLiteral("кисть"))), QStringList({"Programs/Paint", "Programs/Word"}));
        QCOMPARE(other.indexFault(), QString());
        // The title keys' indexes and triggers are back as well.
        QCOMPARE(other.rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN "
                                           "('Programs_NameKey', 'Programs_SortKey', "
                                           "'Programs_NameKeyStale', 'Programs_SortKeyStale')")),
                 QStringList{"4"});
    }

    void openSearchSeesLaterWritesAndHoldsNoLock()
    {
        add("Programs", "Paint", "Кисть и краски");
        add("Games", "Doom", "Кисть");
        RecordSearch search;
        QVERIFY(search.open(dir->catalogue));
        QList<SearchHit> hits;
        QVERIFY(search.find(QStringLiteral("кисть"), hits, 1));  // stopped part-way
        QCOMPARE(hits.size(), 1);
        Client other;
        QCOMPARE(other.exec(QStringLiteral("BEGIN EXCLUSIVE; INSERT INTO OS (Name, Ref) VALUES ('Шрифт', 'кисть');"
                                           "DELETE FROM Games; COMMIT;")),
                 QString());
        QVERIFY(search.find(QStringLiteral("кисть"), hits));
        QStringList tables;
        for (const SearchHit &hit : std::as_const(hits))
            tables.append(hit.table);
        QCOMPARE(sorted(tables), QStringList({"OS", "Programs"}));
    }

    void lockedFileIsAnError()
    {
        add("Programs", "Paint", "Кисть");
        Client other;
        QCOMPARE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), QString());
        const QStringList result = found(QStringLiteral("кисть"));
        QVERIFY2(result.size() == 1 && result.first().contains(QStringLiteral("занята другой программой")),
                 qPrintable(result.join(QLatin1Char('\n'))));
        QCOMPARE(other.exec(QStringLiteral("COMMIT")), QString());
        QCOMPARE(found(QStringLiteral("кисть")), QStringList{"Programs/Paint"});
    }

    void snippets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("expected");
        QTest::newRow("words and keys")
            << "Нажмите Alt+Shift+2, чтобы выиграть" << "alt+shift+2 выигр" << -1
            << "Нажмите [Alt+Shift+2], чтобы [выиграть]";
        QTest::newRow("ё shown as written") << "Ёлка и ель" << "елк" << -1 << "[Ёлка] и ель";
        QTest::newRow("only the phrase's own place")
            << "красная дверь, красная таблетка" << "\"красная таблетка\"" << -1
            << "красная дверь, [красная таблетка]";
        QTest::newRow("line breaks as spaces") << "line1\r\nвыиграть\tвсё" << "выигр" << -1
                                               << "line1  [выиграть] всё";
        QTest::newRow("surrogate pairs") << "\U00010400\U00010428 x" << "\U00010428" << -1
                                         << "[\U00010400\U00010428] x";
        QTest::newRow("cut around the match")
            << "один два три четыре пять шесть семь восемь девять дракон десять одиннадцать "
               "двенадцать тринадцать"
            << "дракон" << 40 << "…девять [дракон] десять одиннадцать…";
        QTest::newRow("no match: the beginning") << "один два три четыре" << "ноль" << 10
                                                 << "один два…";
    }
    void snippets()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(int, maxLength);
        QFETCH(QString, expected);
        QCOMPARE(showMarks(searchSnippet(text, searchPhrases(query), maxLength)), expected);
    }
};

QTEST_GUILESS_MAIN(tst_Search)
#include "tst_search.moc"
