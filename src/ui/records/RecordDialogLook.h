#pragma once

#include <QPixmap>
#include <QString>

class QWidget;

namespace qv {

class Prompter;
struct DbResult;

// The 48 px pictures beside the title box: an egg with a plus sign for a new
// record, an egg with a pencil for a changed one.
QPixmap addRecordPicture();
QPixmap editRecordPicture();

// Texts the dialogs refuse or report with.
inline const QString EmptyFieldsText = QStringLiteral("Поля не могут оставатся пустыми!");
inline const QString ErrorTitle = QStringLiteral("Ошибка");
void refuse(Prompter &prompter, QWidget *owner, const QString &text);
// The title would not fit the database: refused before anything is written.
void refuseLongTitle(Prompter &prompter, QWidget *owner);
// The database refused the write; nothing was stored.
void reportWriteFailure(Prompter &prompter, QWidget *owner, const DbResult &result);

}  // namespace qv
