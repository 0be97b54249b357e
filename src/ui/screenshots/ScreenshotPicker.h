#pragma once

#include "core/Services.h"

#include <QDialog>

class QLabel;
class QListWidget;

namespace qv {

class AnimatedButton;

// The picker: the screenshots of selectedTitle, to view or delete one.
class ScreenshotPicker final : public QDialog {
    Q_OBJECT

public:
    explicit ScreenshotPicker(Services &services, QWidget *owner = nullptr);

    QLabel *promptLabel = nullptr;
    QListWidget *fileList = nullptr;  // the file names, without the folder
    AnimatedButton *viewButton = nullptr;  // "Просмотр"
    AnimatedButton *deleteButton = nullptr;  // "Удалить"
    AnimatedButton *closeButton = nullptr;  // "Закрыть"

    // Fills fileList again from the folder.
    void refresh();
    QStringList fileNames() const;
    // Opens the viewer over the picker for the selected file; nothing
    // without a selection.
    void viewSelected();
    void deleteSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Services &m_services;
};

}  // namespace qv
