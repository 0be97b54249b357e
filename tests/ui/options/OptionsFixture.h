#pragma once

// Stand-in windows and settings files for the options and language tests.

#include "Fakes.h"
#include "../main/MainControls.h"
#include "../main/RecordingWindows.h"
#include "core/CodePage.h"
#include "core/Settings.h"
#include "core/Categories.h"
#include "core/catalogue/Catalogue.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <utility>

namespace qv::test {

using KeyValues = std::initializer_list<std::pair<QString, QString>>;

// A settings file with one section, in the program's code page with CR LF.
inline QByteArray iniBytes(const QString &section, KeyValues values)
{
    QString text = u'[' + section + QStringLiteral("]\r\n");
    for (const auto &[key, value] : values)
        text += key + u'=' + value + QStringLiteral("\r\n");
    return toAnsi(text);
}

inline void writeOptions(const TempProgramDir &dir, KeyValues values)
{
    dir.write(QStringLiteral("Options.ini"), iniBytes(QStringLiteral("Main"), values));
}

inline QString option(const char *key)
{
    // A marker default tells a missing key from an empty one.
    return readOption(QString::fromLatin1(key), QStringLiteral("<missing>"));
}

template <typename T>
T *addControl(QWidget *parent, const char *name, const QString &text = QString())
{
    T *control = nullptr;
    if constexpr (std::is_same_v<T, AnimatedButton>)
        control = new AnimatedButton(text, parent);
    else if constexpr (std::is_same_v<T, QGroupBox>)
        control = new QGroupBox(text, parent);
    else if constexpr (std::is_same_v<T, QPlainTextEdit>)
        control = new QPlainTextEdit(text, parent);
    else
        control = new T(text, parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The program's main window, loaded over an empty catalogue unless asked
// not to, with its own recording prompter.
struct LoadedMainWindow {
    RecordingPrompter prompter;
    Catalogue catalogue{databasePath()};
    Services services;
    RecordingWindows windows;
    std::unique_ptr<MainWindow> form;
    MainWindow *window = nullptr;
    QLabel *runCountLabel = nullptr;
    QLabel *bannerPicture = nullptr;
    QLabel *bannerCloseMark = nullptr;
    QCheckBox *onTopCheck = nullptr;
    QPlainTextEdit *textEdit = nullptr;
    AnimatedButton *addButton = nullptr;
    AnimatedButton *optionsButton = nullptr;
    AnimatedButton *updateButton = nullptr;
    AnimatedButton *aboutButton = nullptr;

    explicit LoadedMainWindow(bool loaded = true)
    {
        services.catalogue = &catalogue;
        services.prompter = &prompter;
        app().categoryTables = categoryTableNames();
        if (!QFile::exists(catalogue.path()))
            catalogue.create();
        form = std::make_unique<MainWindow>(services, windows);
        window = form.get();
        const MainControls ui(*form);
        runCountLabel = ui.runCountLabel();
        bannerPicture = ui.bannerPicture();
        bannerCloseMark = ui.bannerCloseMark();
        onTopCheck = ui.onTopCheck();
        textEdit = ui.textEdit();
        addButton = ui.addButton();
        optionsButton = ui.optionsButton();
        updateButton = ui.updateButton();
        aboutButton = ui.aboutButton();
        if (loaded)
            form->load();
    }
};

}  // namespace qv::test
