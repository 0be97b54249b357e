#pragma once

// Stand-in windows and settings files for the options and language tests.

#include "Fakes.h"
#include "core/CodePage.h"
#include "core/Settings.h"
#include "ui/controls/VistaButton.h"

#include <QCheckBox>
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
    return ReadOption(QString::fromLatin1(key), QStringLiteral("<missing>"));
}

template <typename T>
T *addControl(QWidget *parent, const char *name, const QString &text = QString())
{
    T *control = nullptr;
    if constexpr (std::is_same_v<T, VistaButton>)
        control = new VistaButton(text, parent);
    else if constexpr (std::is_same_v<T, QGroupBox>)
        control = new QGroupBox(text, parent);
    else if constexpr (std::is_same_v<T, QPlainTextEdit>)
        control = new QPlainTextEdit(text, parent);
    else
        control = new T(text, parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// The main window as the options dialog and the language see it: the run
// counter, the banner with its close mark, the record text and the buttons
// with slang captions.
struct MainStandIn {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel *Label1 = nullptr;
    QLabel *Picture1 = nullptr;
    QLabel *Picture2 = nullptr;
    QCheckBox *chkOnTop = nullptr;
    QPlainTextEdit *txtText = nullptr;
    VistaButton *cmdAddItem = nullptr;
    VistaButton *cmdViewScreen = nullptr;
    VistaButton *cmdConfig = nullptr;
    VistaButton *cmdUpdate = nullptr;
    VistaButton *cmdAbout = nullptr;

    MainStandIn()
    {
        QWidget *w = window.get();
        w->setObjectName(QStringLiteral("frmMain"));
        w->setWindowTitle(QStringLiteral("Quirkvale 6.0 alpha"));
        Label1 = addControl<QLabel>(w, "Label1", QStringLiteral("Программа запущена 1й раз"));
        Picture1 = addControl<QLabel>(w, "Picture1");
        Picture2 = addControl<QLabel>(Picture1, "Picture2");
        Picture1->hide();  // the banner starts hidden
        chkOnTop = addControl<QCheckBox>(w, "chkOnTop", QStringLiteral("Поверх окон"));
        txtText = addControl<QPlainTextEdit>(w, "txtText");
        cmdAddItem = addControl<VistaButton>(w, "cmdAddItem", QStringLiteral("Добавить запись"));
        cmdViewScreen = addControl<VistaButton>(w, "cmdViewScreen", QStringLiteral("Скриншот"));
        cmdConfig = addControl<VistaButton>(w, "cmdConfig", QStringLiteral("Конфигурация"));
        cmdUpdate = addControl<VistaButton>(w, "cmdUpdate", QStringLiteral("Обновить базу"));
        cmdAbout = addControl<VistaButton>(w, "cmdAbout", QStringLiteral("О программе..."));
    }
};

}  // namespace qv::test
