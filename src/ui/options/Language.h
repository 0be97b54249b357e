#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;

namespace qv {

class Prompter;

// Checks and repairs the option Lang and, in the slang language, sets the
// texts of the windows of the language table that exist (window is included
// even before it is shown) from Language.ini. Windows are matched by their
// objectName and their controls by the controls' objectNames. Every window
// with slang texts calls it last in its load; the options dialog calls it
// when the language is chosen.
void applyLanguage(QWidget *window, Prompter &prompter);

inline const QString LangRussian = QStringLiteral("Русский");
inline const QString LangSlang = QStringLiteral("тюлькин");

// One text of the slang language: the key in Language.ini, the window and
// control (empty for the window's caption) it goes to, and how it is set.
struct LanguageKey {
    enum class Target {
        WindowCaption,  // the window's title
        Caption,        // the control's caption (AnimatedButton Caption, label, check box, frame)
        TextIfEmpty,    // the control's text, only while it is empty
    };
    QString key;
    QString window;
    QString control;
    Target target = Target::Caption;
};

// The keys in the order they are applied.
const QList<LanguageKey> &languageTable();

// The descendant of root named name that lies nearest to root (breadth first),
// so a control of a window wins over a like-named part inside another control.
QObject *findNamed(const QObject *root, const QString &name);

}  // namespace qv
