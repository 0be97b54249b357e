#pragma once

#include <QByteArray>
#include <QLocale>
#include <QStringView>

#include <memory>

struct UCollator;
struct sqlite3;

namespace qv {

// The order of the main window's list: the collation of the user's locale
// with letter case ignored, set up exactly as QCollator sets up its ICU
// collator, so the list sorts as a QCollator would. Each title has a sort
// key, bytes that compare (memcmp, shorter first) as the titles do; the
// catalogue keeps it beside the title (SortKey), so the list is read in order.
class TitleOrder final {
public:
    explicit TitleOrder(const QLocale &locale);
    ~TitleOrder();
    Q_DISABLE_COPY_MOVE(TitleOrder)

    // The order for the user's locale as it is now; the C locale, which has
    // no collation of its own, uses the root order. Made once per locale.
    static std::shared_ptr<const TitleOrder> current();

    // Negative, zero or positive as a sorts before, with or after b; the same
    // answer as comparing their keys.
    int compare(QStringView a, QStringView b) const;
    // tag() followed by the collation key of title.
    QByteArray key(QStringView title) const;
    // Four bytes that name this collation (its locale's rules and their
    // version): keys made under another locale or library version begin
    // otherwise, so they are never taken for keys of this order.
    const QByteArray &tag() const { return m_tag; }
    // The least byte string above every key that begins with tag().
    const QByteArray &tagEnd() const { return m_tagEnd; }

private:
    UCollator *m_collator = nullptr;
    QByteArray m_tag;
    QByteArray m_tagEnd;
};

// Makes the keys of order callable from SQL on this connection as
// qv_sort_key(text) (NULL for NULL). Only the program's own statements call
// it; the schema never does.
bool registerSortKeyFunction(sqlite3 *db, std::shared_ptr<const TitleOrder> order);

}  // namespace qv
