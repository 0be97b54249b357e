#pragma once

#include "core/titles/TitleList.h"

#include <QAbstractListModel>

namespace qv {

// The main list's titles (see TitleList) as the list view shows them.
class TitleListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TitleListModel(QObject *parent = nullptr);
    ~TitleListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // As the base class answers, without its calls back into the model: the
    // list view asks for every row's index when it lays the list out.
    QModelIndex index(int row, int column = 0,
                      const QModelIndex &parent = QModelIndex()) const override
    {
        return row >= 0 && row < count() && column == 0 && !parent.isValid() ? createIndex(row, 0)
                                                                              : QModelIndex();
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Replaces all with the titles of table in catalogue; what was read
    // before a failure stays.
    DbResult load(const Catalogue &catalogue, const QString &table);
    // Replaces all with a list read elsewhere (in the current locale).
    void adopt(TitleList &&list);
    void setTitles(const QStringList &titles);  // replaces all and sorts
    void clear();
    int insertTitle(const QString &title);  // sorted place; the new row
    void removeTitle(int row);
    QString title(int row) const { return titleView(row).toString(); }
    // The title without a copy, valid until the list changes.
    QStringView titleView(int row) const { return m_list.titleView(row); }
    int count() const { return m_list.count(); }
    QStringList titles() const { return m_list.titles(); }
    // First row whose lower-cased title begins with the lower-cased prefix, or -1.
    int findPrefix(const QString &prefix) const { return m_list.findPrefix(prefix); }
    // First row equal to title (exactly), or -1.
    int findExact(const QString &title) const { return m_list.findExact(title); }

private:
    TitleList m_list;
};

}  // namespace qv
