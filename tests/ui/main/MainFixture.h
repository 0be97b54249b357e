#pragma once

// A main window over a temporary programDir with its own database, recording
// fakes for the outside world and recording stand-ins for the other windows.

#include "Fakes.h"
#include "MainControls.h"
#include "RecordingWindows.h"
#include "../controls/FakeDialogs.h"

#include "core/AppState.h"
#include "core/Settings.h"
#include "ui/controls/CommonDialog.h"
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

struct MainFixture {
    TempProgramDir dir;
    RecordingPrompter prompter;
    RecordingShell shell;
    RecordingLauncher launcher;
    RecordingDialogs dialogs;  // the save and print dialogs answer Cancel
    Services services;
    RecordingWindows windows;
    std::unique_ptr<MainWindow> main;

    explicit MainFixture(bool createDatabase = true)
    {
        app().versionShort = versionShort();
        app().versionFull = versionFull();
        if (createDatabase)
            dir.catalogue.create();
        services.catalogue = &dir.catalogue;
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        services.dialogs = &dialogs;
        resetCommonDialog();
    }
    ~MainFixture()
    {
        main.reset();
        resetCommonDialog();
    }

    void add(const QString &title, const QString &text = QString(),
             const QString &table = QStringLiteral("Programs"))
    {
        QVERIFY(dir.catalogue.insertRecord(table, title,
                                           text.isNull() ? title + QStringLiteral(" text") : text));
    }

    MainWindow &load()
    {
        main = std::make_unique<MainWindow>(services, windows);
        main->load();
        return *main;
    }

    MainControls ui() const { return MainControls(*main); }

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
