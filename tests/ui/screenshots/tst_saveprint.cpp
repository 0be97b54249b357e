#include "ScreenshotFixture.h"

#include "core/CodePage.h"
#include "core/SiteConfig.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/controls/QtDialogBackend.h"
#include "ui/main/SaveAndPrint.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageRanges>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>

using namespace qv;
using test::MainFixture;

namespace {

// The footer in Windows-1251: "©" is the byte A9.
QByteArray footer() { return "\xa9 Quirkvale " + site::projectDomain().toLatin1() + "\r\n"; }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The save command a row names: "SaveRecord" or "SaveList".
void save(MainFixture &f, const QString &command)
{
    if (command == QStringLiteral("SaveList"))
        f.main->saveTitleList();
    else
        f.main->saveRecord();
}

}  // namespace

class tst_SavePrint final : public QObject {
    Q_OBJECT

private slots:
    void recordBytes_data();
    void recordBytes();
    void listBytes_data();
    void listBytes();
    void dialogSetUp();
    void proposalIsAPlainName_data();
    void proposalIsAPlainName();
    void txtAlwaysAppended();
    void replacingAsksFirst_data();
    void replacingAsksFirst();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void nothingToSave();
    void saveFailures_data();
    void saveFailures();

    void printsWhereTheDialogChose();
    void printsIntoTheFileChosenInQtsDialog();
    void longTextGoesOnNextPage();
    void dialogChoicesApplied_data();
    void dialogChoicesApplied();
    void printCancelled();
    void printFailures_data();
    void printFailures();
    void printWithoutTitle();
};

void tst_SavePrint::recordBytes_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain") << QStringLiteral("Doom") << QStringLiteral("IDDQD")
                           << QByteArray("Doom\r\nIDDQD\r\n\r\n") + footer();
    QTest::newRow("cyrillic, lines kept")
        << QStringLiteral("Тетрис") << QStringLiteral("Стрелка\nвверх")
        << QByteArray("\xd2\xe5\xf2\xf0\xe8\xf1\r\n\xd1\xf2\xf0\xe5\xeb\xea\xe0\r\n"
                      "\xe2\xe2\xe5\xf0\xf5\r\n\r\n") +
               footer();
    QTest::newRow("text ends with a line break")
        << QStringLiteral("Doom") << QStringLiteral("a\nb\n")
        << QByteArray("Doom\r\na\r\nb\r\n\r\n\r\n") + footer();
    QTest::newRow("outside the code page")
        << QStringLiteral("Doom") << QStringLiteral("日本 € ok")
        << QByteArray("Doom\r\n?? \x88 ok\r\n\r\n") + footer();
    QTest::newRow("empty text") << QStringLiteral("Doom") << QString()
                                << QByteArray("Doom\r\n\r\n\r\n") + footer();
}

void tst_SavePrint::recordBytes()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    MainFixture f({QStringLiteral("Doom"), QStringLiteral("Тетрис")});
    QVERIFY(f.select(title));
    f.ui().textEdit()->setPlainText(text);  // what the box shows is saved
    f.dialogs.answerFile(f.dir.file(QStringLiteral("out")));
    f.main->saveRecord();
    QCOMPARE(readFile(f.dir.file(QStringLiteral("out.txt"))), expected);
    QVERIFY(f.prompter.calls.isEmpty());
}

void tst_SavePrint::listBytes_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray count0 = "\xc7\xe0\xef\xe8\xf1\xe5\xe9 : 0\r\n";
    QTest::newRow("empty category")
        << QStringList{} << count0 + footer() + "\r\n\r\n\r\n\r\n" + count0 + footer();
    const QByteArray count2 = "\xc7\xe0\xef\xe8\xf1\xe5\xe9 : 2\r\n";
    QTest::newRow("list order")
        << QStringList{QStringLiteral("Тетрис"), QStringLiteral("Doom")}
        << count2 + footer() + "\r\n\r\nDoom\r\n\xd2\xe5\xf2\xf0\xe8\xf1\r\n\r\n\r\n" + count2 +
               footer();
}

void tst_SavePrint::listBytes()
{
    QFETCH(QStringList, titles);
    QFETCH(QByteArray, expected);
    MainFixture f(titles);
    f.dialogs.answerFile(f.dir.file(QStringLiteral("Игры")));
    f.main->saveTitleList();
    QCOMPARE(readFile(f.dir.file(QStringLiteral("Игры.txt"))), expected);
}

void tst_SavePrint::dialogSetUp()
{
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    f.main->saveRecord();
    f.main->saveTitleList();
    QCOMPARE(f.dialogs.fileRequests.size(), 2);

    const FileDialogRequest &record = f.dialogs.fileRequests.at(0);
    QVERIFY(record.save);
    QCOMPARE(record.owner, f.main.get());
    QCOMPARE(record.title, QStringLiteral("Сохранение пасхалки"));
    QCOMPARE(record.fileName, QStringLiteral("Doom"));
    QCOMPARE(record.filters.size(), 1);
    QCOMPARE(record.filters.constFirst().description, QStringLiteral("Текстовый файл *.txt"));
    QCOMPARE(record.filters.constFirst().masks, QStringList{QStringLiteral("*.txt")});

    const FileDialogRequest &list = f.dialogs.fileRequests.at(1);
    QCOMPARE(list.title, QStringLiteral("Сохранение списка"));
    QCOMPARE(list.fileName, QStringLiteral("Игры"));
    QCOMPARE(list.fileName, f.ui().categoryBox()->currentText());
}

void tst_SavePrint::proposalIsAPlainName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("slash, colon, quotes, brackets")
        << QStringLiteral("AC/DC: \"Back\" <in> Black?") << QStringLiteral("ACDC Back in Black");
    // Leading dots would make a hidden file or name a folder; they become
    // full-width dots, and dots further on stay as they are.
    QTest::newRow("parent folder") << QStringLiteral("../Назад") << QStringLiteral("．．Назад");
    QTest::newRow("two dots") << QStringLiteral("..") << QStringLiteral("．．");
    QTest::newRow("one dot") << QStringLiteral(".") << QStringLiteral("．");
    QTest::newRow("hidden-file name") << QStringLiteral(".bashrc") << QStringLiteral("．bashrc");
    QTest::newRow("dots after a slash") << QStringLiteral("/..") << QStringLiteral("．．");
    QTest::newRow("dots inside") << QStringLiteral("Ver. 1.0 ...") << QStringLiteral("Ver. 1.0 ...");
    QTest::newRow("forbidden characters only") << QStringLiteral("?*\"|") << QString();
    QTest::newRow("cyrillic") << QStringLiteral("Тетрис") << QStringLiteral("Тетрис");
}

void tst_SavePrint::proposalIsAPlainName()
{
    QFETCH(QString, title);
    QFETCH(QString, proposal);
    MainFixture f({title});
    QVERIFY(f.select(title));
    const QString shown = f.dir.file(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(shown));
    const auto files = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList beside = files(f.dir.path());
    f.dialogs.acceptProposalIn(shown);
    f.main->saveRecord();

    QCOMPARE(f.dialogs.fileRequests.size(), 1);
    QCOMPARE(f.dialogs.fileRequests.constFirst().fileName, proposal);
    QVERIFY(f.prompter.calls.isEmpty());
    // The one file written is the proposal in the folder shown; nothing lands
    // beside that folder. An empty proposal cannot be accepted as it is.
    QCOMPARE(files(shown), proposal.isEmpty() ? QStringList{} : QStringList{proposal + ".txt"});
    QCOMPARE(files(f.dir.path()), beside);
    if (!proposal.isEmpty())
        QVERIFY(readFile(QDir(shown).filePath(proposal + ".txt")).startsWith(toAnsi(title) + "\r\n"));
}

void tst_SavePrint::txtAlwaysAppended()
{
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    f.dialogs.answerFile(f.dir.file(QStringLiteral("list.txt")));
    f.main->saveTitleList();
    QVERIFY(QFile::exists(f.dir.file(QStringLiteral("list.txt.txt"))));
    QVERIFY(!QFile::exists(f.dir.file(QStringLiteral("list.txt"))));
}

void tst_SavePrint::replacingAsksFirst_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<MsgResult>>("answers");  // none: Enter on the question
    QTest::addColumn<bool>("replaced");
    QTest::newRow("record, yes") << QStringLiteral("SaveRecord") << QList{MsgResult::Yes} << true;
    QTest::newRow("record, no") << QStringLiteral("SaveRecord") << QList{MsgResult::No} << false;
    QTest::newRow("list, no") << QStringLiteral("SaveList") << QList{MsgResult::No} << false;
    QTest::newRow("record, Enter") << QStringLiteral("SaveRecord") << QList<MsgResult>{} << false;
}

void tst_SavePrint::replacingAsksFirst()
{
    QFETCH(QString, command);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(bool, replaced);
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    const QString target = f.dir.file(QStringLiteral("Doom.txt"));
    f.dir.write(QStringLiteral("Doom.txt"), QByteArray(5000, 'x'));
    f.dialogs.answerFile(f.dir.file(QStringLiteral("Doom")));
    f.prompter.answers = answers;
    save(f, command);

    QCOMPARE(f.prompter.texts(),
             QStringList{QStringLiteral("Файл ") + target + QStringLiteral(" уже существует.\nЗаменить его?")});
    QCOMPARE(f.prompter.last().icon, MsgIcon::Question);
    QCOMPARE(f.prompter.last().buttons, MsgButtons::YesNo);
    QCOMPARE(f.prompter.last().defaultButton, MsgDefault::Second);  // "Нет"
    QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
    if (replaced)
        QVERIFY(readFile(target).startsWith("Doom\r\n\xd2"));
    else
        QCOMPARE(readFile(target), QByteArray(5000, 'x'));
}

void tst_SavePrint::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("record") << QStringLiteral("SaveRecord");
    QTest::newRow("list") << QStringLiteral("SaveList");
}

void tst_SavePrint::cancelWritesNothing()
{
    QFETCH(QString, command);
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    const QStringList before = QDir(f.dir.path()).entryList(QDir::Files);
    f.dialogs.cancelFile();
    save(f, command);
    QCOMPARE(f.dialogs.fileRequests.size(), 1);
    QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), before);
    QVERIFY(f.prompter.calls.isEmpty());
}

void tst_SavePrint::nothingToSave()
{
    MainFixture f({QStringLiteral("Doom")});
    f.ui().textEdit()->clear();
    QVERIFY(f.main->selectedTitle().isEmpty());
    f.main->saveRecord();
    QVERIFY(f.dialogs.fileRequests.isEmpty());

    // Text without a title still goes out.
    f.ui().textEdit()->setPlainText(QStringLiteral("x"));
    f.main->saveRecord();
    QCOMPARE(f.dialogs.fileRequests.size(), 1);
}

void tst_SavePrint::saveFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("read-only file") << QStringLiteral("readonly");
    QTest::newRow("missing folder") << QStringLiteral("nofolder");
    QTest::newRow("folder in the way") << QStringLiteral("folder");
}

void tst_SavePrint::saveFailures()
{
    QFETCH(QString, setup);
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    QString chosen = f.dir.file(QStringLiteral("out"));
    const QString target = chosen + QStringLiteral(".txt");
    if (setup == QStringLiteral("readonly")) {
        f.dir.write(QStringLiteral("out.txt"), "old");
        QFile::setPermissions(target, QFile::ReadOwner);
    } else if (setup == QStringLiteral("nofolder")) {
        chosen = f.dir.file(QStringLiteral("gone/out"));
    } else {
        QDir().mkpath(target);
    }
    f.dialogs.answerFile(chosen);
    f.main->saveRecord();

    QCOMPARE(f.prompter.calls.size(), 1);
    QVERIFY(f.prompter.last().text.startsWith(QStringLiteral("Не удалось сохранить файл ") +
                                              chosen + QStringLiteral(".txt\n")));
    QCOMPARE(f.prompter.last().icon, MsgIcon::Critical);
    if (setup == QStringLiteral("readonly"))
        QCOMPARE(readFile(target), QByteArray("old"));
    // No temporary file is left behind either.
    const QFileInfo info(chosen);
    QCOMPARE(QDir(info.path()).entryList({QStringLiteral("out*")}, QDir::Files),
             setup == QStringLiteral("readonly") ? QStringList{QStringLiteral("out.txt")}
                                                  : QStringList{});
}

void tst_SavePrint::printsWhereTheDialogChose()
{
    MainFixture f({QStringLiteral("Doom"), QStringLiteral("Тетрис")});
    QVERIFY(f.select(QStringLiteral("Тетрис")));
    f.ui().textEdit()->setPlainText(QStringLiteral("Стрелка вверх\nповорачивает фигуру"));
    f.dialogs.pdfPath = f.dir.file(QStringLiteral("print.pdf"));
    f.dialogs.printAnswers.append(1);
    f.main->printRecord();

    QVERIFY(f.prompter.calls.isEmpty());
    QCOMPARE(f.dialogs.printRequests.size(), 1);
    // Nothing set an owner before: the print command sets no property.
    QCOMPARE(f.dialogs.printRequests.constFirst().owner, nullptr);
    const QStringList lines = pdfText(f.dialogs.pdfPath).split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(u'|')));
    QCOMPARE(lines.at(0).trimmed(), QStringLiteral("Тетрис"));
    QCOMPARE(lines.at(1).trimmed(), QStringLiteral("Стрелка вверх"));
    QCOMPARE(lines.at(2).trimmed(), QStringLiteral("поворачивает фигуру"));

    // After a file dialog the print dialog is owned by what that one left.
    f.dialogs.cancelFile();
    f.main->saveTitleList();
    f.main->printRecord();
    QCOMPARE(f.dialogs.printRequests.at(1).owner, f.main.get());
}

// The system's own print dialog, with its entry that prints to a PDF file
// (the one entry where no printer is installed, the last one otherwise).
void tst_SavePrint::printsIntoTheFileChosenInQtsDialog()
{
    MainFixture f({QStringLiteral("Тетрис")});
    QVERIFY(f.select(QStringLiteral("Тетрис")));
    f.ui().textEdit()->setPlainText(QStringLiteral("Стрелка вверх"));
    QtDialogBackend qtDialogs;
    f.services.dialogs = &qtDialogs;
    const QString pdf = f.dir.file(QStringLiteral("выбранный файл.pdf"));
    bool answered = false;
    test::whenModal("QPrintDialog", [&](QWidget *dialog) {
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(printers && fileName && buttons);
        printers->setCurrentIndex(printers->count() - 1);
        fileName->setText(pdf);
        QMetaObject::invokeMethod(buttons->button(QDialogButtonBox::Ok), "click",
                                  Qt::QueuedConnection);
        answered = true;
    });
    f.main->printRecord();
    QVERIFY(answered);
    QCOMPARE(f.prompter.texts(), QStringList());
    const QStringList lines = pdfText(pdf).split(QLatin1Char('\n'));
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'|')));
    QCOMPARE(lines.at(0).trimmed(), QStringLiteral("Тетрис"));
    QCOMPARE(lines.at(1).trimmed(), QStringLiteral("Стрелка вверх"));
}

void tst_SavePrint::longTextGoesOnNextPage()
{
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    QStringList text;
    for (int i = 1; i <= 120; ++i)
        text.append(QStringLiteral("line %1").arg(i));
    f.ui().textEdit()->setPlainText(text.join(u'\n'));
    f.dialogs.pdfPath = f.dir.file(QStringLiteral("long.pdf"));
    f.dialogs.printAnswers.append(1);
    f.main->printRecord();

    const QString printed = pdfText(f.dialogs.pdfPath);
    QVERIFY(printed.count(QLatin1Char('\f')) >= 2);  // pages end in form feeds
    for (int i = 1; i <= 120; ++i)
        QVERIFY2(printed.contains(QRegularExpression(QStringLiteral("\\bline %1\\b").arg(i))),
                 qPrintable(QString::number(i)));
}

void tst_SavePrint::dialogChoicesApplied_data()
{
    QTest::addColumn<QString>("ranges");  // empty: every page
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<QList<int>>("pages");  // of the whole record, from 1; none: refused
    QTest::newRow("pages 2 to 3") << "2-3" << 1 << true << false << QList{2, 3};
    QTest::newRow("pages 1 and 3") << "1,3" << 1 << true << false << QList{1, 3};
    QTest::newRow("range past the end") << "3-9" << 1 << true << false << QList{3};
    QTest::newRow("two copies, collated") << "1-2" << 2 << true << false << QList{1, 2, 1, 2};
    QTest::newRow("two copies, not collated") << "1-2" << 2 << false << false << QList{1, 1, 2, 2};
    QTest::newRow("last page first") << "" << 1 << true << true << QList{3, 2, 1};
    QTest::newRow("no such pages") << "7-9" << 1 << true << false << QList<int>{};
}

void tst_SavePrint::dialogChoicesApplied()
{
    QFETCH(QString, ranges);
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, lastFirst);
    QFETCH(QList<int>, pages);
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    // Three pages at least; each page's text tells which page it is.
    QStringList text;
    for (int i = 1; i <= 130; ++i)
        text.append(QStringLiteral("line %1").arg(i));
    f.ui().textEdit()->setPlainText(text.join(u'\n'));
    const auto printedPages = [&f](const QString &pdf) {
        QStringList out = pdfText(f.dir.file(pdf)).split(QLatin1Char('\f'));
        if (!out.isEmpty() && out.constLast().trimmed().isEmpty())
            out.removeLast();
        return out;
    };
    f.dialogs.pdfPath = f.dir.file(QStringLiteral("all.pdf"));
    f.dialogs.printAnswers.append(1);
    f.main->printRecord();
    const QStringList whole = printedPages(QStringLiteral("all.pdf"));
    QCOMPARE(whole.size(), 3);

    f.dialogs.pdfPath = f.dir.file(QStringLiteral("chosen.pdf"));
    f.dialogs.setUpPrinter = [&](QPrinter &printer) {
        if (!ranges.isEmpty()) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setPageRanges(QPageRanges::fromString(ranges));
        }
        printer.setCopyCount(copies);
        printer.setCollateCopies(collate);
        printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    };
    f.dialogs.printAnswers.append(1);
    f.main->printRecord();
    if (pages.isEmpty()) {
        QCOMPARE(f.prompter.texts(),
                 QStringList{QStringLiteral("Произошла ошибка при печати!\n482; В записи нет выбранных страниц.")});
        QVERIFY(!QFile::exists(f.dialogs.pdfPath));
        return;
    }
    QVERIFY(f.prompter.calls.isEmpty());
    QStringList expected;
    for (const int page : std::as_const(pages))
        expected.append(whole.at(page - 1));
    QCOMPARE(printedPages(QStringLiteral("chosen.pdf")), expected);
}

void tst_SavePrint::printCancelled()
{
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    f.dialogs.pdfPath = f.dir.file(QStringLiteral("print.pdf"));
    f.main->printRecord();
    QCOMPARE(f.dialogs.printRequests.size(), 1);
    QCOMPARE(f.dialogs.printersMade, 0);
    QVERIFY(!QFile::exists(f.dialogs.pdfPath));
    QVERIFY(f.prompter.calls.isEmpty());
}

void tst_SavePrint::printFailures_data()
{
    QTest::addColumn<int>("dialogAnswer");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("message");
    QTest::newRow("no printer") << 1 << QString()
                                << QStringLiteral("Произошла ошибка при печати!\n482; Принтер недоступен.");
    QTest::newRow("printer cannot write")
        << 1 << QStringLiteral("gone/print.pdf")
        << QStringLiteral("Произошла ошибка при печати!\n482; Принтер недоступен.");
    QTest::newRow("dialog failed")
        << 3 << QStringLiteral("print.pdf")
        << QStringLiteral("Произошла ошибка при печати!\n4104; Ошибка диалога печати.");
}

void tst_SavePrint::printFailures()
{
    QFETCH(int, dialogAnswer);
    QFETCH(QString, pdf);
    QFETCH(QString, message);
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.select(QStringLiteral("Doom")));
    if (!pdf.isEmpty())
        f.dialogs.pdfPath = f.dir.file(pdf);
    f.dialogs.printAnswers.append(dialogAnswer);
    if (dialogAnswer == 1)
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    f.main->printRecord();
    QCOMPARE(f.prompter.texts(), QStringList{message});
    QCOMPARE(f.prompter.last().title, QStringLiteral("Quirkvale"));
    QCOMPARE(f.prompter.last().buttons, MsgButtons::Ok);
    QCOMPARE(f.prompter.last().icon, MsgIcon::None);
}

void tst_SavePrint::printWithoutTitle()
{
    MainFixture f({QStringLiteral("Doom")});
    QVERIFY(f.main->selectedTitle().isEmpty());
    f.ui().printButton()->setEnabled(true);
    f.ui().editButton()->setEnabled(true);
    f.ui().deleteButton()->setEnabled(true);
    f.main->printRecord();
    QVERIFY(f.dialogs.printRequests.isEmpty());
    QVERIFY(!f.ui().printButton()->isEnabled());
    QVERIFY(!f.ui().editButton()->isEnabled());
    QVERIFY(!f.ui().deleteButton()->isEnabled());
}

QTEST_MAIN(tst_SavePrint)
#include "tst_saveprint.moc"
