#pragma once

#include "core/catalogue/DbResult.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <utility>

namespace qv {

class Catalogue;

// Full-text search over the titles and texts of all nine categories.
//
// One FTS5 index, RecordSearch, holds every record of every category; its
// content is the view RecordSearchText, which gives each record the index
// rowid (its rowid * 16 + its category's place in the creation order) and its
// Name and Ref with "ё" written as "е", since FTS5's own folding leaves "ё"
// apart. Plain triggers on the nine tables keep the index in step with
// whatever any SQLite client writes; they use built-in SQL only.

// One record found: its category's table name, its title and, when asked
// for, its text as stored (null when it has none).
struct SearchHit {
    QString table;
    QString title;
    QString text;
};

// The records whose titles or texts hold every word of query (each word by its
// beginning, any letter case, "ё" as "е"; words in double quotes as a
// phrase), best first. A query is never SQL or FTS5 syntax: whatever the user
// typed is searched as words, and a query without any word finds nothing.
// limit < 0: every match. Records without a title are left out.
DbResult searchRecords(const Catalogue &catalogue, const QString &query, QList<SearchHit> &hits,
                       int limit = -1, bool withText = false);

// Many searches on one open catalogue, as the search window runs one for
// each pause in the typing: each answers as searchRecords would, at that
// moment (records other programs wrote in between are found), without paying
// an opening of the file and a reading of its schema every time. Between
// searches it holds no lock.
class RecordSearch {
public:
    RecordSearch();
    ~RecordSearch();
    RecordSearch(const RecordSearch &) = delete;
    RecordSearch &operator=(const RecordSearch &) = delete;

    DbResult open(const Catalogue &catalogue);
    DbResult find(const QString &query, QList<SearchHit> &hits, int limit = -1,
                  bool withText = false);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The words of a query, folded as the search compares them: each inner list
// is one phrase (a single word is a phrase of one). Words are runs of letters
// and digits; "Alt+Shift+2" is the phrase alt, shift, 2.
QList<QStringList> searchPhrases(const QString &query);
// The FTS5 query of those phrases: every word quoted and matched by its
// beginning, the phrases joined by AND. Empty when there is no word.
QString searchMatchExpression(const QList<QStringList> &phrases);
// Text as the search compares it: case-folded, "ё" as "е", Latin letters
// without their accents; every character keeps its place.
QString searchFold(QStringView word);

// A piece of text with the places where the query's words stand in it.
struct SearchSnippet {
    QString text;
    QList<std::pair<int, int>> marks;  // start and length in text, in order
};
// The piece of text around the first match, at most about maxLength
// characters (maxLength < 0: the whole text), line breaks shown as spaces and
// cut ends shown as "…"; without a match in it, its beginning.
SearchSnippet searchSnippet(const QString &text, const QList<QStringList> &phrases,
                            int maxLength = -1);

// The schema objects of the index over the given category tables (those the
// file has), and their removal.
QString searchIndexDdl(const QStringList &tables);
QString dropSearchIndexDdl();
// Names of the schema objects searchIndexDdl makes.
QStringList searchIndexObjects(const QStringList &tables);
// Fills a freshly made index from the records.
QString rebuildSearchIndexSql();

}  // namespace qv
