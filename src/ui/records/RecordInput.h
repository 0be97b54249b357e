#pragma once

#include <QString>
#include <QStringList>

namespace qv {

class TitleListModel;

// Every carriage return, then every line feed, removed: a title is one line.
QString removeLineBreaks(QString text);

// True when list holds text in any letter case, or a title whose marked
// Base64 form is exactly text.
bool isDuplicateTitle(const QString &text, const QStringList &list);
// The same over the titles of the main list.
bool isDuplicateTitle(const QString &text, const TitleListModel &list);

}  // namespace qv
