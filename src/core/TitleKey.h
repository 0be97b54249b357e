#pragma once

#include <QString>
#include <QStringView>

struct sqlite3;

namespace qv {

// The form under which two titles count as the same: every code point
// case-folded, so "БЛОКНОТ", "Блокнот" and "блокнот" share one key. The
// catalogue keeps it beside each title (NameKey) for indexed look-ups.
QString titleKey(QStringView title);

// Makes titleKey callable from SQL on this connection as qv_title_key(text).
// Only statements the program itself runs may call it: the schema never does,
// so other SQLite clients need nothing registered.
bool registerTitleKeyFunction(sqlite3 *db);

}  // namespace qv
