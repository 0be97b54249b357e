#include "ui/main/TitleListModel.h"

namespace qv {

TitleListModel::TitleListModel(QObject *parent) : QAbstractListModel(parent) {}

TitleListModel::~TitleListModel() = default;

int TitleListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TitleListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return titleView(index.row()).toString();
    return {};
}

DbResult TitleListModel::load(const Catalogue &catalogue, const QString &table)
{
    beginResetModel();
    const DbResult listed = m_list.load(catalogue, table);
    endResetModel();
    return listed;
}

void TitleListModel::adopt(TitleList &&list)
{
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
}

void TitleListModel::setTitles(const QStringList &titles)
{
    beginResetModel();
    m_list.setTitles(titles);
    endResetModel();
}

void TitleListModel::clear()
{
    if (m_list.count() == 0)
        return;
    beginResetModel();
    m_list.clear();
    endResetModel();
}

int TitleListModel::insertTitle(const QString &title)
{
    const int row = m_list.insertionRow(title);
    beginInsertRows(QModelIndex(), row, row);
    m_list.insertAt(row, title);
    endInsertRows();
    return row;
}

void TitleListModel::removeTitle(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_list.removeAt(row);
    endRemoveRows();
}

}  // namespace qv
