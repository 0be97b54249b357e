#include "../main/MainFixture.h"

#include "OffscreenWarnings.h"

#include "ui/controls/AnimatedButton.h"
#include "ui/search/SearchWindows.h"
#include "ui/search/TextSearchWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QAbstractItemModel>
#include <QTimer>

using namespace qv;
using test::MainFixture;

namespace {
// A search window over the fixture's main window, with records in three
// categories; the main window shows "Программы".
struct SearchFixture : MainFixture {
    std::unique_ptr<TextSearchWindow> search;

    SearchFixture()
    {
        add(QStringLiteral("Блокнот"), QStringLiteral("Наберите .LOG, чтобы выиграть время"));
        add(QStringLiteral("Тайный уровень"), QStringLiteral("Нажмите Alt+Shift+2, чтобы выиграть."),
            QStringLiteral("Games"));
        add(QStringLiteral("Ёлка"), QStringLiteral("Огоньки"), QStringLiteral("Other"));
        load();
        search = std::make_unique<TextSearchWindow>(services, *main);
        search->show();
    }

    int rows() const { return search->results()->rowCount(); }
    QString rowData(int row, int role) const
    {
        return search->results()->index(row, 0).data(role).toString();
    }
};
}  // namespace

class tst_SearchWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }

    void ctrlFAndTheMenuOpenIt()
    {
        MainFixture f;
        f.add(QStringLiteral("Блокнот"));
        writeOption(QStringLiteral("OnTop"), QStringLiteral("1"));
        MainWindow &main = f.load();
        const test::MainControls ui(main);
        f.windows.onOpen = [&f](const QString &, MainWindow &window) {
            openTextSearch(f.services, window);
        };
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QVERIFY(ui.listMenu()->actions().contains(ui.findInTextsAction()));
        QCOMPARE(ui.findInTextsAction()->text(), QStringLiteral("Найти в текстах..."));

        int opened = 0;
        const auto inspect = [&] {
            auto *dialog = qobject_cast<TextSearchWindow *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            ++opened;
            QCOMPARE(dialog->parentWidget(), &main);
            QVERIFY(dialog->isModal());
            QVERIFY(!dialog->windowIcon().isNull());
            QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));  // the look routine
            dialog->reject();
        };
        QTimer::singleShot(0, &main, inspect);
        QTest::keyClick(ui.searchEdit(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(opened, 1);
        QTimer::singleShot(0, &main, inspect);
        ui.findInTextsAction()->trigger();
        QCOMPARE(opened, 2);
        QCOMPARE(ui.searchEdit()->text(), QString());  // Ctrl+F typed nothing
    }

    void resultsFollowTheTyping()
    {
        SearchFixture f;
        test::typeText(f.search->queryEdit, QStringLiteral("ВЫИГР"));
        QTRY_COMPARE(f.rows(), 2);
        // The shorter record weighs more; each result has its category,
        // title and text with the words marked, as written.
        QCOMPARE(f.rowData(0, TextSearchWindow::TitleRole), QStringLiteral("Блокнот"));
        QCOMPARE(f.rowData(1, TextSearchWindow::TitleRole), QStringLiteral("Тайный уровень"));
        QCOMPARE(f.rowData(1, TextSearchWindow::TableRole), QStringLiteral("Games"));
        const QString marked = f.rowData(1, TextSearchWindow::MarkedRole);
        QVERIFY2(marked.contains(QStringLiteral("Игры")) &&
                     marked.contains(QStringLiteral(">выиграть</span>.")) &&
                     marked.contains(QStringLiteral("Нажмите Alt+Shift+2")),
                 qPrintable(marked));
        QCOMPARE(f.search->resultList->currentIndex().row(), 0);
        QCOMPARE(f.search->foundLabel->text(), QStringLiteral("Найдено записей: 2"));

        test::typeText(f.search->queryEdit, QStringLiteral(" <b>"));
        QTRY_COMPARE(f.rows(), 0);
        QCOMPARE(f.search->foundLabel->text(), QStringLiteral("Ничего не найдено."));

        f.search->queryEdit->setText(QStringLiteral("ёлк"));
        QTRY_COMPARE(f.rows(), 1);
        QVERIFY(f.rowData(0, TextSearchWindow::MarkedRole).contains(QStringLiteral(">Ёлка</span>")));
        // Written by another program while the window is open.
        MainFixture::sql("INSERT INTO Tech (Name, Ref) VALUES ('Плита', 'Елка на экране')");
        f.search->queryEdit->setText(QStringLiteral("елка"));
        QTRY_COMPARE(f.rows(), 2);
        f.search->queryEdit->clear();
        QTRY_COMPARE(f.rows(), 0);
        QCOMPARE(f.search->foundLabel->text(), QString());
    }

    // Only an empty box says nothing; a query without a word finds nothing.
    void queryWithoutWords_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("found");
        QTest::newRow("lone quote") << "\"" << "Ничего не найдено.";
        QTest::newRow("empty phrase") << " \"\" " << "Ничего не найдено.";
        QTest::newRow("marks only") << "+ - ." << "Ничего не найдено.";
        QTest::newRow("blanks only") << "   " << "";
    }
    void queryWithoutWords()
    {
        QFETCH(QString, query);
        QFETCH(QString, found);
        SearchFixture f;
        f.search->queryEdit->setText(query);
        f.search->runSearch();
        QCOMPARE(f.rows(), 0);
        QCOMPARE(f.search->foundLabel->text(), found);
    }

    void choosingShowsTheRecord_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        // The first result is Блокнот, the second Тайный уровень.
        QTest::newRow("Enter on the first, straight after typing")
            << 0 << "Блокнот" << "Программы" << "Наберите .LOG, чтобы выиграть время";
        QTest::newRow("Down and Enter") << 1 << "Тайный уровень" << "Игры"
                                        << "Нажмите Alt+Shift+2, чтобы выиграть.";
        QTest::newRow("double click") << 2 << "Тайный уровень" << "Игры"
                                      << "Нажмите Alt+Shift+2, чтобы выиграть.";
    }
    void choosingShowsTheRecord()
    {
        QFETCH(int, how);
        QFETCH(QString, title);
        QFETCH(QString, category);
        QFETCH(QString, text);
        SearchFixture f;
        test::typeText(f.search->queryEdit, QStringLiteral("выиграть"));
        if (how > 0)
            QTRY_COMPARE(f.rows(), 2);
        if (how == 2) {
            const QRect second = f.search->resultList->visualRect(f.search->results()->index(1, 0));
            // The click a double click begins with, then the double click.
            QTest::mouseClick(f.search->resultList->viewport(), Qt::LeftButton, {}, second.center());
            QVERIFY(f.search->isVisible());
            QTest::mouseDClick(f.search->resultList->viewport(), Qt::LeftButton, {}, second.center());
        } else {
            if (how == 1)
                test::pressKey(f.search->queryEdit, Qt::Key_Down);
            QTest::keyClick(f.search->queryEdit, Qt::Key_Return);
        }
        QCOMPARE(f.search->result(), int(QDialog::Accepted));
        QVERIFY(!f.search->isVisible());
        MainWindow &main = *f.main;
        const test::MainControls ui(main);
        QCOMPARE(ui.categoryBox()->currentText(), category);
        QCOMPARE(main.selectedTitle(), title);
        QCOMPARE(ui.textEdit()->toPlainText(), text);
        QVERIFY(ui.editButton()->isEnabled());
        QCOMPARE(f.prompter.calls.size(), 0);
    }

    void aResultDeletedMeanwhile()
    {
        SearchFixture f;
        f.search->queryEdit->setText(QStringLiteral("огоньки"));
        f.search->runSearch();
        QCOMPARE(f.rows(), 1);
        MainFixture::sql("DELETE FROM Other");
        f.search->chooseResult(0);
        QCOMPARE(f.prompter.texts(),
                 QStringList{"Запись «Ёлка» не найдена в базе: возможно, её уже удалили."});
        QVERIFY(f.search->isVisible());
        QCOMPARE(f.rows(), 0);  // searched again
        QCOMPARE(app().currentTable, QStringLiteral("Other"));
    }
};

QTEST_MAIN(tst_SearchWindow)
#include "tst_searchwindow.moc"
