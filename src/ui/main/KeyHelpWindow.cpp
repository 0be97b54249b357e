#include "ui/main/KeyHelpWindow.h"

#include "core/catalogue/Catalogue.h"
#include "platform/WindowHelpers.h"
#include "platform/WindowPlacement.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/controls/WindowKeys.h"

#include <QDir>
#include <QPlainTextEdit>

namespace qv {

namespace {
const QString Dash = QStringLiteral(" — ");
}  // namespace

KeyHelpWindow::KeyHelpWindow(Services &services, const QList<MainWindow::KeyHelpLine> &mainKeys,
                             QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmKeyHelp"));
    setWindowTitle(QStringLiteral("Клавиши Quirkvale"));
    setFixedSize(tw(7440), tw(7200));
    setFont(classicFont());
    QPalette paper = palette();
    paper.setColor(QPalette::Window, QColor(240, 238, 224));
    paper.setColor(QPalette::Base, QColor(240, 238, 224));
    setPalette(paper);
    setAutoFillBackground(true);

    textBox = new QPlainTextEdit(this);
    textBox->setObjectName(QStringLiteral("txtKeys"));
    textBox->setAccessibleName(QStringLiteral("Клавиши и файл каталога"));
    textBox->setReadOnly(true);
    // Read only, yet the arrows move through it for those who listen to it.
    textBox->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    textBox->setTabChangesFocus(true);
    textBox->setGeometry(twipsRect(120, 120, 7200, 6420));
    textBox->setPlainText(helpText(mainKeys, services.catalogue->path()));

    closeButton = new AnimatedButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    closeButton->setButtonFont(classicFont());
    closeButton->setGeometry(twipsRect(6000, 6660, 1320, 375));
    closeButton->setKeyHint({QKeySequence(Qt::Key_Escape)});  // the dialog's own Escape
    connect(closeButton, &AnimatedButton::clicked, this, &QDialog::reject);

    setProgramIcon(this);
    applyLook(this, services.prompter);
    centreOnScreen(this);
    textBox->setFocus(Qt::OtherFocusReason);
}

QString KeyHelpWindow::helpText(const QList<MainWindow::KeyHelpLine> &mainKeys,
                                const QString &cataloguePath)
{
    QStringList lines{QStringLiteral("Клавиши главного окна:")};
    for (const MainWindow::KeyHelpLine &line : mainKeys)
        lines.append(line.keys + Dash + line.what);
    lines << QString() << QStringLiteral("В окнах программы:")
          << keyNames(ctrlEnter()) + Dash +
                 QStringLiteral("главная кнопка окна: добавить, сохранить, обновить базу")
          << keyNames(ctrlShiftEnter()) + Dash +
                 QStringLiteral("проверить новую версию программы (в окне обновления)")
          << keyName(QKeySequence(Qt::Key_Delete)) + Dash +
                 QStringLiteral("удалить скриншот (в окне выбора скриншота)")
          << keyName(QKeySequence(Qt::Key_Tab)) + Dash + QStringLiteral("к следующему полю")
          << keyName(QKeySequence(Qt::Key_Escape)) + Dash + QStringLiteral("закрыть окно")
          << QString() << QStringLiteral("Каталог записей лежит в файле:")
          << QDir::toNativeSeparators(cataloguePath);
    return lines.join(u'\n');
}

}  // namespace qv
