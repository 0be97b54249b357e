#include "ui/records/RecordDialog.h"

#include "platform/WindowHelpers.h"
#include "platform/WindowPlacement.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/controls/WindowKeys.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordText.h"
#include "ui/options/Language.h"
#include "ui/records/RecordDialogLook.h"
#include "ui/records/RecordInput.h"
#include "ui/records/SiteSubmission.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {

namespace {

// Whatever the layout calls it, the control keeps that name.
template <typename W> W *named(W *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}

void place(QWidget *control, const RecordDialog::Place &p)
{
    control->setGeometry(tw(p.left), tw(p.top), tw(p.width), tw(p.height));
}

AnimatedButton *button(QWidget *parent, const QString &name, const QString &caption,
                       const RecordDialog::Place &p)
{
    auto *b = named(new AnimatedButton(caption, parent), name);
    b->setButtonFont(classicFont());
    place(b, p);
    return b;
}

// A fixed tool window of the form's client size, centred on the screen, in
// the dialogs' paper colour.
void setUpFrame(QDialog *dialog, int widthTwips, int heightTwips)
{
    dialog->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(tw(widthTwips), tw(heightTwips));
    // The layouts were made for this small dialog font; larger captions would
    // be cut off by their boxes.
    dialog->setFont(classicFont());

    // The paper colour is also the background of the text boxes and check box.
    const QColor paper(240, 238, 224);
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, paper);
    palette.setColor(QPalette::Base, paper);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);

    centreOnScreen(dialog);
}

}  // namespace

RecordDialog::RecordDialog(Services &services, MainWindow &main, const Form &form)
    : QDialog(&main), m_services(services), m_main(main)
{
    buildForm(form);
    connect(cancelButton, &AnimatedButton::clicked, this, &QDialog::reject);
    // Escape is the dialog's own and does what "Отмена" does.
    cancelButton->setKeyHint({QKeySequence(Qt::Key_Escape)});
    bindWindowKeys(confirmButton, ctrlEnter());

    setProgramIcon(this);
    applyLook(this, m_services.prompter);
    applyLanguage(this, *m_services.prompter);
}

void RecordDialog::buildForm(const Form &form)
{
    setObjectName(form.windowName);
    setWindowTitle(form.caption);
    setUpFrame(this, form.width, form.height);

    // Made in tab order.
    titleLabel = named(new QLabel(QStringLiteral("Название:"), this), QStringLiteral("Label1"));
    place(titleLabel, {120, 0, 3375, 255});
    titleEdit = named(new QLineEdit(this), form.titleEdit.name);
    place(titleEdit, form.titleEdit.place);
    if (form.textLabel) {
        textLabel = named(new QLabel(QStringLiteral("Данные:"), this), QStringLiteral("Label2"));
        place(textLabel, *form.textLabel);
    }
    // The boxes are named by their labels, whatever language these speak.
    titleLabel->setBuddy(titleEdit);
    picture = named(new QLabel(this), QStringLiteral("Image1"));
    picture->setPixmap(form.pictureImage);
    place(picture, form.picture);

    sendToSite = named(new QCheckBox(form.sendCaption, this), QStringLiteral("Check1"));
    place(sendToSite, form.sendToSite);
    // A wider face than the layout's must not cut the caption off.
    if (sendToSite->sizeHint().width() > sendToSite->width())
        sendToSite->resize(sendToSite->sizeHint().width(), sendToSite->height());

    textEdit = named(new QPlainTextEdit(this), QStringLiteral("txtText"));
    setUpRecordBox(textEdit);
    place(textEdit, form.textEdit);
    if (textLabel)
        textLabel->setBuddy(textEdit);
    else
        textEdit->setAccessibleName(QStringLiteral("Текст записи"));

    cancelButton = button(this, form.cancel.name, QStringLiteral("Отмена"), form.cancel.place);
    confirmButton = button(this, form.confirm.name, form.confirmCaption, form.confirm.place);
}

std::optional<RecordDialog::Input> RecordDialog::takeInput()
{
    const QString title = removeLineBreaks(titleEdit->text());
    titleEdit->setText(title);
    Input input{title, recordText(textEdit)};
    if (input.text.isEmpty() || input.title.isEmpty()) {
        refuse(*m_services.prompter, this, EmptyFieldsText);
        return std::nullopt;
    }
    return input;
}

void RecordDialog::sendWhenTicked(const QString &forumPage, const Input &input,
                                  const QString &table, const QString &action)
{
    if (!sendToSite->isChecked())
        return;
    shellOpen(*m_services.shell, forumPage, 2, this);
    m_submission.send(*m_services.batchDownloader, {titleEdit, textEdit, sendToSite, confirmButton},
                      input.title, table, input.text, action);
}

void RecordDialog::reject()
{
    // The record is stored; a close while it is sent to the site ends the
    // sending, and the dialog closes as soon as that has returned.
    if (m_submission.holdClose())
        return;
    QDialog::reject();
}

}  // namespace qv
