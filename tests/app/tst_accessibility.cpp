// What a screen reader finds in each window of the program: every control a
// user acts on has a name and a role that says what it is, read through
// QAccessible as the accessibility bridge reads it.
#include "OffscreenWarnings.h"
#include "ProgramFixture.h"

#include "core/CodePage.h"
#include "ui/options/Language.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSet>

using namespace qv;
using test::ProgramFixture;

namespace {

// The name a screen reader announces. On Linux a combo box's own name is its
// value, and the label tied to it names it.
QString spokenName(QAccessibleInterface *control)
{
    if (control->role() == QAccessible::ComboBox) {
        const auto labels = control->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.constFirst().first->text(QAccessible::Name);
    }
    return control->text(QAccessible::Name);
}

// Something a user acts on: the focus stops there, or it offers an action
// beyond taking the focus.
bool actedOn(QAccessibleInterface *control)
{
    if (control->state().focusable)
        return true;
    if (QAccessibleActionInterface *actions = control->actionInterface()) {
        for (const QString &action : actions->actionNames())
            if (action != QAccessibleActionInterface::setFocusAction())
                return true;
    }
    return false;
}

// Roles that tell a user nothing about how to act on a control; a plain
// widget's Client is announced as "filler".
const QSet<QAccessible::Role> VagueRoles{QAccessible::NoRole,     QAccessible::Client,
                                         QAccessible::Pane,       QAccessible::Graphic,
                                         QAccessible::StaticText, QAccessible::Grouping};

// Every shown control of window a user acts on that has no name or a vague
// role, as "objectName (class): problem".
QStringList unnamedOrVague(QWidget *window)
{
    QStringList problems;
    std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            // List entries and the like are the list's own; only controls count.
            if (!child || !child->object() || !child->object()->isWidgetType() ||
                child->state().invisible)
                continue;
            if (actedOn(child)) {
                const QString who = child->object()->objectName() + QStringLiteral(" (") +
                                    QLatin1String(child->object()->metaObject()->className()) +
                                    QLatin1Char(')');
                if (spokenName(child).trimmed().isEmpty())
                    problems.append(who + QStringLiteral(": no name"));
                if (VagueRoles.contains(child->role()))
                    problems.append(who + QStringLiteral(": role %1").arg(int(child->role())));
            }
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(window));
    return problems;
}

struct Expected {
    const char *control;
    QAccessible::Role role;
    QString name;
};

// The controls of the window that must be there, with their roles and names.
void checkControls(QWidget *window, const QList<Expected> &controls)
{
    for (const Expected &e : controls) {
        auto *widget = window->findChild<QWidget *>(QString::fromLatin1(e.control));
        QVERIFY2(widget, e.control);
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(control, e.control);
        QVERIFY2(control->role() == e.role,
                 qPrintable(QStringLiteral("%1: role %2").arg(QLatin1String(e.control)).arg(int(control->role()))));
        QCOMPARE(spokenName(control), e.name);
    }
}


const QList<Expected> MainControls{
    {"Print_cmd", QAccessible::PushButton, QStringLiteral("Печать")},
    {"cmdViewScreen", QAccessible::PushButton, QStringLiteral("Скриншот")},
    {"cmdAddItem", QAccessible::PushButton, QStringLiteral("Добавить запись")},
    {"EditButton", QAccessible::PushButton, QStringLiteral("Редактировать")},
    {"DeleteButton", QAccessible::PushButton, QStringLiteral("Удалить запись")},
    {"VistaButton3", QAccessible::PushButton, QStringLiteral("Компактно")},
    {"cmdConfig", QAccessible::PushButton, QStringLiteral("Конфигурация")},
    {"cmdUpdate", QAccessible::PushButton, QStringLiteral("Обновить базу")},
    {"cmdAbout", QAccessible::PushButton, QStringLiteral("О программе...")},
    {"chkOnTop", QAccessible::CheckBox, QStringLiteral("Поверх окон")},
    {"txtSearch", QAccessible::EditableText, QStringLiteral("Поисковая строка")},
    {"List1", QAccessible::List, QStringLiteral("Список записей")},
    {"Combo1", QAccessible::ComboBox, QStringLiteral("Раздел:")},
    {"txtText", QAccessible::EditableText, QStringLiteral("Текст записи")},
    {"FullButton", QAccessible::PushButton, QStringLiteral("Дополнительно")},
};

struct Dialog {
    const char *window;
    void (*open)(MainWindow &main);
    QList<Expected> controls;
};

const Dialog Dialogs[] = {
    {"frmAddNewField", [](MainWindow &m) { m.addRecord(); },
     {{"Text1", QAccessible::EditableText, QStringLiteral("Название:")},
      {"Check1", QAccessible::CheckBox, QStringLiteral("Отправить на сайт")},
      {"txtText", QAccessible::EditableText, QStringLiteral("Данные:")},
      {"cmdCancel", QAccessible::PushButton, QStringLiteral("Отмена")},
      {"cmdAdd", QAccessible::PushButton, QStringLiteral("Добавить")}}},
    {"frmEditItem", [](MainWindow &m) { m.editRecord(); },
     {{"txtName", QAccessible::EditableText, QStringLiteral("Название:")},
      {"Check1", QAccessible::CheckBox, QStringLiteral("Отправить изменение на сайт")},
      {"txtText", QAccessible::EditableText, QStringLiteral("Текст записи")},
      {"VistaButton2", QAccessible::PushButton, QStringLiteral("Отмена")},
      {"VistaButton1", QAccessible::PushButton, QStringLiteral("Сохранить")}}},
    {"frmOptions", [](MainWindow &m) { m.openOptions(); },
     {{"HScroll1", QAccessible::ScrollBar, QStringLiteral("Уровень прозрачности (125-255):")},
      {"Text1", QAccessible::EditableText, QStringLiteral("Уровень прозрачности")},
      {"chkRunsCount", QAccessible::CheckBox, QStringLiteral("Показывать счётчик запусков")},
      {"chkSplash", QAccessible::CheckBox, QStringLiteral("Показывать заставку")},
      {"Check1", QAccessible::CheckBox, QStringLiteral("Убрать рекламу при запуске.")},
      {"chkOnTop", QAccessible::CheckBox, QStringLiteral("Поверх всех окон")},
      {"VistaButton3", QAccessible::PushButton, QStringLiteral("OK")}}},
    {"frmUpdate", [](MainWindow &m) { m.openUpdate(); },
     {{"cmbServer", QAccessible::ComboBox, QStringLiteral("Сервер:")},
      {"chkUpdAll", QAccessible::CheckBox, QStringLiteral("Обновить все категории")},
      {"cmdUpdBase", QAccessible::PushButton, QStringLiteral("Обновить базу")},
      {"cmdUpdProgram", QAccessible::PushButton, QStringLiteral("Обновить программу")}}},
    {"frmAbout", [](MainWindow &m) { m.openAbout(); },
     {{"VistaButton1", QAccessible::PushButton, QStringLiteral("Команда Quirkvale")},
      {"imgWeb", QAccessible::Link, QStringLiteral("Сайт программы в интернете")},
      {"imgMail", QAccessible::Link, QStringLiteral("Написать письмо автору")},
      {"imgICQ", QAccessible::Link, QStringLiteral("Скопировать номера ICQ в буфер обмена")},
      {"imgForum", QAccessible::Link, QStringLiteral("Форум программы")},
      {"lblSendEgg", QAccessible::Link, QStringLiteral("Прислать пасхалку")}}},
    {"frmSelectScreenShot", [](MainWindow &m) { m.showScreenshots(); },
     {{"File1", QAccessible::List, QStringLiteral("Скриншоты записи")},
      {"VistaButton1", QAccessible::PushButton, QStringLiteral("Просмотр")},
      {"VistaButton2", QAccessible::PushButton, QStringLiteral("Удалить")},
      {"VistaButton3", QAccessible::PushButton, QStringLiteral("Закрыть")}}},
    {"frmScreen",
     [](MainWindow &m) {
         m.selectTitle(QStringLiteral("Блокнот"));  // one picture: the viewer at once
         m.showScreenshots();
     },
     {{"Image1", QAccessible::Graphic, QStringLiteral("Блокнот.png")}}},
    {"frmKeyHelp", [](MainWindow &m) { m.showKeyHelp(); },
     {{"txtKeys", QAccessible::EditableText, QStringLiteral("Клавиши и файл каталога")},
      {"cmdClose", QAccessible::PushButton, QStringLiteral("Закрыть")}}},
    {"frmSearch", [](MainWindow &m) { m.findInTexts(); },
     {{"txtQuery", QAccessible::EditableText, QStringLiteral("Слова из названия или текста записи:")},
      {"lstResults", QAccessible::List, QStringLiteral("Найденные записи")}}},
};

}  // namespace

class tst_Accessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }

    void mainWindow_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("full layout") << false;
        QTest::newRow("compact layout") << true;
    }
    void mainWindow()
    {
        QFETCH(bool, compact);
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        QVERIFY(main->selectTitle(QStringLiteral("Calculator")));  // every button usable
        main->chooseCompactLayout(compact);
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(main);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), main->windowTitle());
        const QStringList problems = unnamedOrVague(main);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
        checkControls(main, MainControls);
    }

    // Each window as the main window's command opens it.
    void dialogs_data()
    {
        QTest::addColumn<int>("dialog");
        for (int i = 0; i < int(std::size(Dialogs)); ++i)
            QTest::newRow(Dialogs[i].window) << i;
    }
    void dialogs()
    {
        QFETCH(int, dialog);
        const Dialog &d = Dialogs[dialog];
        ProgramFixture f;
        MainWindow *main = f.start();
        QVERIFY(main);
        QVERIFY(main->selectTitle(QStringLiteral("Calculator")));
        bool inspected = false;
        const QStringList opened = test::whileModal([&] { d.open(*main); }, [&](QWidget *w) {
            if (w->objectName() != QLatin1String(d.window))
                return;
            inspected = true;
            QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w);
            QCOMPARE(window->role(), QAccessible::Dialog);
            QCOMPARE(window->text(QAccessible::Name), w->windowTitle());
            QVERIFY(!w->windowTitle().isEmpty());
            const QStringList problems = unnamedOrVague(w);
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
            checkControls(w, d.controls);
        });
        QVERIFY2(inspected, qPrintable(opened.join(u',')));
    }

    // A caption the slang language sets is the name the control is known by.
    void slangNamesFollowTheCaptions()
    {
        ProgramFixture f;
        writeOption(QStringLiteral("Lang"), LangSlang);
        f.dir->write(QStringLiteral("Language.ini"),
                     toAnsi(u"[Тюлькин]\r\nCaption=Тюлька\r\nAddItem=Впендюрить\r\n"
                            u"AddNewField_Name=Как звать:\r\nAddNewField_Add=Запихнуть\r\n"
                            u"frmOptions_Transparent=Сквозь видно:\r\n"
                            u"frmOptions_Ontop=Наверху\r\nfrmOptions_Language=Балачка\r\n"));
        MainWindow *main = f.start();
        QVERIFY(main);
        const auto nameOf = [](QWidget *window, const char *control) {
            return spokenName(QAccessible::queryAccessibleInterface(
                window->findChild<QWidget *>(QString::fromLatin1(control))));
        };
        int inspected = 0;
        test::whileModal([&] { main->addRecord(); }, [&](QWidget *w) {
            ++inspected;
            QCOMPARE(nameOf(w, "cmdAdd"), QStringLiteral("Запихнуть"));
            QCOMPARE(nameOf(w, "Text1"), QStringLiteral("Как звать:"));
        });
        test::whileModal([&] { main->openOptions(); }, [&](QWidget *w) {
            ++inspected;
            QCOMPARE(nameOf(w, "HScroll1"), QStringLiteral("Сквозь видно:"));
            QCOMPARE(nameOf(w, "chkOnTop"), QStringLiteral("Наверху"));
            // Shown in the slang language only, named by its label.
            QCOMPARE(nameOf(w, "Combo1"), QStringLiteral("Балачка"));
        });
        QCOMPARE(inspected, 2);
        // The options dialog gave the main window its slang texts too.
        QCOMPARE(nameOf(main, "cmdAddItem"), QStringLiteral("Впендюрить"));
    }
};

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
