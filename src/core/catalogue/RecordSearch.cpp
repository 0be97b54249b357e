#include "core/catalogue/RecordSearch.h"

#include "core/Categories.h"
#include "core/Sqlite.h"
#include "core/catalogue/Catalogue.h"

#include <QScopeGuard>

#include <algorithm>
#include <memory>
#include <vector>

namespace qv {

namespace {

using sql::Database;
using sql::Statement;

// A title weighs as much as this many words of text when results are ranked.
constexpr double TitleWeight = 5.0;

QString quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

const QString Index = QStringLiteral("RecordSearch");
const QString IndexView = QStringLiteral("RecordSearchText");
constexpr int CategoryBits = 4;

// The one expression, in SQL, of what the index holds for a value: the value
// with "ё" and "Ё" written as "е" and "Е". The view and the triggers must
// index exactly the same text, or FTS5 cannot take a record out again.
QString indexedValue(const QString &value)
{
    return QStringLiteral("replace(replace(%1, 'ё', 'е'), 'Ё', 'Е')").arg(value);
}

// rowid, Name, Ref of a record as the index holds them; row is a table or
// NEW or OLD, place the category's.
QString indexedRow(const QString &row, qsizetype place)
{
    const QString prefix = row.isEmpty() ? QString() : row + QLatin1Char('.');
    return QStringLiteral("%1rowid * 16 + %2, %3, %4")
        .arg(prefix)
        .arg(place)
        .arg(indexedValue(prefix + QStringLiteral("Name")), indexedValue(prefix + QStringLiteral("Ref")));
}

QStringList triggerNames(const QString &table)
{
    return {table + QStringLiteral("_SearchAdd"), table + QStringLiteral("_SearchRemove"),
            table + QStringLiteral("_SearchChange"), table + QStringLiteral("_SearchRowid"),
            table + QStringLiteral("_SearchNewRowid")};
}

// The code point at i, i moved past it.
char32_t nextCodePoint(QStringView text, qsizetype &i)
{
    const QChar c = text.at(i++);
    if (c.isHighSurrogate() && i < text.size() && text.at(i).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i++));
    return c.unicode();
}

// Letters, digits and the marks that belong to them: what FTS5's unicode61
// tokenizer keeps as parts of a word.
bool isWordCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_PrivateUse:
        return true;
    default:
        return QChar::isLetterOrNumber(c);
    }
}

QString withoutYo(QString word)
{
    word.replace(QChar(u'ё'), QChar(u'е'));
    word.replace(QChar(u'Ё'), QChar(u'Е'));
    return word;
}

struct Word {
    qsizetype start = 0;
    qsizetype end = 0;  // one past the last code unit
};

std::vector<Word> wordsOf(QStringView text)
{
    std::vector<Word> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype at = i;
        const bool inWord = isWordCharacter(nextCodePoint(text, i));
        if (inWord && start < 0)
            start = at;
        else if (!inWord && start >= 0) {
            words.push_back({start, at});
            start = -1;
        }
    }
    if (start >= 0)
        words.push_back({start, text.size()});
    return words;
}

void appendWords(QList<QStringList> &phrases, QStringView text)
{
    QStringList phrase;
    for (const Word &w : wordsOf(text))
        phrase.append(withoutYo(text.mid(w.start, w.end - w.start).toString()));
    if (!phrase.isEmpty())
        phrases.append(phrase);
}

bool isLineBreakOrControl(QChar c) { return c.unicode() < 0x20 || c == QChar(0x7f); }

}  // namespace

QString searchFold(QStringView word)
{
    QString folded(word.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < word.size();) {
        const char16_t unit = word.at(i).unicode();
        if (unit < 0x80) {  // the common case, without a table look-up
            out[i++] = unit >= u'A' && unit <= u'Z' ? unit + 32 : unit;
            continue;
        }
        const qsizetype at = i;
        const char32_t original = nextCodePoint(word, i);
        char32_t c = QChar::toCaseFolded(original);
        if (c == U'ё')
            c = U'е';
        else if (c >= 0xc0 && c < 0x250) {
            // A Latin letter with an accent compares as the letter itself.
            const QString parts = QChar::decomposition(c);
            if (!parts.isEmpty() && parts.at(0).unicode() < 0x80)
                c = QChar::toCaseFolded(char32_t(parts.at(0).unicode()));
        }
        // Every character keeps its length, so places in the folded text
        // are places in the original.
        if (QChar::requiresSurrogates(c) != (i - at == 2))
            c = original;
        if (QChar::requiresSurrogates(c)) {
            out[at] = QChar::highSurrogate(c);
            out[at + 1] = QChar::lowSurrogate(c);
        } else {
            out[at] = char16_t(c);
        }
    }
    return folded;
}

QList<QStringList> searchPhrases(const QString &query)
{
    QList<QStringList> phrases;
    // Between double quotes is a phrase; an unclosed quote runs to the end,
    // so a phrase being typed is searched as one already.
    const QList<QStringView> parts = QStringView(query).split(QLatin1Char('"'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i % 2) {
            appendWords(phrases, parts.at(i));
            continue;
        }
        const QStringView part = parts.at(i);
        qsizetype start = 0;
        for (qsizetype k = 0; k <= part.size(); ++k) {
            if (k == part.size() || part.at(k).isSpace()) {
                appendWords(phrases, part.mid(start, k - start));
                start = k + 1;
            }
        }
    }
    return phrases;
}

QString searchMatchExpression(const QList<QStringList> &phrases)
{
    QStringList terms;
    for (const QStringList &phrase : phrases) {
        QStringList words;
        for (QString word : phrase)
            words.append(QLatin1Char('"') + word.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                         QStringLiteral("\"*"));
        if (!words.isEmpty())
            terms.append(words.join(QStringLiteral(" + ")));
    }
    return terms.join(QStringLiteral(" AND "));
}

namespace {

using Spans = QList<std::pair<int, int>>;  // start and end in the text, in order

// Every run of words of text that a phrase matches, each word by its
// beginning; runs that touch are one.
Spans matchedSpans(const QString &text, const QList<QStringList> &phrases)
{
    const std::vector<Word> words = wordsOf(text);
    // Folded in one piece, each character in its place.
    const QString folded = searchFold(text);
    const auto wordAt = [&](size_t i) {
        return QStringView(folded).mid(words[i].start, words[i].end - words[i].start);
    };
    QList<QStringList> wanted;
    for (const QStringList &phrase : phrases) {
        QStringList f;
        for (const QString &word : phrase)
            f.append(searchFold(word));
        wanted.append(f);
    }
    Spans spans;
    for (size_t i = 0; i < words.size(); ++i) {
        size_t longest = 0;
        for (const QStringList &phrase : std::as_const(wanted)) {
            const size_t n = size_t(phrase.size());
            if (n <= longest || i + n > words.size())
                continue;
            bool all = true;
            for (size_t j = 0; all && j < n; ++j)
                all = wordAt(i + j).startsWith(phrase.at(qsizetype(j)));
            if (all)
                longest = n;
        }
        if (!longest)
            continue;
        const int start = int(words[i].start);
        const int end = int(words[i + longest - 1].end);
        if (!spans.isEmpty() && start <= spans.last().second)
            spans.last().second = std::max(spans.last().second, end);
        else
            spans.append({start, end});
    }
    return spans;
}

// The piece [begin, end) of a text longer than maxLength shown around the
// first of spans: cut between words, never inside a surrogate pair, and
// without blanks at the cut ends.
void snippetBounds(const QString &text, const Spans &spans, int maxLength, qsizetype &begin,
                   qsizetype &end)
{
    const qsizetype first = spans.isEmpty() ? 0 : spans.first().first;
    // A little of what leads up to the first match, from a word's start.
    begin = std::max<qsizetype>(0, first - maxLength / 4);
    while (begin > 0 && begin < first && isWordCharacter(text.at(begin - 1).unicode()) &&
           isWordCharacter(text.at(begin).unicode()))
        ++begin;
    end = std::min<qsizetype>(text.size(), begin + maxLength);
    const qsizetype firstEnd = spans.isEmpty() ? 0 : spans.first().second;
    while (end < text.size() && end > firstEnd && isWordCharacter(text.at(end - 1).unicode()) &&
           isWordCharacter(text.at(end).unicode()))
        --end;
    if (text.at(end - 1).isHighSurrogate() && end < text.size())
        --end;
    // The cut ends are shown by "…", without blanks beside it.
    while (begin > 0 && begin < first && text.at(begin).isSpace())
        ++begin;
    while (end < text.size() && end > std::max(begin, firstEnd) && text.at(end - 1).isSpace())
        --end;
}

}  // namespace

SearchSnippet searchSnippet(const QString &text, const QList<QStringList> &phrases, int maxLength)
{
    const Spans spans = matchedSpans(text, phrases);
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (maxLength >= 0 && text.size() > maxLength)
        snippetBounds(text, spans, maxLength, begin, end);

    SearchSnippet snippet;
    if (begin > 0)
        snippet.text = QStringLiteral("…");
    const qsizetype offset = snippet.text.size() - begin;
    QString piece = text.mid(begin, end - begin);
    for (QChar &c : piece)
        if (isLineBreakOrControl(c))
            c = QLatin1Char(' ');
    snippet.text += piece;
    if (end < text.size())
        snippet.text += QStringLiteral("…");
    for (const auto &[start, stop] : std::as_const(spans)) {
        if (start >= begin && stop <= end)
            snippet.marks.append({int(start + offset), stop - start});
    }
    return snippet;
}

QString searchIndexDdl(const QStringList &tables)
{
    const QStringList all = categoryTableNames();
    QStringList branches;
    QString triggers;
    for (const QString &table : tables) {
        const qsizetype place = all.indexOf(table);
        if (place < 0)
            continue;
        const QString t = quoted(table);
        branches.append(QStringLiteral("SELECT %1 FROM %2").arg(indexedRow(QString(), place), t));
        const QString addNew = QStringLiteral("INSERT INTO %1 (rowid, Name, Ref) VALUES (%2);")
                                   .arg(Index, indexedRow(QStringLiteral("NEW"), place));
        const QString removeOld =
            QStringLiteral("INSERT INTO %1 (%1, rowid, Name, Ref) VALUES ('delete', %2);")
                .arg(Index, indexedRow(QStringLiteral("OLD"), place));
        const QStringList names = triggerNames(table);
        triggers +=
            QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END;")
                .arg(quoted(names.at(0)), t, addNew) +
            QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END;")
                .arg(quoted(names.at(1)), t, removeOld) +
            // Any change of what is indexed, the rowid included (however a
            // client names it); a change of NameKey alone is none.
            QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN OLD.rowid IS NOT NEW.rowid "
                           "OR OLD.Name IS NOT NEW.Name OR OLD.Ref IS NOT NEW.Ref BEGIN %3 %4 END;")
                .arg(quoted(names.at(2)), t, removeOld, addNew) +
            // A record that REPLACE takes away fires no delete trigger (unless
            // the client turned recursive triggers on), and FTS5 cannot take
            // out a text it is no longer told: a rowid in use is refused
            // rather than silently breaking the index. -1 is what a BEFORE
            // INSERT trigger sees when SQLite picks the rowid itself. (A
            // rowid too large to be multiplied by 16 is refused by SQLite
            // itself, as a datatype mismatch in the index.)
            QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 WHEN NEW.rowid IS NOT OLD.rowid AND "
                           "EXISTS (SELECT 1 FROM %2 WHERE rowid = NEW.rowid) BEGIN "
                           "SELECT RAISE(ABORT, 'rowid in use'); END;")
                .arg(quoted(names.at(3)), t) +
            QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN NEW.rowid <> -1 AND "
                           "EXISTS (SELECT 1 FROM %2 WHERE rowid = NEW.rowid) BEGIN "
                           "SELECT RAISE(ABORT, 'rowid in use: change that record with UPDATE'); END;")
                .arg(quoted(names.at(4)), t);
    }
    if (branches.isEmpty())
        branches.append(QStringLiteral("SELECT NULL, NULL, NULL WHERE 0"));
    return QStringLiteral("CREATE VIEW %1 (rowid, Name, Ref) AS %2;")
               .arg(IndexView, branches.join(QStringLiteral(" UNION ALL "))) +
           QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(Name, Ref, content='%2', "
                          "content_rowid='rowid');")
               .arg(Index, IndexView) +
           triggers;
}

QStringList searchIndexObjects(const QStringList &tables)
{
    QStringList names = {IndexView, Index};
    for (const QString &table : tables)
        names += triggerNames(table);
    return names;
}

QString dropSearchIndexDdl()
{
    QString ddl;
    for (const QString &table : categoryTableNames())
        for (const QString &name : triggerNames(table))
            ddl += QStringLiteral("DROP TRIGGER IF EXISTS %1;").arg(quoted(name));
    return ddl + QStringLiteral("DROP TABLE IF EXISTS %1; DROP VIEW IF EXISTS %2;").arg(Index, IndexView);
}

QString rebuildSearchIndexSql()
{
    return QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild');").arg(Index);
}

struct RecordSearch::Impl {
    const Catalogue *catalogue = nullptr;
    Database db;
    bool isOpen = false;
    std::unique_ptr<Statement> ranked;  // closed before db
    std::vector<std::unique_ptr<Statement>> readers;

    // The record of index row id appended to hits; nothing for a record
    // gone since or one without a title, which cannot be shown.
    DbResult readHit(qint64 id, bool withText, QList<SearchHit> &hits);
};

DbResult RecordSearch::Impl::readHit(qint64 id, bool withText, QList<SearchHit> &hits)
{
    const QStringList tables = categoryTableNames();
    const qsizetype place = qsizetype(id & ((1 << CategoryBits) - 1));
    if (place >= tables.size())
        return {};
    // Per table one reader of the title and one of the title and text.
    auto &reader = readers[size_t(place * 2 + (withText ? 1 : 0))];
    if (!reader)
        reader = std::make_unique<Statement>(
            db, QStringLiteral("SELECT Name%1 FROM %2 WHERE rowid = ?1")
                    .arg(withText ? QStringLiteral(", Ref") : QString(), quoted(tables.at(place))));
    if (!reader->isValid()) {
        DbResult r = catalogue->failure(db, tables.at(place));
        reader.reset();
        return r;
    }
    reader->reset();
    reader->bind(1, id >> CategoryBits);  // the bits below are the category's
    const int found = reader->step();
    if (found == SQLITE_DONE)
        return {};
    if (found != SQLITE_ROW)
        return catalogue->failure(db, tables.at(place));
    if (const std::optional<QString> title = reader->text(0))
        hits.append({tables.at(place), *title, withText ? reader->text(1).value_or(QString()) : QString()});
    return {};
}

RecordSearch::RecordSearch() : d(std::make_unique<Impl>()) {}

RecordSearch::~RecordSearch() = default;

DbResult RecordSearch::open(const Catalogue &catalogue)
{
    d->ranked.reset();
    d->readers.clear();
    d->db.close();
    d->isOpen = false;
    d->catalogue = &catalogue;
    if (auto r = catalogue.openConnection(d->db, true); !r)
        return r;
    d->readers.resize(size_t(categoryTableNames().size() * 2));
    d->isOpen = true;
    return {};
}

DbResult RecordSearch::find(const QString &query, QList<SearchHit> &hits, int limit, bool withText)
{
    hits.clear();
    const QString match = searchMatchExpression(searchPhrases(query));
    if (match.isEmpty() || limit == 0)
        return {};
    if (!d->isOpen)
        return DbResult::failure(QStringLiteral("База данных не открыта."));
    Database &db = d->db;
    if (!d->ranked)
        d->ranked = std::make_unique<Statement>(
            db, QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?1 ORDER BY bm25(%1, %2, 1.0), rowid")
                    .arg(Index)
                    .arg(TitleWeight));
    Statement &ranked = *d->ranked;
    if (!ranked.isValid()) {
        DbResult r = d->catalogue->failure(db);
        d->ranked.reset();
        return r;
    }
    // However the search ends, its statements are reset: a statement left
    // part-way would keep the file locked for reading.
    const auto finish = qScopeGuard([this] {
        d->ranked->reset();
        for (auto &reader : d->readers)
            if (reader)
                reader->reset();
    });
    ranked.reset();
    ranked.bind(1, match);
    int rc;
    while ((rc = ranked.step()) == SQLITE_ROW) {
        if (auto r = d->readHit(ranked.integer(0), withText, hits); !r)
            return r;
        if (limit > 0 && hits.size() >= limit)
            return {};
    }
    return rc == SQLITE_DONE ? DbResult{} : d->catalogue->failure(db);
}

DbResult searchRecords(const Catalogue &catalogue, const QString &query, QList<SearchHit> &hits,
                       int limit, bool withText)
{
    hits.clear();
    if (searchPhrases(query).isEmpty())
        return {};  // nothing to ask: the file is not even opened
    RecordSearch search;
    if (auto r = search.open(catalogue); !r)
        return r;
    return search.find(query, hits, limit, withText);
}

}  // namespace qv
