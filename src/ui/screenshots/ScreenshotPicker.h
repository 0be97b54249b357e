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

    QLabel *Label1 = nullptr;
    QListWidget *File1 = nullptr;  // the file names, without the folder
    AnimatedButton *VistaButton1 = nullptr;  // "Просмотр"
    AnimatedButton *VistaButton2 = nullptr;  // "Удалить"
    AnimatedButton *VistaButton3 = nullptr;  // "Закрыть"

    // Fills File1 again from the folder.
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
