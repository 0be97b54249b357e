#pragma once

#include "ui/main/MainWindow.h"
#include "ui/records/RecordDialog.h"

#include <optional>

namespace qv {

// The dialog in which the user changes the record selected in the main
// window; the opener fills both boxes.
//
// It saves only while the record still holds the text the main window read
// (another copy of the program may have changed it meanwhile), and a text
// the user left as it was keeps its stored bytes: the box shows every kind
// of line end as one and gives back CR LF.
class EditRecordDialog final : public RecordDialog {
    Q_OBJECT

public:
    EditRecordDialog(Services &services, MainWindow &main);

    // Fills both boxes, the text as the main window's view shows it.
    void showRecord(const QString &title, const QString &text);
    void saveRecord();

private:
    // The text to store for what the box holds now.
    QString textToStore(const QString &boxText) const;
    // False, after telling the user, when nothing was stored.
    bool store(const QString &table, const QString &newTitle, const QString &newText);

    const QString m_title;  // the record's title when the dialog opened
    const std::optional<MainWindow::RecordAsRead> m_asRead;
    std::optional<QString> m_shownText;  // the box's text as showRecord filled it
};

}  // namespace qv
