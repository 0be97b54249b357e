#pragma once

#include "FakeDownloader.h"
#include "Fakes.h"
#include "../main/MainControls.h"
#include "../main/RecordingWindows.h"
#include "OffscreenWarnings.h"

#include "core/AppState.h"
#include "core/Categories.h"
#include "core/catalogue/Catalogue.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <optional>

namespace qv::test::records {

inline const QString Games = QStringLiteral("Games");
inline const QString Added = QStringLiteral("Запись добавлена!");
inline const QString Updated = QStringLiteral("Запись обновлена!");
inline const QString EmptyFields = QStringLiteral("Поля не могут оставатся пустыми!");
inline const QString Duplicate = QStringLiteral("Такая запись уже существует!");
inline const QString TooLong = QStringLiteral("Название не может быть длиннее 50 символов!");

// The catalogue of programDir as it is now, read as another start would.
inline QStringList dbTitles(const QString &table = Games)
{
    QStringList out;
    const DbResult r = Catalogue(databasePath()).listTitles(table, out);
    return r ? out : QStringList{QStringLiteral("<error: %1>").arg(r.error)};
}

inline QString dbText(const QString &title, const QString &table = Games)
{
    std::optional<QString> text;
    if (!Catalogue(databasePath()).readRecordText(table, title, text))
        return QStringLiteral("<error>");
    return text.value_or(QStringLiteral("<none>"));
}

// Sends text into a box as typed keys; Cyrillic goes as raw key events,
// which QTest::keyClicks cannot send.
inline void type(QWidget *box, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Whatever a check inside a modal dialog found, the dialog must not stay
// open, or its exec() would never return to the test.
inline auto closeModalOnExit()
{
    return qScopeGuard([] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

class RecordDialogFixture : public QObject {
protected:
    std::unique_ptr<TempProgramDir> dir;
    RecordingPrompter prompter;
    RecordingShell shell;
    RecordingLauncher launcher;
    RecordingDownloader downloader;
    Services services;
    RecordingWindows windows;
    std::unique_ptr<MainWindow> main;

    MainControls mainUi() const { return MainControls(*main); }

    void quietRaise() { quietOffscreenRaise(); }
    void loudRaise() { loudOffscreenRaise(); }

    void setUp()
    {
        dir = std::make_unique<test::TempProgramDir>();
        app().categoryTables = categoryTableNames();
        Catalogue &catalogue = dir->catalogue;
        QVERIFY(catalogue.create());
        QVERIFY(catalogue.insertRecord(Games, QStringLiteral("Doom"), QStringLiteral("IDDQD")));
        QVERIFY(catalogue.insertRecord(Games, QStringLiteral("Тетрис"), QStringLiteral("Стрелка вверх")));
        QVERIFY(catalogue.insertRecord(Games, QStringLiteral("O'Neil"), QStringLiteral("Кавычка")));
        QVERIFY(catalogue.insertRecord(QStringLiteral("OS"), QStringLiteral("Quake"), QStringLiteral("~")));

        prompter = {};
        shell = {};
        downloader = {};
        services.catalogue = &catalogue;
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        services.batchDownloader = &downloader;
        startMain();
        prompter.calls.clear();
    }

    void tearDown()
    {
        main.reset();
        dir.reset();
    }

    void startMain()
    {
        main = std::make_unique<MainWindow>(services, windows);
        app().currentTable = Games;
        main->loadCategory();
    }

    void selectInMain(const QString &title)
    {
        QVERIFY(main->selectTitle(title));
        QCOMPARE(main->selectedTitle(), title);
        prompter.calls.clear();
    }

    // Makes every write (and read) of the database file fail until the
    // returned folder is removed: a folder in place of the journal.
    QString breakDatabase()
    {
        const QString journal = databasePath() + QStringLiteral("-journal");
        QDir().mkpath(journal);
        return journal;
    }
};

}  // namespace qv::test::records
