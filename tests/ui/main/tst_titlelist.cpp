// The main list read from the catalogue in its order, and searched, against
// the plainest way to get each: every title listed, sorted with a QCollator,
// and scanned from the top.
#include "Fakes.h"

#include "core/AppState.h"
#include "core/RecordDatabase.h"
#include "core/TitleKey.h"
#include "ui/main/TitleListCache.h"
#include "ui/main/TitleListModel.h"

#include <sqlite3.h>

#include <QCollator>
#include <QFile>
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
void storeTitles(const QStringList &titles, qsizetype from, qsizetype to,
                 const std::function<QString(qsizetype)> &tableOf = [](qsizetype) { return Programs; })
{
    RecordBatch batch;
    QVERIFY(batch.open());
    for (qsizetype i = from; i < to; ++i)
        QVERIFY(batch.insert(tableOf(i), titles.at(i), QStringLiteral("x")));
    QVERIFY(batch.commit());
}

QStringList stored(const QString &table = Programs)
{
    QStringList titles;
    return listTitles(table, titles) ? titles : QStringList{QStringLiteral("<error>")};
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
        QVERIFY(createRecordDatabase(databasePath()));
        const QStringList titles = mixedTitles(3000, 14);
        storeTitles(titles, 0, 2600,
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
        QCOMPARE(stored().at(99), titles.at(2800));
        plainSql(QStringLiteral("INSERT INTO Programs SELECT * FROM Games WHERE rowid % 3 = 0"));
        plainSql(QStringLiteral("INSERT INTO Programs (Name, Ref) VALUES (NULL, 'no title')"));
        plainSql(QStringLiteral("UPDATE Programs SET SortKey = 'text' WHERE rowid = 7"));
        // Keys made while the user had another locale.
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        storeTitles(titles, 2850, 3000);
        QLocale::setDefault(locale);

        const QStringList expected = referenceOrder(stored());
        QVERIFY(expected.size() > 2500);
        // Read with those loose keys, then with every key made again as at a start.
        for (int pass = 0; pass < 2; ++pass) {
            TitleListModel model;
            QVERIFY(model.load(Programs));
            const QStringList listed = model.titles();
            QVERIFY2(listed == expected, qPrintable(firstDifference(listed, expected)));
            if (pass == 0)
                QVERIFY(upgradeRecordDatabase(databasePath()));
        }

        TitleListModel model;
        QVERIFY(model.load(Programs));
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
        QVERIFY(createRecordDatabase(databasePath()));
        const QStringList titles = mixedTitles(340, 3);
        storeTitles(titles, 0, 300);
        TitleListModel model;
        QVERIFY(model.load(Programs));
        for (qsizetype i = 300; i < 340; ++i) {
            QVERIFY(insertRecord(Programs, titles.at(i), QStringLiteral("x")));
            const int row = model.insertTitle(titles.at(i));
            QCOMPARE(model.title(row), titles.at(i));
        }
        for (int n = 0; n < 25; ++n) {
            const int row = (n * 37) % model.count();
            const QString title = model.title(row);
            QCOMPARE(model.findExact(title), model.titles().indexOf(title));
            // A delete acts on the first record of any letter case; this
            // test takes titles that have no other.
            const QString key = titleKey(title);
            const QStringList all = model.titles();
            if (std::count_if(all.cbegin(), all.cend(),
                              [&key](const QString &t) { return titleKey(t) == key; }) > 1)
                continue;
            QVERIFY(deleteRecord(Programs, title));
            model.removeTitle(model.findExact(title));
        }
        TitleListModel reread;
        QVERIFY(reread.load(Programs));
        QVERIFY2(model.titles() == reread.titles(), qPrintable(firstDifference(model.titles(), reread.titles())));
        QCOMPARE(model.findExact(QStringLiteral("no such title")), -1);
    }

    // A list kept in a file and read back is the list it was made of, and
    // searches as it does; it is taken only for its table, version and locale.
    void aKeptListIsTheListItWasMadeOf()
    {
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        test::TempProgramDir dir;
        QVERIFY(createRecordDatabase(databasePath()));
        const QStringList titles = mixedTitles(3000, 21);
        storeTitles(titles, 0, titles.size());
        QByteArray version;
        QVERIFY(readTitleListVersion(Programs, version));
        QVERIFY(!version.isEmpty());
        TitleList read;
        QVERIFY(read.load(Programs));
        const QString file = TitleListCache::path();
        QVERIFY(TitleListCache::write(file, TitleListCache::encode(Programs, version, read)));

        TitleList kept;
        QVERIFY(TitleListCache::read(file, Programs, version, kept));
        QVERIFY2(kept.titles() == read.titles(), qPrintable(firstDifference(kept.titles(), read.titles())));
        QRandomGenerator rng(5);
        for (int i = 0; i < 300; ++i) {
            const QString text = titles.at(rng.bounded(int(titles.size()))).left(rng.bounded(1, 5));
            QCOMPARE(kept.findPrefix(text.toUpper()), read.findPrefix(text.toUpper()));
            QCOMPARE(kept.findPrefix(text), read.findPrefix(text));
        }

        TitleList other;
        QVERIFY(!TitleListCache::read(file, QStringLiteral("Games"), version, other));
        QVERIFY(!TitleListCache::read(file, Programs, version + 'x', other));
        QVERIFY(!TitleListCache::read(file, Programs, QByteArray(), other));
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        TitleList turkish;
        QVERIFY(!TitleListCache::read(file, Programs, version, turkish));
        QCOMPARE(other.count() + turkish.count(), 0);
    }

    // A kept list cut short, grown, or with any byte before its titles'
    // text changed is not taken, and leaves the list empty.
    void aDamagedKeptListIsNeverTaken()
    {
        test::TempProgramDir dir;
        TitleList list;
        list.setTitles({QStringLiteral("Арбуз"), QStringLiteral("b"), QStringLiteral("😀 смайл")});
        const QByteArray version = "7:version";
        const QByteArray good = TitleListCache::encode(Programs, version, list);
        // Where the first title's text begins: the bytes before it are all checked.
        const QString first = list.titles().constFirst();
        const qsizetype textAt =
            good.indexOf(QByteArrayView(reinterpret_cast<const char *>(first.utf16()), first.size() * 2));
        QVERIFY(textAt > 0);
        const QString file = TitleListCache::path();
        const auto taken = [&file, &version](const QByteArray &bytes) {
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return QStringLiteral("not written");
            out.close();
            TitleList into;
            const bool ok = TitleListCache::read(file, Programs, version, into);
            return ok || into.count() ? QStringLiteral("taken") : QString();
        };
        QCOMPARE(taken(good), QStringLiteral("taken"));
        for (qsizetype size = 0; size < good.size(); ++size)
            QVERIFY2(taken(good.left(size)).isEmpty(), qPrintable(QStringLiteral("cut to %1").arg(size)));
        QVERIFY(taken(good + '\0').isEmpty());
        for (qsizetype at = 0; at < textAt; ++at) {
            QByteArray changed = good;
            changed[at] = char(changed[at] ^ 0x5a);
            QVERIFY2(taken(changed).isEmpty(), qPrintable(QStringLiteral("byte %1 changed").arg(at)));
        }
        QVERIFY(QFile::remove(file));
        TitleList none;
        QVERIFY(!TitleListCache::read(file, Programs, version, none));
    }
};

QTEST_MAIN(tst_TitleList)
#include "tst_titlelist.moc"
