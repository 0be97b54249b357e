#pragma once

#include "core/catalogue/DbResult.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

namespace qv {
class TitleOrder;
}

namespace qv::sql {
class Database;
class Statement;
}  // namespace qv::sql

namespace qv::catalogue {

// One reading of a table's titles in the order of a TitleOrder, titles that
// sort equal in storage order, as the main list shows them. The titles with
// a sort key of this order come as the sort key index gives them; the few
// without one (another program's inserts and renames, keys made under
// another locale) are sorted here by keys made for them now and merged in.
// The reading is one read transaction on db, left open for the caller to
// end.
class TitleListing {
public:
    TitleListing(sql::Database &db, const QString &path, const QString &table,
                 const TitleOrder &order);
    ~TitleListing();
    TitleListing(const TitleListing &) = delete;
    TitleListing &operator=(const TitleListing &) = delete;

    // Hands each title to take; see Catalogue::listTitlesInOrder.
    DbResult read(const std::function<void(QStringView)> &take,
                  const std::function<void(qsizetype)> &expect);

private:
    struct Loose {
        QByteArray key;
        qint64 rowid;
        QString title;
    };

    void tellExpected(const std::function<void(qsizetype)> &expect);
    DbResult readLoose(bool keyed);
    DbResult readKeyed();
    void hold(QByteArrayView key, QStringView title);
    DbResult handOverHeld();
    DbResult readSameKey();
    void takeLooseBefore(QByteArrayView key, qint64 rowid);

    sql::Database &m_db;
    const QString m_path;
    const QString m_table;
    const TitleOrder &m_order;
    const std::function<void(QStringView)> *m_take = nullptr;

    // The loose titles sorted, and the next one to hand over.
    std::vector<Loose> m_loose;
    size_t m_nextLoose = 0;

    // The index gives titles with equal keys ("Apple", "apple") in the order
    // of their text, so each title is held back until the next key shows
    // whether others share its key. Those few, and titles whose key a loose
    // one shares, are read again in storage order.
    std::vector<char16_t> m_heldText;
    qsizetype m_heldCount = 0;
    QByteArray m_heldKey;
    std::unique_ptr<sql::Statement> m_sameKey;
};

}  // namespace qv::catalogue
