// The main list read from the catalogue in its order, and searched, against
// the plainest way to get each: every title listed, sorted with a QCollator,
// and scanned from the top.
#include "Fakes.h"

#include "core/AppState.h"
#include "core/TitleKey.h"
#include "core/catalogue/RecordBatch.h"
#include "core/titles/TitleList.h"

#include <sqlite3.h>

#include <QCollator>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace qv;

namespace {

const QString Programs = QStringLiteral("Programs");

// Titles of every kind a catalogue may hold: Cyrillic and Latin in both
// cases, digits, punctuation, letters that fold or lower to two characters,
// Greek sigma, characters the collation ignores or ranks alike, surrogate
// pairs (one of them cased), the empty title; then case variants and copies
// of earlier titles.
QStringList mixedTitles(int count, quint32 seed)
{
    const QStringList pools = {
        QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"),
        QStringLiteral("0123456789 -.,!'\"()_№«»—:;?&/"),
        QStringLiteral("éüßæåıİΣσςΑǅﬁ中Ａ\u0301\u200b\u0307"),
    };
    const QStringList pairs = {QStringLiteral("😀"), QStringLiteral("𐐀"), QStringLiteral("𐐨"),
                               QStringLiteral("𝔸")};
    QRandomGenerator rng(seed);
    QStringList titles;
    while (titles.size() < count) {
        const quint32 kind = rng.bounded(100);
        if (kind < 10 && !titles.isEmpty()) {
            const QString &earlier = titles.at(rng.bounded(int(titles.size())));
            titles.append(kind < 4 ? earlier.toUpper() : kind < 8 ? earlier.toLower() : earlier);
            continue;
        }
        QString t = QLatin1String("");  // an empty title, not a missing one
        const int length = kind == 99 ? 0 : int(rng.bounded(1, 15));
        for (int i = 0; i < length; ++i) {
            const quint32 pick = rng.bounded(100);
            if (pick < 3) {
                t += pairs.at(rng.bounded(int(pairs.size())));
                continue;
            }
            const QString &pool = pools.at(pick < 45 ? 0 : pick < 80 ? 1 : pick < 92 ? 2 : 3);
            t += pool.at(rng.bounded(int(pool.size())));
        }
        titles.append(t);
    }
    return titles;
}

// The order of the main list as a sorted list box gives it: the titles as
// the catalogue stores them, stably sorted by the user's collation with
// letter case ignored (the C locale sorting by the root order).
QStringList referenceOrder(QStringList titles)
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    for (const QString &t : titles)
        keyed.emplace_back(collator.sortKey(t), t);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    titles.clear();
    for (const auto &k : keyed)
        titles.append(k.second);
    return titles;
}

// The search as told: the first title whose beginning, as long as the text,
// lowers to what the text lowers to.
int referenceSearch(const QStringList &list, const QString &text)
{
    const QLocale locale;
    const QString wanted = locale.toLower(text);
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &t = list.at(i);
        if (t.size() >= text.size() && locale.toLower(t.left(text.size())) == wanted)
            return int(i);
    }
    return -1;
}

// Where two long lists first differ, for a readable failure.
QString firstDifference(const QStringList &actual, const QStringList &expected)
{
    for (qsizetype i = 0; i < qMax(actual.size(), expected.size()); ++i) {
        if (actual.value(i) != expected.value(i))
            return QStringLiteral("row %1: \"%2\", expected \"%3\" (%4 and %5 rows)")
                .arg(i)
                .arg(actual.value(i), expected.value(i))
                .arg(actual.size())
                .arg(expected.size());
    }
    return QString();
}

// titles[from, to) stored by the program in one transaction, each in the
// table tableOf(i) names.
void storeTitles(const Catalogue &catalogue, const QStringList &titles, qsizetype from, qsizetype to,
                 const std::function<QString(qsizetype)> &tableOf = [](qsizetype) { return Programs; })
{
    RecordBatch batch;
    QVERIFY(batch.open(catalogue));
    for (qsizetype i = from; i < to; ++i)
        QVERIFY(batch.insert(tableOf(i), titles.at(i), QStringLiteral("x")));
    QVERIFY(batch.commit());
}

QStringList stored(const Catalogue &catalogue, const QString &table = Programs)
{
    QStringList titles;
    return catalogue.listTitles(table, titles) ? titles : QStringList{QStringLiteral("<error>")};
}

// The list as the catalogue gives it now.
QStringList listed(const Catalogue &catalogue)
{
    TitleList list;
    return list.load(catalogue, Programs) ? list.titles() : QStringList{QStringLiteral("<error>")};
}

// A statement run once for each list of values, in one transaction, by a
// client that has nothing of the program's registered.
void plainSql(const QString &statement, const QList<QStringList> &rows = {QStringList()})
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_stmt *st = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK);
    for (const QStringList &values : rows) {
        for (qsizetype i = 0; i < values.size(); ++i)
            sqlite3_bind_text16(st, int(i + 1), values.at(i).utf16(), int(values.at(i).size() * 2),
                                SQLITE_TRANSIENT);
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    QCOMPARE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

}  // namespace

class tst_TitleList : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::system()); }

    void listAndSearchAsAPlainSortAndScan_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("C") << QLocale::c();
        QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia);
        // Dotted and dotless I, and I before a combining dot, lower by
        // Turkish rules; Lithuanian adds a dot before accents.
        QTest::newRow("Turkish") << QLocale(QLocale::Turkish, QLocale::Turkey);
        QTest::newRow("Lithuanian") << QLocale(QLocale::Lithuanian, QLocale::Lithuania);
        // "aa" and "å" sort alike: titles unequal in text share a key.
        QTest::newRow("Danish") << QLocale(QLocale::Danish, QLocale::Denmark);
    }
    void listAndSearchAsAPlainSortAndScan()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        const QStringList titles = mixedTitles(3000, 14);
        storeTitles(dir.catalogue, titles, 0, 2600,
                    [](qsizetype i) { return i % 9 ? Programs : QStringLiteral("Games"); });
        // Another program's inserts, renames, copies and titleless rows: no
        // keys, keys cleared, keys brought along.
        QList<QStringList> inserted, renamed;
        for (qsizetype i = 2600; i < 2800; ++i)
            inserted.append({titles.at(i)});
        for (qsizetype i = 2800; i < 2850; ++i)
            renamed.append({titles.at(i), QString::number(i - 2700)});
        plainSql(QStringLiteral("INSERT INTO Programs (Name, Ref) VALUES (?1, 'y')"), inserted);
        plainSql(QStringLiteral("UPDATE Programs SET Name = ?1 WHERE rowid = ?2"), renamed);
        QCOMPARE(stored(dir.catalogue).at(99), titles.at(2800));
        plainSql(QStringLiteral("INSERT INTO Programs SELECT * FROM Games WHERE rowid % 3 = 0"));
        plainSql(QStringLiteral("INSERT INTO Programs (Name, Ref) VALUES (NULL, 'no title')"));
        plainSql(QStringLiteral("UPDATE Programs SET SortKey = 'text' WHERE rowid = 7"));
        // Keys made while the user had another locale.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        storeTitles(dir.catalogue, titles, 2850, 3000);
        QLocale::setDefault(locale);

        const QStringList expected = referenceOrder(stored(dir.catalogue));
        QVERIFY(expected.size() > 2500);
        // Read with those loose keys, then with every key made again as at a start.
        for (int pass = 0; pass < 2; ++pass) {
            const QStringList read = listed(dir.catalogue);
            QVERIFY2(read == expected, qPrintable(firstDifference(read, expected)));
            if (pass == 0)
                QVERIFY(dir.catalogue.upgrade());
        }

        TitleList model;
        QVERIFY(model.load(dir.catalogue, Programs));
        QRandomGenerator rng(7);
        QStringList texts{QString(), QStringLiteral("ı"), QStringLiteral("I"), QStringLiteral("İ"),
                          QStringLiteral("i\u0307"), QStringLiteral("σ"), QStringLiteral("ς"),
                          QStringLiteral("aa"), QStringLiteral("å"), QStringLiteral("\u200b")};
        for (int i = 0; i < 250; ++i) {
            const QString &t = expected.at(rng.bounded(int(expected.size())));
            const QString part = t.left(rng.bounded(1, 6));  // may split a surrogate pair
            texts << part << part.toUpper() << part.toLower();
        }
        for (const QString &text : std::as_const(texts))
            QVERIFY2(model.findPrefix(text) == referenceSearch(expected, text),
                     qPrintable(QStringLiteral("\"%1\": row %2, expected %3")
                                    .arg(text)
                                    .arg(model.findPrefix(text))
                                    .arg(referenceSearch(expected, text))));
    }

    void addedAndRemovedTitlesTakeTheirPlaces()
    {
        // The list changed in place (an added record, a deleted one) is the
        // list the catalogue gives when read again, equal titles in storage
        // order; and each title is found where it is.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        const QStringList titles = mixedTitles(340, 3);
        storeTitles(dir.catalogue, titles, 0, 300);
        TitleList model;
        QVERIFY(model.load(dir.catalogue, Programs));
        for (qsizetype i = 300; i < 340; ++i) {
            QVERIFY(dir.catalogue.insertRecord(Programs, titles.at(i), QStringLiteral("x")));
            const int row = model.insertionRow(titles.at(i));
            model.insertAt(row, titles.at(i));
            QCOMPARE(model.titleView(row), titles.at(i));
        }
        for (int n = 0; n < 25; ++n) {
            const int row = (n * 37) % model.count();
            const QString title = model.titleView(row).toString();
            QCOMPARE(model.findExact(title), model.titles().indexOf(title));
            // A delete acts on the first record of any letter case; this
            // test takes titles that have no other.
            const QString key = titleKey(title);
            const QStringList all = model.titles();
            if (std::count_if(all.cbegin(), all.cend(),
                              [&key](const QString &t) { return titleKey(t) == key; }) > 1)
                continue;
            QVERIFY(dir.catalogue.deleteRecord(Programs, title));
            model.removeAt(model.findExact(title));
        }
        const QStringList reread = listed(dir.catalogue);
        QVERIFY2(model.titles() == reread, qPrintable(firstDifference(model.titles(), reread)));
        QCOMPARE(model.findExact(QStringLiteral("no such title")), -1);
    }
};

QTEST_GUILESS_MAIN(tst_TitleList)
#include "tst_titlelist.moc"
