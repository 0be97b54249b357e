#include "ui/screenshots/ScreenshotPicker.h"

#include "core/AppState.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowPlacement.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/controls/WindowKeys.h"
#include "ui/options/Language.h"
#include "ui/screenshots/ScreenshotFiles.h"
#include "ui/screenshots/ScreenshotViewer.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

namespace qv {

ScreenshotPicker::ScreenshotPicker(Services &services, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_services(services)
{
    setObjectName(QStringLiteral("frmSelectScreenShot"));
    setWindowTitle(QStringLiteral("Выберите скриншот"));
    setFixedSize(tw(3495), tw(5625));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 238, 224));
    setPalette(pal);

    promptLabel = new QLabel(QStringLiteral("Пожалуйста выберите нужный скриншот."), this);
    promptLabel->setObjectName(QStringLiteral("Label1"));
    promptLabel->setGeometry(tw(120), tw(120), tw(3255), tw(255));

    fileList = new QListWidget(this);
    fileList->setObjectName(QStringLiteral("File1"));
    fileList->setGeometry(tw(120), tw(480), tw(3255), tw(4575));
    QPalette listPal = fileList->palette();
    listPal.setColor(QPalette::Base, QColor(240, 238, 224));
    fileList->setPalette(listPal);
    fileList->installEventFilter(this);
    fileList->setAccessibleName(QStringLiteral("Скриншоты записи"));
    connect(fileList, &QListWidget::itemDoubleClicked, this, [this] { viewSelected(); });

    viewButton = new AnimatedButton(QStringLiteral("Просмотр"), this);
    viewButton->setObjectName(QStringLiteral("VistaButton1"));
    viewButton->setGeometry(tw(120), tw(5160), tw(1095), tw(375));
    connect(viewButton, &AnimatedButton::clicked, this, &ScreenshotPicker::viewSelected);

    deleteButton = new AnimatedButton(QStringLiteral("Удалить"), this);
    deleteButton->setObjectName(QStringLiteral("VistaButton2"));
    deleteButton->setGeometry(tw(1320), tw(5160), tw(1095), tw(375));
    connect(deleteButton, &AnimatedButton::clicked, this, &ScreenshotPicker::deleteSelected);

    closeButton = new AnimatedButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("VistaButton3"));
    closeButton->setGeometry(tw(2520), tw(5160), tw(855), tw(375));
    connect(closeButton, &AnimatedButton::clicked, this, &QDialog::reject);
    // Enter in the list views (a character key, as ever), Escape closes.
    viewButton->setKeyHint({QKeySequence(Qt::Key_Return)});
    bindWindowKeys(deleteButton, {QKeySequence(Qt::Key_Delete)});
    closeButton->setKeyHint({QKeySequence(Qt::Key_Escape)});

    centreOnScreen(this);

    // Load: icon, the list, then the slang texts. No look routine here.
    setProgramIcon(this);
    refresh();
    applyLanguage(this, *m_services.prompter);
}

void ScreenshotPicker::refresh()
{
    fileList->clear();
    fileList->addItems(listScreenshots(app().selectedTitle));
}

QStringList ScreenshotPicker::fileNames() const
{
    QStringList names;
    for (int i = 0; i < fileList->count(); ++i)
        names.append(fileList->item(i)->text());
    return names;
}

void ScreenshotPicker::viewSelected()
{
    const int row = fileList->currentRow();
    if (row < 0 || !fileList->currentItem()->isSelected())
        return;
    app().screenshotPath = screenshotFolder() + fileList->item(row)->text();
    showScreenshotViewer(m_services, this, fileNames(), row);
}

void ScreenshotPicker::deleteSelected()
{
    const int row = fileList->currentRow();
    if (row < 0 || !fileList->currentItem()->isSelected()) {
        m_services.prompter->message(this, QStringLiteral("Пожалуйста выберите что нужно удалить!"),
                                     QStringLiteral("Quirkvale"), MsgIcon::Warning,
                                     MsgButtons::Ok);
        return;
    }
    if (m_services.prompter->message(
            this, QStringLiteral("Вы действительно хотите удалить этот скриншот?"),
            QStringLiteral("Quirkvale"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const QString path = screenshotFolder() + fileList->item(row)->text();
    QFile file(path);
    if (!file.remove()) {
        m_services.prompter->message(this,
                                     QStringLiteral("Не удалось удалить файл ") + path +
                                         QStringLiteral("\n") + file.errorString(),
                                     QStringLiteral("Quirkvale"), MsgIcon::Critical,
                                     MsgButtons::Ok);
    }
    refresh();
}

bool ScreenshotPicker::eventFilter(QObject *watched, QEvent *event)
{
    // Any character key in the list, Enter among them, views the selection;
    // the arrows keep moving it and Esc still closes the picker.
    if (watched == fileList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        const bool character =
            text == QStringLiteral("\r") || (!text.isEmpty() && !text.at(0).isNull() &&
                                              text.at(0).category() != QChar::Other_Control);
        if (character) {
            viewSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qv
