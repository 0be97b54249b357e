#pragma once

#include <QList>
#include <QString>

namespace qv {

struct Category {
    QString table;      // database table and currentTable value
    QString display;    // combo box and move submenu caption
    QString moveName;   // name inside the move question
    QString moveEntry;  // object name of the move submenu entry
};

// The nine categories in creation order.
const QList<Category> &categories();

// Table names in creation order.
QStringList categoryTableNames();

// The category of a table name, or nullptr.
const Category *categoryByTable(const QString &table);
const Category *categoryByDisplay(const QString &display);

// The display names sorted as the user sees them.
QStringList sortedDisplayNames();

}  // namespace qv
