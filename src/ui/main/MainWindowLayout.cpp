// Building the main window: its controls at their places, the list's context
// menu, the colours and the banner pictures.
#include "ui/main/ClickLabel.h"
#include "ui/main/TitleListModel.h"
#include "ui/main/MainWindow.h"
#include "ui/main/RecordText.h"

#include "core/Categories.h"
#include "platform/WindowHelpers.h"
#include "ui/controls/AnimatedButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTimer>

namespace qv {

namespace {
template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

AnimatedButton *button(QWidget *parent, const QString &name, const QString &caption, QRect rect)
{
    auto *b = named(new AnimatedButton(caption, parent), name);
    b->setButtonFont(classicFont());
    b->setGeometry(rect);
    return b;
}

const QColor Background(240, 238, 224);
}  // namespace

void MainWindow::createControls()
{
    setFont(classicFont());
    buttonColumn = named(new QFrame(this), QStringLiteral("Frame2"));
    buttonColumn->setFrameShape(QFrame::NoFrame);
    buttonColumn->setGeometry(twipsRect(120, 120, 1455, 7815));

    searchLabel = named(new QLabel(QStringLiteral("Поисковая строка:"), buttonColumn), QStringLiteral("Label3"));
    searchLabel->setGeometry(twipsRect(0, 0, 1575, 255));
    printButton = button(buttonColumn, QStringLiteral("Print_cmd"), QStringLiteral("Печать"),
                         twipsRect(0, 320, 1455, 375));
    screenshotButton = button(buttonColumn, QStringLiteral("cmdViewScreen"), QStringLiteral("Скриншот"),
                              twipsRect(0, 800, 1455, 375));
    addButton = button(buttonColumn, QStringLiteral("cmdAddItem"), QStringLiteral("Добавить запись"),
                       twipsRect(0, 1280, 1455, 375));
    editButton = button(buttonColumn, QStringLiteral("EditButton"), QStringLiteral("Редактировать"),
                        twipsRect(0, 1760, 1455, 375));
    deleteButton = button(buttonColumn, QStringLiteral("DeleteButton"), QStringLiteral("Удалить запись"),
                          twipsRect(0, 2240, 1455, 375));
    compactButton = button(buttonColumn, QStringLiteral("VistaButton3"), QStringLiteral("Компактно"),
                           twipsRect(0, 5000, 1455, 375));
    optionsButton = button(buttonColumn, QStringLiteral("cmdConfig"), QStringLiteral("Конфигурация"),
                           twipsRect(0, 5480, 1455, 375));
    updateButton = button(buttonColumn, QStringLiteral("cmdUpdate"), QStringLiteral("Обновить базу"),
                          twipsRect(0, 5960, 1455, 375));
    aboutButton = button(buttonColumn, QStringLiteral("cmdAbout"), QStringLiteral("О программе..."),
                         twipsRect(0, 6440, 1455, 375));
    printButton->setEnabled(false);
    screenshotButton->setEnabled(false);
    editButton->setEnabled(false);
    deleteButton->setEnabled(false);

    onTopCheck = named(new QCheckBox(QStringLiteral("Поверх окон"), buttonColumn), QStringLiteral("chkOnTop"));
    onTopCheck->setGeometry(twipsRect(0, 6920, 1455, 255));
    countLabel = named(new ClickLabel(QStringLiteral("Записей:"), buttonColumn), QStringLiteral("lblCount"));
    countLabel->setGeometry(twipsRect(0, 7400, 1455, 255));

    searchEdit = named(new QLineEdit(this), QStringLiteral("txtSearch"));
    searchEdit->setGeometry(twipsRect(1680, 120, 3855, 285));

    titleListView = named(new QListView(this), QStringLiteral("List1"));
    titleListView->setGeometry(twipsRect(1680, 480, 3855, 7275));
    titleListView->setModel(m_titles);
    titleListView->setUniformItemSizes(true);  // lays out 100,000 titles at once
    titleListView->setSelectionMode(QAbstractItemView::SingleSelection);
    titleListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    titleListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    categoryBox = named(new QComboBox(this), QStringLiteral("Combo1"));
    categoryBox->setGeometry(twipsRect(5640, 120, 2655, 315));
    categoryBox->setEditable(false);
    categoryBox->addItems(sortedDisplayNames());
    categoryBox->setCurrentIndex(-1);

    textEdit = named(new QPlainTextEdit(this), QStringLiteral("txtText"));
    textEdit->setGeometry(twipsRect(5640, 480, 6615, 7275));
    setUpRecordBox(textEdit);

    runCountLabel = named(new QLabel(QStringLiteral("Программа запущена ХЗ раз"), this), QStringLiteral("Label1"));
    runCountLabel->setGeometry(twipsRect(9840, 120, 2415, 255));

    fullLayoutButton = button(this, QStringLiteral("FullButton"), QStringLiteral("Дополнительно"),
                              twipsRect(8400, 120, 1335, 255));
    fullLayoutButton->hide();

    bannerPicture = named(new ClickLabel(this), QStringLiteral("Picture1"));
    bannerPicture->setGeometry(twipsRect(360, 720, 9810, 2490));
    bannerCloseMark = named(new ClickLabel(bannerPicture), QStringLiteral("Picture2"));
    bannerCloseMark->setGeometry(twipsRect(9120, 120, 465, 480));
    bannerPicture->raise();
    bannerPicture->hide();

    hintDimTimer = named(new QTimer(this), QStringLiteral("Timer1"));
    hintDimTimer->setInterval(1000);
    hintShowTimer = named(new QTimer(this), QStringLiteral("Timer2"));
}

void MainWindow::loadBannerPictures()
{
    // The pictures are generated with the other artwork; without them the
    // banner is a plain white box with its close corner.
    const QPixmap banner(QStringLiteral(":/pictures/banner.png"));
    if (!banner.isNull()) {
        bannerPicture->setPixmap(banner);
    } else {
        bannerPicture->setAutoFillBackground(true);
        QPalette p = bannerPicture->palette();
        p.setColor(QPalette::Window, Qt::white);
        bannerPicture->setPalette(p);
        bannerPicture->setFrameShape(QFrame::Box);
    }
    const QPixmap closeMark(QStringLiteral(":/pictures/banner_close.png"));
    if (!closeMark.isNull()) {
        bannerCloseMark->setPixmap(closeMark);
        bannerCloseMark->resize(closeMark.size());  // sized to its image
    } else {
        bannerCloseMark->setText(QStringLiteral("×"));
        bannerCloseMark->setAlignment(Qt::AlignCenter);
    }
}

void MainWindow::createMenu()
{
    listMenu = named(new QMenu(this), QStringLiteral("lstMenu"));
    auto entry = [this](const QString &name, const QString &caption) {
        return named(listMenu->addAction(caption), name);
    };
    screenshotAction = entry(QStringLiteral("mnuScrShot"), QStringLiteral("Просмотр скриншота"));
    goToSiteAction = entry(QStringLiteral("mnuGoToSite"), QStringLiteral("Перейти на сайт"));
    editAction = entry(QStringLiteral("mnuEditItem"), QStringLiteral("Редактировать запись..."));
    deleteAction = entry(QStringLiteral("mnuDeleteItem"), QStringLiteral("Удалить запись"));
    listMenu->addSeparator();
    printAction = entry(QStringLiteral("mnuPrint"), QStringLiteral("Печать"));
    saveRecordAction = entry(QStringLiteral("mnuSaveItem"), QStringLiteral("Сохранить запись..."));
    saveListAction = entry(QStringLiteral("mnuSaveList"), QStringLiteral("Сохранить список..."));
    listMenu->addSeparator();
    addScreenshotAction =
        entry(QStringLiteral("mnuAddScreenShot"), QStringLiteral("Добавить скриншот..."));
    moveMenu = named(new QMenu(QStringLiteral("Перенести в раздел:"), listMenu),
                     QStringLiteral("mnu_move"));
    listMenu->addMenu(moveMenu);
    listMenu->addSeparator();
    findInTextsAction = entry(QStringLiteral("mnuFindInTexts"), QStringLiteral("Найти в текстах..."));
    findInTextsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(findInTextsAction);
    goToSiteAction->setVisible(false);
    screenshotAction->setEnabled(false);

    // In display-name order, as the user sees the categories everywhere.
    for (const QString &display : sortedDisplayNames()) {
        const Category *c = categoryByDisplay(display);
        QAction *move = named(moveMenu->addAction(c->display), c->moveEntry);
        m_moveEntries.insert(c->table, move);
        const QString table = c->table;
        const QString moveName = c->moveName;
        connect(move, &QAction::triggered, this, [this, table, moveName] {
            const QString title = selectedTitle();
            moveRecordTo(textToMove(title), title, table, moveName);
        });
    }
}

void MainWindow::applyColours()
{
    QPalette p = palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, Background);
    setPalette(p);
    setAutoFillBackground(true);

    QPalette hint = searchLabel->palette();
    hint.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Light));
    searchLabel->setPalette(hint);
}

}  // namespace qv
