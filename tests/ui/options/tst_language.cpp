#include "OptionsFixture.h"

#include "ui/options/Language.h"
#include "ui/options/OptionsWindows.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QDialog>
#include <QTimer>
#include <QtTest>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kInvalid = u"Invalid language. Trying to correct error."_s;
const QString kNotFound = u"Language not found. Trying to correct error."_s;

// Every text in the test's Language.ini is its key with a slang tail, so a
// control that shows the wrong key's text is caught.
QString slangFor(const QString &key) { return key + u" по-тюлькински"_s; }

QByteArray fullLanguageIni()
{
    QString text = u"[Тюлькин]\r\n"_s;
    for (const LanguageKey &row : languageTable())
        text += row.key + u'=' + slangFor(row.key) + u"\r\n"_s;
    return toAnsi(text);
}

// The eight windows with slang texts as plain stand-ins, named like the real
// ones and holding their controls in the kinds the real windows use.
struct AllWindows {
    LoadedMainWindow main;
    std::vector<std::unique_ptr<QWidget>> others;

    QWidget *window(const char *name)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QString::fromLatin1(name));
        w->setWindowTitle(u"Русский заголовок"_s);
        others.push_back(std::move(w));
        return others.back().get();
    }

    AllWindows()
    {
        QWidget *f1 = window("Form1");
        for (const char *b : {"Command1", "Command2", "Command3", "Command4"})
            addControl<AnimatedButton>(f1, b, u"Кнопка"_s);
        addControl<QLabel>(f1, "Label1", u"Введите название"_s);

        QWidget *about = window("frmAbout");
        for (const char *l : {"lblVersion", "lblAuthor", "lblProgrammists", "lblSendEgg", "bd"})
            addControl<QLabel>(about, l, u"Русский текст"_s);
        auto *frame = addControl<QGroupBox>(about, "Frame1");
        addControl<QLabel>(frame, "lblReklama", u"Блог"_s);  // inside the frame
        addControl<AnimatedButton>(about, "VistaButton1", u"Команда Quirkvale"_s);

        QWidget *add = window("frmAddNewField");
        addControl<QLabel>(add, "Label1", u"Название:"_s);
        addControl<QLabel>(add, "Label2", u"Данные:"_s);
        addControl<AnimatedButton>(add, "cmdAdd", u"Добавить"_s);
        addControl<AnimatedButton>(add, "cmdCancel", u"Отмена"_s);

        QWidget *edit = window("frmEditItem");
        addControl<QLabel>(edit, "Label1", u"Название:"_s);
        addControl<AnimatedButton>(edit, "VistaButton1", u"Сохранить"_s);
        addControl<AnimatedButton>(edit, "VistaButton2", u"Отмена"_s);

        QWidget *options = window("frmOptions");
        addControl<QLabel>(options, "Label1", u"Уровень"_s);
        addControl<QLabel>(options, "Label2", u"Язык"_s);
        for (const char *c : {"chkRunsCount", "chkSplash", "chkOnTop", "Taskkill_c", "Check1"})
            addControl<QCheckBox>(options, c, u"Флажок"_s);

        QWidget *pick = window("frmSelectScreenShot");
        addControl<QLabel>(pick, "Label1", u"Пожалуйста выберите нужный скриншот."_s);
        addControl<AnimatedButton>(pick, "VistaButton1", u"Просмотр"_s);
        addControl<AnimatedButton>(pick, "VistaButton2", u"Удалить"_s);

        QWidget *upd = window("frmUpdate");
        addControl<QLabel>(upd, "stat", u"Вас приветстует"_s);
        addControl<AnimatedButton>(upd, "cmdUpdBase", u"Обновить базу"_s);
        addControl<AnimatedButton>(upd, "cmdUpdProgram", u"Обновить программу"_s);
    }

    QWidget *find(const QString &name)
    {
        if (name == u"frmMain"_s)
            return main.window;
        for (const auto &w : others)
            if (w->objectName() == name)
                return w.get();
        return nullptr;
    }
};

QString shownText(QObject *control)
{
    for (const char *p : {"caption", "plainText", "text", "title"})
        if (control->metaObject()->indexOfProperty(p) >= 0)
            return control->property(p).toString();
    return QString();
}

}  // namespace

class LanguageTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    RecordingPrompter prompter;

private slots:
    void init()
    {
        dir = std::make_unique<TempProgramDir>();
        prompter = RecordingPrompter();
    }
    void cleanup() { dir.reset(); }

    void russianLeavesTheTextsAlone_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("Русский") << u"Русский"_s;
        QTest::newRow("empty") << QString();
    }
    void russianLeavesTheTextsAlone()
    {
        LoadedMainWindow main;
        QFETCH(QString, lang);
        writeOptions(*dir, {{u"Lang"_s, lang}});
        dir->write(u"Language.ini"_s, fullLanguageIni());
        const QByteArray before = dir->read(u"Options.ini"_s);
        const QString recordText = main.textEdit->toPlainText();
        const int windowsBefore = int(QApplication::topLevelWidgets().size());
        applyLanguage(main.window, prompter);
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(main.addButton->caption(), u"Добавить запись"_s);
        QCOMPARE(main.window->windowTitle(), u"Quirkvale %1 alpha"_s.arg(test::versionShort()));
        QCOMPARE(main.textEdit->toPlainText(), recordText);
        QCOMPARE(dir->read(u"Options.ini"_s), before);
        QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);
    }

    void invalidLanguageIsRepaired_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("capital letter") << u"Тюлькин"_s;
        QTest::newRow("lower-case Russian") << u"русский"_s;
        QTest::newRow("English") << u"English"_s;
        QTest::newRow("blank around") << u"\"тюлькин \""_s;
    }
    void invalidLanguageIsRepaired()
    {
        LoadedMainWindow main;
        QFETCH(QString, lang);
        writeOptions(*dir, {{u"Lang"_s, lang}});
        dir->write(u"Language.ini"_s, fullLanguageIni());
        applyLanguage(main.window, prompter);
        QCOMPARE(prompter.texts(), QStringList{kInvalid});
        QCOMPARE(prompter.last().title, u"Quirkvale"_s);
        QCOMPARE(prompter.last().buttons, MsgButtons::Ok);
        QCOMPARE(option("Lang"), u"Русский"_s);
        QCOMPARE(main.addButton->caption(), u"Добавить запись"_s);
        applyLanguage(main.window, prompter);
        QCOMPARE(prompter.calls.size(), 1);
    }

    void missingLanguageIsRepaired_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no file") << false << QByteArray();
        QTest::newRow("empty file") << true << QByteArray();
        QTest::newRow("other section")
            << true << toAnsi(u"[Русский]\r\nCaption=Привет\r\nAddItem=Запилить\r\n"_s);
        QTest::newRow("empty Caption")
            << true << toAnsi(u"[Тюлькин]\r\nCaption=\r\nAddItem=Запилить\r\n"_s);
        QTest::newRow("no Caption") << true << toAnsi(u"[Тюлькин]\r\nAddItem=Запилить\r\n"_s);
        // Saved by an editor in UTF-8: the section name is not the one looked for.
        QTest::newRow("UTF-8") << true
                               << u"[Тюлькин]\r\nCaption=Прога\r\nAddItem=Запилить\r\n"_s.toUtf8();
    }
    void missingLanguageIsRepaired()
    {
        LoadedMainWindow main;
        QFETCH(bool, present);
        QFETCH(QByteArray, file);
        writeOptions(*dir, {{u"Lang"_s, u"тюлькин"_s}});
        if (present)
            dir->write(u"Language.ini"_s, file);
        applyLanguage(main.window, prompter);
        QCOMPARE(prompter.texts(), QStringList{kNotFound});
        QCOMPARE(prompter.last().title, u"Quirkvale"_s);
        QCOMPARE(option("Lang"), u"Русский"_s);
        QCOMPARE(main.addButton->caption(), u"Добавить запись"_s);
        applyLanguage(main.window, prompter);
        QCOMPARE(prompter.calls.size(), 1);
    }

    void slangReachesEveryWindowThatExists()
    {
        AllWindows windows;
        windows.main.textEdit->clear();
        writeOptions(*dir, {{u"Lang"_s, u"тюлькин"_s}});
        dir->write(u"Language.ini"_s, fullLanguageIni());
        applyLanguage(windows.main.window, prompter);
        QVERIFY(prompter.calls.isEmpty());

        for (const LanguageKey &row : languageTable()) {
            QWidget *w = windows.find(row.window);
            QVERIFY2(w, qPrintable(row.window));
            const QString shown = row.control.isEmpty()
                                      ? w->windowTitle()
                                      : shownText(w->findChild<QObject *>(row.control));
            QCOMPARE(shown, slangFor(row.key));
        }
        // Rows the table could easily get backwards, and controls it must skip.
        QWidget *f1 = windows.find(u"Form1"_s);
        QCOMPARE(f1->findChild<AnimatedButton *>(u"Command1"_s)->caption(), slangFor(u"Exit_f1"_s));
        QCOMPARE(f1->findChild<AnimatedButton *>(u"Command2"_s)->caption(), slangFor(u"Close_f1"_s));
        QCOMPARE(windows.find(u"frmAbout"_s)->findChild<QGroupBox *>(u"Frame1"_s)->title(),
                 slangFor(u"Frame1_About"_s));
        QCOMPARE(windows.find(u"frmOptions"_s)->findChild<QCheckBox *>(u"Check1"_s)->text(),
                 u"Флажок"_s);
        QCOMPARE(windows.main.onTopCheck->text(), u"Поверх окон"_s);
        QCOMPARE(windows.main.runCountLabel->text(), u"Программа запущена 1й раз"_s);
    }

    void welcomeOnlyIntoAnEmptyRecordBox()
    {
        LoadedMainWindow main;
        writeOptions(*dir, {{u"Lang"_s, u"тюлькин"_s}});
        dir->write(u"Language.ini"_s, fullLanguageIni());
        main.textEdit->setPlainText(u"Текст записи"_s);
        applyLanguage(main.window, prompter);
        QCOMPARE(main.textEdit->toPlainText(), u"Текст записи"_s);
        QCOMPARE(main.optionsButton->caption(), slangFor(u"Config"_s));
        main.textEdit->clear();
        applyLanguage(main.window, prompter);
        QCOMPARE(main.textEdit->toPlainText(), slangFor(u"Welcome"_s));
    }

    void missingKeysEmptyTheirControlsAndLongValuesAreCut()
    {
        LoadedMainWindow main;
        writeOptions(*dir, {{u"Lang"_s, u"тюлькин"_s}});
        const QString longText = QString(1200, u'ж');
        dir->write(u"Language.ini"_s,
                   toAnsi(u"[Тюлькин]\r\nCaption="_s + longText + u"\r\nConfig=Подкрутить\r\n"_s));
        applyLanguage(main.window, prompter);
        QVERIFY(prompter.calls.isEmpty());
        QCOMPARE(main.window->windowTitle(), longText.left(998));
        QCOMPARE(main.optionsButton->caption(), u"Подкрутить"_s);
        QCOMPARE(main.addButton->caption(), QString());
    }

    void windowsThatDoNotExistAreNotCreated()
    {
        LoadedMainWindow main;
        writeOptions(*dir, {{u"Lang"_s, u"тюлькин"_s}});
        dir->write(u"Language.ini"_s, fullLanguageIni());
        const QWidgetList before = QApplication::topLevelWidgets();
        applyLanguage(main.window, prompter);
        QCOMPARE(QApplication::topLevelWidgets().size(), before.size());
        QCOMPARE(main.aboutButton->caption(), slangFor(u"About"_s));
    }

    void sampleFileHasEveryKey()
    {
        const QString sample = QStringLiteral(QV_SOURCE_DIR "/samples/Language.ini");
        QFile file(sample);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(!bytes.contains("\n") || bytes.count("\r\n") == bytes.count("\n"));
        for (const LanguageKey &row : languageTable()) {
            const QString value = readIniValue(sample, u"Тюлькин"_s, row.key, QString());
            QVERIFY2(!value.isEmpty(), qPrintable(row.key));
        }
    }

    // The dialog: choosing the language writes it and, for the slang, sets
    // the texts of the windows open at that moment.
    void languageRoundTripInTheDialog()
    {
        LoadedMainWindow main;
        writeOptions(*dir, {{u"Lang"_s, u"тюлькин"_s}});
        QFile sample(QStringLiteral(QV_SOURCE_DIR "/samples/Language.ini"));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        dir->write(u"Language.ini"_s, sample.readAll());
        const QString slangCaption = readLanguageString(u"Caption_frmOptions"_s, QString());
        QVERIFY(!slangCaption.isEmpty());

        Services services;
        services.prompter = &prompter;
        OptionsDialog dialog(services, main.window);
        dialog.load();
        QVERIFY(prompter.calls.isEmpty());
        QVERIFY(!dialog.languageBox->isHidden());
        QVERIFY(!dialog.languageLabel->isHidden());
        QCOMPARE(dialog.languageBox->currentText(), u"Русский_тюлькин"_s);
        QCOMPARE(dialog.windowTitle(), slangCaption);
        QCOMPARE(dialog.splashCheck->text(), readLanguageString(u"frmOptions_Splash"_s, QString()));
        QCOMPARE(dialog.hideBannerCheck->text(), u"Убрать рекламу при запуске."_s);
        QCOMPARE(dialog.okButton->caption(), u"OK"_s);
        // The main window was open while the dialog loaded.
        QCOMPARE(main.window->windowTitle(), readLanguageString(u"Caption"_s, QString()));

        // Back to Russian: written, but nothing on the screen changes.
        dialog.languageBox->setCurrentIndex(dialog.languageBox->findText(u"Русский"_s));
        QCOMPARE(option("Lang"), u"Русский"_s);
        QCOMPARE(dialog.windowTitle(), slangCaption);

        // A window created meanwhile in Russian takes the slang at once.
        QWidget about;
        about.setObjectName(u"frmAbout"_s);
        auto *sendEgg = addControl<QLabel>(&about, "lblSendEgg", u"Прислать пасхалку"_s);
        dialog.languageBox->setCurrentIndex(dialog.languageBox->findText(u"Русский_тюлькин"_s));
        QCOMPARE(option("Lang"), u"тюлькин"_s);
        QCOMPARE(sendEgg->text(), readLanguageString(u"Add_egg_About"_s, QString()));
        QVERIFY(prompter.calls.isEmpty());
    }

    // The main window sets its caption after its own language call, so the
    // slang caption arrives with the next window of the table.
    void mainWindowTakesItsCaptionWithTheNextWindow()
    {
        writeOptions(*dir, {{u"Lang"_s, u"тюлькин"_s}});
        dir->write(u"Language.ini"_s, fullLanguageIni());
        LoadedMainWindow main;
        QVERIFY(main.prompter.calls.isEmpty());
        QCOMPARE(main.addButton->caption(), slangFor(u"AddItem"_s));
        QCOMPARE(main.window->windowTitle(), u"Quirkvale %1 alpha"_s.arg(test::versionShort()));

        main.windows.onOpen = [&main](const QString &, MainWindow &window) {
            openOptionsDialog(main.services, &window);
        };
        QString dialogTitle;
        QTimer::singleShot(0, this, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                dialogTitle = dialog->windowTitle();
                dialog->accept();
            }
        });
        QTest::mouseClick(main.optionsButton, Qt::LeftButton, {}, main.optionsButton->rect().center());
        QCOMPARE(main.windows.opened, QStringList{u"frmOptions"_s});
        QCOMPARE(dialogTitle, slangFor(u"Caption_frmOptions"_s));
        QCOMPARE(main.window->windowTitle(), slangFor(u"Caption"_s));
        QVERIFY(main.prompter.calls.isEmpty());
    }

    void dialogWithAnUnknownLanguage()
    {
        LoadedMainWindow main;
        writeOptions(*dir, {{u"Lang"_s, u"English"_s}});
        Services services;
        services.prompter = &prompter;
        OptionsDialog dialog(services, main.window);
        dialog.load();
        QCOMPARE(prompter.texts(), QStringList{kInvalid});
        QVERIFY(dialog.languageBox->isHidden());
        QCOMPARE(dialog.languageBox->currentIndex(), -1);
        QCOMPARE(option("Lang"), u"Русский"_s);
    }

    void dialogWithTheSlangButNoFile()
    {
        LoadedMainWindow main;
        writeOptions(*dir, {{u"Lang"_s, u"тюлькин"_s}});
        Services services;
        services.prompter = &prompter;
        OptionsDialog dialog(services, main.window);
        dialog.load();
        QCOMPARE(prompter.texts(), QStringList{kNotFound});
        QCOMPARE(option("Lang"), u"Русский"_s);
        QCOMPARE(dialog.windowTitle(), u"Настройка программы"_s);
    }
};

QTEST_MAIN(LanguageTest)
#include "tst_language.moc"
