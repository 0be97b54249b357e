#pragma once

#include "core/Services.h"
#include "ui/records/SiteSubmission.h"

#include <QDialog>
#include <QPixmap>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

class AnimatedButton;
class MainWindow;

// The form the add and edit dialogs share: the title box under its label, a
// picture, the box that sends the record to the site, the record text and
// the cancel and confirm buttons. The two differ in names, places and
// captions (Form) and in what confirming does. Every control's objectName is
// its name in the original layout, which the language table looks up.
class RecordDialog : public QDialog {
    Q_OBJECT

public:
    QLabel *titleLabel = nullptr;
    QLineEdit *titleEdit = nullptr;
    QLabel *textLabel = nullptr;  // only where the form has one
    QLabel *picture = nullptr;
    QCheckBox *sendToSite = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    AnimatedButton *cancelButton = nullptr;
    AnimatedButton *confirmButton = nullptr;

    struct Place {
        int left, top, width, height;  // twips
    };
    struct NamedPlace {
        QString name;
        Place place;
    };
    struct Form {
        QString windowName;
        QString caption;
        int width, height;  // client area, twips
        NamedPlace titleEdit;
        std::optional<Place> textLabel;
        Place picture;
        QPixmap pictureImage;
        QString sendCaption;
        Place sendToSite;
        Place textEdit;
        NamedPlace cancel;
        NamedPlace confirm;
        QString confirmCaption;
    };

protected:
    // Builds the form and runs the load: icon, window look, language.
    RecordDialog(Services &services, MainWindow &main, const Form &form);

    // What the user typed, the title made one line (and shown so in its
    // box); nothing, after telling the user, when either field is empty.
    struct Input {
        QString title;
        QString text;
    };
    std::optional<Input> takeInput();
    // When the box is ticked: the forum page in the browser and the record
    // to the project site, as action ("Add" or "Update").
    void sendWhenTicked(const QString &forumPage, const Input &input, const QString &table,
                        const QString &action);

    void reject() override;

    Services &m_services;
    MainWindow &m_main;

private:
    void buildForm(const Form &form);

    DialogSubmission m_submission;
};

}  // namespace qv
