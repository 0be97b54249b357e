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
    m_buttonColumn = named(new QFrame(this), QStringLiteral("Frame2"));
    m_buttonColumn->setFrameShape(QFrame::NoFrame);
    m_buttonColumn->setGeometry(twipsRect(120, 120, 1455, 7815));

    m_searchLabel = named(new QLabel(QStringLiteral("Поисковая строка:"), m_buttonColumn),
                          QStringLiteral("Label3"));
    m_searchLabel->setGeometry(twipsRect(0, 0, 1575, 255));
    m_printButton = button(m_buttonColumn, QStringLiteral("Print_cmd"),
                           QStringLiteral("Печать"), twipsRect(0, 320, 1455, 375));
    m_screenshotButton = button(m_buttonColumn, QStringLiteral("cmdViewScreen"),
                                QStringLiteral("Скриншот"), twipsRect(0, 800, 1455, 375));
    m_addButton = button(m_buttonColumn, QStringLiteral("cmdAddItem"),
                         QStringLiteral("Добавить запись"), twipsRect(0, 1280, 1455, 375));
    m_editButton = button(m_buttonColumn, QStringLiteral("EditButton"),
                          QStringLiteral("Редактировать"), twipsRect(0, 1760, 1455, 375));
    m_deleteButton = button(m_buttonColumn, QStringLiteral("DeleteButton"),
                            QStringLiteral("Удалить запись"), twipsRect(0, 2240, 1455, 375));
    m_compactButton = button(m_buttonColumn, QStringLiteral("VistaButton3"),
                             QStringLiteral("Компактно"), twipsRect(0, 5000, 1455, 375));
    m_optionsButton = button(m_buttonColumn, QStringLiteral("cmdConfig"),
                             QStringLiteral("Конфигурация"), twipsRect(0, 5480, 1455, 375));
    m_updateButton = button(m_buttonColumn, QStringLiteral("cmdUpdate"),
                            QStringLiteral("Обновить базу"), twipsRect(0, 5960, 1455, 375));
    m_aboutButton = button(m_buttonColumn, QStringLiteral("cmdAbout"),
                           QStringLiteral("О программе..."), twipsRect(0, 6440, 1455, 375));
    m_printButton->setEnabled(false);
    m_screenshotButton->setEnabled(false);
    m_editButton->setEnabled(false);
    m_deleteButton->setEnabled(false);

    m_onTopCheck = named(new QCheckBox(QStringLiteral("Поверх окон"), m_buttonColumn),
                         QStringLiteral("chkOnTop"));
    m_onTopCheck->setGeometry(twipsRect(0, 6920, 1455, 255));
    m_countLabel = named(new ClickLabel(QStringLiteral("Записей:"), m_buttonColumn),
                         QStringLiteral("lblCount"));
    m_countLabel->setGeometry(twipsRect(0, 7400, 1455, 255));

    m_searchEdit = named(new QLineEdit(this), QStringLiteral("txtSearch"));
    m_searchEdit->setGeometry(twipsRect(1680, 120, 3855, 285));

    m_titleListView = named(new QListView(this), QStringLiteral("List1"));
    m_titleListView->setGeometry(twipsRect(1680, 480, 3855, 7275));
    m_titleListView->setModel(m_titles);
    m_titleListView->setUniformItemSizes(true);  // lays out 100,000 titles at once
    m_titleListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_titleListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_titleListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_categoryBox = named(new QComboBox(this), QStringLiteral("Combo1"));
    m_categoryBox->setGeometry(twipsRect(5640, 120, 2655, 315));
    m_categoryBox->setEditable(false);
    m_categoryBox->addItems(sortedDisplayNames());
    m_categoryBox->setCurrentIndex(-1);

    m_textEdit = named(new QPlainTextEdit(this), QStringLiteral("txtText"));
    m_textEdit->setGeometry(twipsRect(5640, 480, 6615, 7275));
    setUpRecordBox(m_textEdit);

    m_runCountLabel = named(new QLabel(QStringLiteral("Программа запущена ХЗ раз"), this),
                            QStringLiteral("Label1"));
    m_runCountLabel->setGeometry(twipsRect(9840, 120, 2415, 255));

    m_fullLayoutButton = button(this, QStringLiteral("FullButton"), QStringLiteral("Дополнительно"),
                              twipsRect(8400, 120, 1335, 255));
    m_fullLayoutButton->hide();

    m_bannerPicture = named(new ClickLabel(this), QStringLiteral("Picture1"));
    m_bannerPicture->setGeometry(twipsRect(360, 720, 9810, 2490));
    m_bannerCloseMark = named(new ClickLabel(m_bannerPicture), QStringLiteral("Picture2"));
    m_bannerCloseMark->setGeometry(twipsRect(9120, 120, 465, 480));
    m_bannerPicture->raise();
    m_bannerPicture->hide();

    m_hintDimTimer = named(new QTimer(this), QStringLiteral("Timer1"));
    m_hintDimTimer->setInterval(1000);
    m_hintShowTimer = named(new QTimer(this), QStringLiteral("Timer2"));
}

void MainWindow::nameControls()
{
    // What a screen reader says for the boxes that have no label of their
    // own beside them; the search label sits in the left column, which the
    // compact layout hides.
    m_searchEdit->setAccessibleName(QStringLiteral("Поисковая строка"));
    m_titleListView->setAccessibleName(QStringLiteral("Список записей"));
    m_textEdit->setAccessibleName(QStringLiteral("Текст записи"));
    // A combo box is named by the label tied to it (on Linux its own name
    // is its value); this one has no place on the screen.
    m_categoryLabel = named(new QLabel(QStringLiteral("Раздел:"), this), QStringLiteral("lblCategory"));
    m_categoryLabel->setBuddy(m_categoryBox);
    m_categoryLabel->hide();
    m_bannerPicture->setAccessibleName(QStringLiteral("Реклама сайтов-партнёров"));
    m_bannerCloseMark->setAccessibleName(QStringLiteral("Убрать рекламу"));

    // Tab goes through the columns from left to right; the search box has the
    // focus when the window opens.
    setTabOrder(m_onTopCheck, m_searchEdit);
    setTabOrder(m_searchEdit, m_titleListView);
    setTabOrder(m_titleListView, m_categoryBox);
    setTabOrder(m_categoryBox, m_textEdit);
    m_searchEdit->setFocus(Qt::OtherFocusReason);
}

void MainWindow::loadBannerPictures()
{
    // The pictures are generated with the other artwork; without them the
    // banner is a plain white box with its close corner.
    const QPixmap banner(QStringLiteral(":/pictures/banner.png"));
    if (!banner.isNull()) {
        m_bannerPicture->setPixmap(banner);
    } else {
        m_bannerPicture->setAutoFillBackground(true);
        QPalette p = m_bannerPicture->palette();
        p.setColor(QPalette::Window, Qt::white);
        m_bannerPicture->setPalette(p);
        m_bannerPicture->setFrameShape(QFrame::Box);
    }
    const QPixmap closeMark(QStringLiteral(":/pictures/banner_close.png"));
    if (!closeMark.isNull()) {
        m_bannerCloseMark->setPixmap(closeMark);
        m_bannerCloseMark->resize(closeMark.size());  // sized to its image
    } else {
        m_bannerCloseMark->setText(QStringLiteral("×"));
        m_bannerCloseMark->setAlignment(Qt::AlignCenter);
    }
}

void MainWindow::createMenu()
{
    m_listMenu = named(new QMenu(this), QStringLiteral("lstMenu"));
    auto entry = [this](const QString &name, const QString &caption) {
        return named(m_listMenu->addAction(caption), name);
    };
    m_screenshotAction = entry(QStringLiteral("mnuScrShot"), QStringLiteral("Просмотр скриншота"));
    m_goToSiteAction = entry(QStringLiteral("mnuGoToSite"), QStringLiteral("Перейти на сайт"));
    m_editAction = entry(QStringLiteral("mnuEditItem"), QStringLiteral("Редактировать запись..."));
    m_deleteAction = entry(QStringLiteral("mnuDeleteItem"), QStringLiteral("Удалить запись"));
    m_listMenu->addSeparator();
    m_printAction = entry(QStringLiteral("mnuPrint"), QStringLiteral("Печать"));
    m_saveRecordAction = entry(QStringLiteral("mnuSaveItem"), QStringLiteral("Сохранить запись..."));
    m_saveListAction = entry(QStringLiteral("mnuSaveList"), QStringLiteral("Сохранить список..."));
    m_listMenu->addSeparator();
    m_addScreenshotAction =
        entry(QStringLiteral("mnuAddScreenShot"), QStringLiteral("Добавить скриншот..."));
    m_moveMenu = named(new QMenu(QStringLiteral("Перенести в раздел:"), m_listMenu),
                     QStringLiteral("mnu_move"));
    m_listMenu->addMenu(m_moveMenu);
    m_listMenu->addSeparator();
    m_findInTextsAction = entry(QStringLiteral("mnuFindInTexts"), QStringLiteral("Найти в текстах..."));
    m_findInTextsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(m_findInTextsAction);
    m_goToSiteAction->setVisible(false);
    m_screenshotAction->setEnabled(false);

    // In display-name order, as the user sees the categories everywhere.
    for (const QString &display : sortedDisplayNames()) {
        const Category *c = categoryByDisplay(display);
        QAction *move = named(m_moveMenu->addAction(c->display), c->moveEntry);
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

    QPalette hint = m_searchLabel->palette();
    hint.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Light));
    m_searchLabel->setPalette(hint);
}

}  // namespace qv
