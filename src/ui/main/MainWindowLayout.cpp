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
    Frame2 = named(new QFrame(this), QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::NoFrame);
    Frame2->setGeometry(twipsRect(120, 120, 1455, 7815));

    Label3 = named(new QLabel(QStringLiteral("Поисковая строка:"), Frame2), QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(0, 0, 1575, 255));
    Print_cmd = button(Frame2, QStringLiteral("Print_cmd"), QStringLiteral("Печать"),
                       twipsRect(0, 320, 1455, 375));
    cmdViewScreen = button(Frame2, QStringLiteral("cmdViewScreen"), QStringLiteral("Скриншот"),
                           twipsRect(0, 800, 1455, 375));
    cmdAddItem = button(Frame2, QStringLiteral("cmdAddItem"), QStringLiteral("Добавить запись"),
                        twipsRect(0, 1280, 1455, 375));
    EditButton = button(Frame2, QStringLiteral("EditButton"), QStringLiteral("Редактировать"),
                        twipsRect(0, 1760, 1455, 375));
    DeleteButton = button(Frame2, QStringLiteral("DeleteButton"), QStringLiteral("Удалить запись"),
                          twipsRect(0, 2240, 1455, 375));
    VistaButton3 = button(Frame2, QStringLiteral("VistaButton3"), QStringLiteral("Компактно"),
                          twipsRect(0, 5000, 1455, 375));
    cmdConfig = button(Frame2, QStringLiteral("cmdConfig"), QStringLiteral("Конфигурация"),
                       twipsRect(0, 5480, 1455, 375));
    cmdUpdate = button(Frame2, QStringLiteral("cmdUpdate"), QStringLiteral("Обновить базу"),
                       twipsRect(0, 5960, 1455, 375));
    cmdAbout = button(Frame2, QStringLiteral("cmdAbout"), QStringLiteral("О программе..."),
                      twipsRect(0, 6440, 1455, 375));
    Print_cmd->setEnabled(false);
    cmdViewScreen->setEnabled(false);
    EditButton->setEnabled(false);
    DeleteButton->setEnabled(false);

    chkOnTop = named(new QCheckBox(QStringLiteral("Поверх окон"), Frame2), QStringLiteral("chkOnTop"));
    chkOnTop->setGeometry(twipsRect(0, 6920, 1455, 255));
    lblCount = named(new ClickLabel(QStringLiteral("Записей:"), Frame2), QStringLiteral("lblCount"));
    lblCount->setGeometry(twipsRect(0, 7400, 1455, 255));

    txtSearch = named(new QLineEdit(this), QStringLiteral("txtSearch"));
    txtSearch->setGeometry(twipsRect(1680, 120, 3855, 285));

    List1 = named(new QListView(this), QStringLiteral("List1"));
    List1->setGeometry(twipsRect(1680, 480, 3855, 7275));
    List1->setModel(m_titles);
    List1->setUniformItemSizes(true);  // lays out 100,000 titles at once
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Combo1 = named(new QComboBox(this), QStringLiteral("Combo1"));
    Combo1->setGeometry(twipsRect(5640, 120, 2655, 315));
    Combo1->setEditable(false);
    Combo1->addItems(sortedDisplayNames());
    Combo1->setCurrentIndex(-1);

    txtText = named(new QPlainTextEdit(this), QStringLiteral("txtText"));
    txtText->setGeometry(twipsRect(5640, 480, 6615, 7275));
    setUpRecordBox(txtText);

    Label1 = named(new QLabel(QStringLiteral("Программа запущена ХЗ раз"), this), QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(9840, 120, 2415, 255));

    FullButton = button(this, QStringLiteral("FullButton"), QStringLiteral("Дополнительно"),
                        twipsRect(8400, 120, 1335, 255));
    FullButton->hide();

    Picture1 = named(new ClickLabel(this), QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(360, 720, 9810, 2490));
    Picture2 = named(new ClickLabel(Picture1), QStringLiteral("Picture2"));
    Picture2->setGeometry(twipsRect(9120, 120, 465, 480));
    loadBannerPictures();
    Picture1->raise();
    Picture1->hide();

    Timer1 = named(new QTimer(this), QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = named(new QTimer(this), QStringLiteral("Timer2"));
}

void MainWindow::loadBannerPictures()
{
    // The pictures are generated with the other artwork; without them the
    // banner is a plain white box with its close corner.
    const QPixmap banner(QStringLiteral(":/pictures/banner.png"));
    if (!banner.isNull()) {
        Picture1->setPixmap(banner);
    } else {
        Picture1->setAutoFillBackground(true);
        QPalette p = Picture1->palette();
        p.setColor(QPalette::Window, Qt::white);
        Picture1->setPalette(p);
        Picture1->setFrameShape(QFrame::Box);
    }
    const QPixmap closeMark(QStringLiteral(":/pictures/banner_close.png"));
    if (!closeMark.isNull()) {
        Picture2->setPixmap(closeMark);
        Picture2->resize(closeMark.size());  // sized to its image
    } else {
        Picture2->setText(QStringLiteral("×"));
        Picture2->setAlignment(Qt::AlignCenter);
    }
}

void MainWindow::createMenu()
{
    lstMenu = named(new QMenu(this), QStringLiteral("lstMenu"));
    auto entry = [this](const QString &name, const QString &caption) {
        return named(lstMenu->addAction(caption), name);
    };
    mnuScrShot = entry(QStringLiteral("mnuScrShot"), QStringLiteral("Просмотр скриншота"));
    mnuGoToSite = entry(QStringLiteral("mnuGoToSite"), QStringLiteral("Перейти на сайт"));
    mnuEditItem = entry(QStringLiteral("mnuEditItem"), QStringLiteral("Редактировать запись..."));
    mnuDeleteItem = entry(QStringLiteral("mnuDeleteItem"), QStringLiteral("Удалить запись"));
    lstMenu->addSeparator();
    mnuPrint = entry(QStringLiteral("mnuPrint"), QStringLiteral("Печать"));
    mnuSaveItem = entry(QStringLiteral("mnuSaveItem"), QStringLiteral("Сохранить запись..."));
    mnuSaveList = entry(QStringLiteral("mnuSaveList"), QStringLiteral("Сохранить список..."));
    lstMenu->addSeparator();
    mnuAddScreenShot =
        entry(QStringLiteral("mnuAddScreenShot"), QStringLiteral("Добавить скриншот..."));
    mnu_move = named(new QMenu(QStringLiteral("Перенести в раздел:"), lstMenu),
                     QStringLiteral("mnu_move"));
    lstMenu->addMenu(mnu_move);
    lstMenu->addSeparator();
    mnuFindInTexts = entry(QStringLiteral("mnuFindInTexts"), QStringLiteral("Найти в текстах..."));
    mnuFindInTexts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(mnuFindInTexts);
    mnuGoToSite->setVisible(false);
    mnuScrShot->setEnabled(false);

    // In display-name order, as the user sees the categories everywhere.
    for (const QString &display : sortedDisplayNames()) {
        const Category *c = categoryByDisplay(display);
        QAction *move = named(mnu_move->addAction(c->display), c->moveEntry);
        m_moveEntries.insert(c->table, move);
        const QString table = c->table;
        const QString moveName = c->moveName;
        connect(move, &QAction::triggered, this, [this, table, moveName] {
            const QString title = selectedTitle();
            MoveItem(textToMove(title), title, table, moveName);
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

    QPalette hint = Label3->palette();
    hint.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Light));
    Label3->setPalette(hint);
}

}  // namespace qv
