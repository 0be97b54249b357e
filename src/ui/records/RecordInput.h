#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace qv {

// Every carriage return, then every line feed, removed: a title is one line.
QString removeLineBreaks(QString text);

// True when list holds text in any letter case, or a title whose marked
// Base64 form is exactly text.
bool IsDuplicateTitle(const QString &text, const QStringList &list);
// The same over count titles, title(i) being the i-th.
bool IsDuplicateTitle(const QString &text, qsizetype count,
                      const std::function<QStringView(qsizetype)> &title);

// More characters than the database's Name holds.
bool titleTooLong(const QString &title);

}  // namespace qv
