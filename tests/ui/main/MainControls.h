#pragma once

// The main window's controls as a test reaches them: found by their layout
// names, as the language table finds them.

#include "core/Categories.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

namespace qv::test {

struct MainControls {
    explicit MainControls(const MainWindow &main) : window(&main) {}

    const MainWindow *window;

    // A control the window must have; a missing one ends the test run at once.
    template <typename T> T *find(const char *name) const
    {
        T *control = window->findChild<T *>(QString::fromLatin1(name));
        if (!control)
            qFatal("The main window has no %s", name);
        return control;
    }

    QFrame *buttonColumn() const { return find<QFrame>("Frame2"); }
    QLabel *searchLabel() const { return find<QLabel>("Label3"); }
    AnimatedButton *printButton() const { return find<AnimatedButton>("Print_cmd"); }
    AnimatedButton *screenshotButton() const { return find<AnimatedButton>("cmdViewScreen"); }
    AnimatedButton *addButton() const { return find<AnimatedButton>("cmdAddItem"); }
    AnimatedButton *editButton() const { return find<AnimatedButton>("EditButton"); }
    AnimatedButton *deleteButton() const { return find<AnimatedButton>("DeleteButton"); }
    AnimatedButton *compactButton() const { return find<AnimatedButton>("VistaButton3"); }
    AnimatedButton *optionsButton() const { return find<AnimatedButton>("cmdConfig"); }
    AnimatedButton *updateButton() const { return find<AnimatedButton>("cmdUpdate"); }
    AnimatedButton *aboutButton() const { return find<AnimatedButton>("cmdAbout"); }
    QCheckBox *onTopCheck() const { return find<QCheckBox>("chkOnTop"); }
    QLabel *countLabel() const { return find<QLabel>("lblCount"); }

    QLineEdit *searchEdit() const { return find<QLineEdit>("txtSearch"); }
    QListView *titleListView() const { return find<QListView>("List1"); }
    QComboBox *categoryBox() const { return find<QComboBox>("Combo1"); }
    QPlainTextEdit *textEdit() const { return find<QPlainTextEdit>("txtText"); }
    QLabel *runCountLabel() const { return find<QLabel>("Label1"); }
    AnimatedButton *fullLayoutButton() const { return find<AnimatedButton>("FullButton"); }
    QLabel *bannerPicture() const { return find<QLabel>("Picture1"); }
    QLabel *bannerCloseMark() const { return find<QLabel>("Picture2"); }
    // Direct children: the drawn buttons have timers of these names too.
    QTimer *hintDimTimer() const { return directTimer("Timer1"); }
    QTimer *hintShowTimer() const { return directTimer("Timer2"); }

    QMenu *listMenu() const { return find<QMenu>("lstMenu"); }
    QAction *screenshotAction() const { return find<QAction>("mnuScrShot"); }
    QAction *goToSiteAction() const { return find<QAction>("mnuGoToSite"); }
    QAction *editAction() const { return find<QAction>("mnuEditItem"); }
    QAction *deleteAction() const { return find<QAction>("mnuDeleteItem"); }
    QAction *printAction() const { return find<QAction>("mnuPrint"); }
    QAction *saveRecordAction() const { return find<QAction>("mnuSaveItem"); }
    QAction *saveListAction() const { return find<QAction>("mnuSaveList"); }
    QAction *addScreenshotAction() const { return find<QAction>("mnuAddScreenShot"); }
    QAction *findInTextsAction() const { return find<QAction>("mnuFindInTexts"); }
    // The list menu's entry that moves a record into table.
    QAction *moveEntry(const QString &table) const
    {
        return find<QAction>(categoryByTable(table)->moveEntry.toLatin1().constData());
    }

private:
    QTimer *directTimer(const char *name) const
    {
        auto *timer =
            window->findChild<QTimer *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        if (!timer)
            qFatal("The main window has no timer %s", name);
        return timer;
    }
};

}  // namespace qv::test
