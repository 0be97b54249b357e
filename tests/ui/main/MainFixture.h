#pragma once

// A main window over a temporary programDir with its own database, recording
// fakes for the outside world and recording stand-ins for the other windows.

#include "Fakes.h"

#include "core/AppState.h"
#include "core/Settings.h"
#include "platform/WindowRegistry.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/MainWindow.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListView>
#include <QTest>

#include <functional>
#include <memory>

namespace qv::test {

inline const QStringList &openableWindows()
{
    static const QStringList names = {
        QStringLiteral("frmAddNewField"), QStringLiteral("frmEditItem"),
        QStringLiteral("frmOptions"),     QStringLiteral("frmUpdate"),
        QStringLiteral("frmAbout"),       QStringLiteral("frmLogo2"),
        QStringLiteral("Form1"),          QStringLiteral("ShowScreenshots"),
        QStringLiteral("ListDoubleClick"), QStringLiteral("AddScreenshot"),
        QStringLiteral("PrintRecord"),    QStringLiteral("SaveRecord"),
        QStringLiteral("SaveList")};
    return names;
}

struct MainFixture {
    TempProgramDir dir;
    RecordingPrompter prompter;
    RecordingShell shell;
    RecordingLauncher launcher;
    Services services;
    QStringList opened;  // windows asked for, in order
    // Runs when a window is asked for, e.g. to look at the main window then.
    std::function<void(const QString &)> onOpen;
    std::unique_ptr<MainWindow> main;

    explicit MainFixture(bool createDatabase = true)
    {
        app().versionShort = QStringLiteral("6.0");
        app().versionFull = QStringLiteral("6.0.670");
        if (createDatabase)
            dir.catalogue.create();
        services.catalogue = &dir.catalogue;
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        clearWindows();
        for (const QString &name : openableWindows())
            registerWindow(name, [this, name](QWidget *) {
                opened.append(name);
                if (onOpen)
                    onOpen(name);
            });
    }
    ~MainFixture()
    {
        main.reset();
        clearWindows();
    }

    void add(const QString &title, const QString &text = QString(),
             const QString &table = QStringLiteral("Programs"))
    {
        QVERIFY(dir.catalogue.insertRecord(table, title,
                                           text.isNull() ? title + QStringLiteral(" text") : text));
    }

    MainWindow &load()
    {
        main = std::make_unique<MainWindow>(services);
        main->load();
        return *main;
    }

    // Runs one SQL statement on the database behind the program's back.
    static void sql(const char *statement)
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
    }

    QStringList stored(const QString &table = QStringLiteral("Programs")) const
    {
        QStringList titles;
        dir.catalogue.listTitles(table, titles);
        return titles;
    }

    QString storedText(const QString &title, const QString &table = QStringLiteral("Programs")) const
    {
        std::optional<QString> text;
        dir.catalogue.readRecordText(table, title, text);
        return text.value_or(QStringLiteral("<none>"));
    }
};

// Types text one character at a time as key presses; QTest::keyClicks cannot
// send Cyrillic letters.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

inline void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
}

}  // namespace qv::test
