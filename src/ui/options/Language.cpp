#include "ui/options/Language.h"

#include "core/Services.h"
#include "core/Settings.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QVariant>
#include <QWidget>

namespace qv {

namespace {

using Target = LanguageKey::Target;

struct Row {
    const char *key;
    const char *window;
    const char *control;
    Target target;
};

// Order matters only for the main window's caption and record text, which the
// window itself may overwrite between calls.
constexpr Row kRows[] = {
    {"Welcome", "frmMain", "txtText", Target::TextIfEmpty},
    {"Caption", "frmMain", "", Target::WindowCaption},
    {"AddItem", "frmMain", "cmdAddItem", Target::Caption},
    {"ViewScreen", "frmMain", "cmdViewScreen", Target::Caption},
    {"Config", "frmMain", "cmdConfig", Target::Caption},
    {"Update", "frmMain", "cmdUpdate", Target::Caption},
    {"About", "frmMain", "cmdAbout", Target::Caption},
    {"Caption_f1", "Form1", "", Target::WindowCaption},
    {"Exit_f1", "Form1", "Command1", Target::Caption},
    {"Open_f1", "Form1", "Command3", Target::Caption},
    {"Close_f1", "Form1", "Command2", Target::Caption},
    {"Clear_f1", "Form1", "Command4", Target::Caption},
    {"Label_f1", "Form1", "Label1", Target::Caption},
    {"Caption_About", "frmAbout", "", Target::WindowCaption},
    {"Program_version_About", "frmAbout", "lblVersion", Target::Caption},
    {"Author_About", "frmAbout", "lblAuthor", Target::Caption},
    {"Programmers_About", "frmAbout", "lblProgrammists", Target::Caption},
    {"Reklama_About", "frmAbout", "lblReklama", Target::Caption},
    {"Add_egg_About", "frmAbout", "lblSendEgg", Target::Caption},
    {"Compile_About", "frmAbout", "bd", Target::Caption},
    {"Team_About", "frmAbout", "VistaButton1", Target::Caption},
    {"Frame1_About", "frmAbout", "Frame1", Target::Caption},
    {"Caption_AddNewField", "frmAddNewField", "", Target::WindowCaption},
    {"AddNewField_Name", "frmAddNewField", "Label1", Target::Caption},
    {"AddNewField_Data", "frmAddNewField", "Label2", Target::Caption},
    {"AddNewField_Add", "frmAddNewField", "cmdAdd", Target::Caption},
    {"AddNewField_Cancel", "frmAddNewField", "cmdCancel", Target::Caption},
    {"Caption_EditItem", "frmEditItem", "", Target::WindowCaption},
    {"EditItem_Name", "frmEditItem", "Label1", Target::Caption},
    {"EditItem_Save", "frmEditItem", "VistaButton1", Target::Caption},
    {"EditItem_Cancel", "frmEditItem", "VistaButton2", Target::Caption},
    {"Caption_frmOptions", "frmOptions", "", Target::WindowCaption},
    {"frmOptions_Transparent", "frmOptions", "Label1", Target::Caption},
    {"frmOptions_Language", "frmOptions", "Label2", Target::Caption},
    {"frmOptions_Count_Show", "frmOptions", "chkRunsCount", Target::Caption},
    {"frmOptions_Splash", "frmOptions", "chkSplash", Target::Caption},
    {"frmOptions_Ontop", "frmOptions", "chkOnTop", Target::Caption},
    {"frmOptions_Taskkill", "frmOptions", "Taskkill_c", Target::Caption},
    {"Caption_frmSelectScreenShot", "frmSelectScreenShot", "", Target::WindowCaption},
    {"frmSelectScreenShot_ChooseSCR", "frmSelectScreenShot", "Label1", Target::Caption},
    {"frmSelectScreenShot_Show", "frmSelectScreenShot", "VistaButton1", Target::Caption},
    {"frmSelectScreenShot_Delete", "frmSelectScreenShot", "VistaButton2", Target::Caption},
    {"Caption_frmUpdate", "frmUpdate", "", Target::WindowCaption},
    {"frmUpdate_Greet", "frmUpdate", "stat", Target::Caption},
    {"frmUpdate_Download", "frmUpdate", "cmdUpdBase", Target::Caption},
    {"frmUpdate_Program", "frmUpdate", "cmdUpdProgram", Target::Caption},
};

// The property that carries a control's caption or text, whatever its class:
// the animated button's caption, a label's or check box's text, a frame's title,
// a text box's plain text.
const char *textProperty(const QObject *control, Target target)
{
    static const char *const captionOrder[] = {"caption", "text", "title"};
    static const char *const textOrder[] = {"plainText", "text"};
    const QMetaObject *meta = control->metaObject();
    if (target == Target::TextIfEmpty) {
        for (const char *name : textOrder)
            if (meta->indexOfProperty(name) >= 0)
                return name;
        return nullptr;
    }
    for (const char *name : captionOrder)
        if (meta->indexOfProperty(name) >= 0)
            return name;
    return nullptr;
}

void applyRow(QWidget *window, const LanguageKey &row, const QString &value)
{
    if (row.target == Target::WindowCaption) {
        window->setWindowTitle(value);
        return;
    }
    QObject *control = findNamed(window, row.control);
    if (!control)
        return;
    const char *property = textProperty(control, row.target);
    if (!property)
        return;
    if (row.target == Target::TextIfEmpty && !control->property(property).toString().isEmpty())
        return;
    control->setProperty(property, value);
}

void message(QWidget *window, Prompter &prompter, const QString &text)
{
    prompter.message(window, text, QStringLiteral("Quirkvale"), MsgIcon::None, MsgButtons::Ok);
}

}  // namespace

const QList<LanguageKey> &languageTable()
{
    static const QList<LanguageKey> table = [] {
        QList<LanguageKey> out;
        for (const Row &r : kRows)
            out.append({QString::fromLatin1(r.key), QString::fromLatin1(r.window),
                        QString::fromLatin1(r.control), r.target});
        return out;
    }();
    return table;
}

QObject *findNamed(const QObject *root, const QString &name)
{
    if (!root || name.isEmpty())
        return nullptr;
    QQueue<const QObject *> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        for (QObject *child : queue.dequeue()->children()) {
            if (child->objectName() == name)
                return child;
            queue.enqueue(child);
        }
    }
    return nullptr;
}

void applyLanguage(QWidget *window, Prompter &prompter)
{
    const QString key = QStringLiteral("Lang");
    const QString lang = readOption(key, QString());
    if (!lang.isEmpty() && lang != LangRussian && lang != LangSlang) {
        message(window, prompter, QStringLiteral("Invalid language. Trying to correct error."));
        writeOptionOrWarn(key, LangRussian);
    }

    const QString chosen = readOption(key, QString());
    if (chosen.isEmpty() || chosen == LangRussian)
        return;  // the windows keep whatever texts they have

    if (readLanguageString(QStringLiteral("Caption"), QString()).isEmpty()) {
        message(window, prompter, QStringLiteral("Language not found. Trying to correct error."));
        writeOptionOrWarn(key, LangRussian);
        return;
    }
    if (readOption(key, QString()) != LangSlang)
        return;

    // Only windows that exist take the texts; a window created later gets them
    // from its own call at the end of its load. Windows are held weakly since a
    // text change may run code that closes one.
    QList<QPointer<QWidget>> windows;
    if (window)
        windows.append(window);
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget *w : topLevels)
        if (w != window)
            windows.append(w);

    for (const LanguageKey &row : languageTable()) {
        bool wanted = false;
        for (const QPointer<QWidget> &w : std::as_const(windows))
            wanted = wanted || (w && w->objectName() == row.window);
        if (!wanted)
            continue;
        // Read anew for every row: the file is never cached.
        const QString value = readLanguageString(row.key, QString());
        for (const QPointer<QWidget> &w : std::as_const(windows))
            if (w && w->objectName() == row.window)
                applyRow(w, row, value);
    }
}

}  // namespace qv
