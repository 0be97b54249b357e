// Record texts through the boxes that show them: adding, editing and moving
// keep every character, line breaks become CR LF, and a record moved as it
// is shown arrives exactly as it was stored. Tab in those boxes moves on.
#include "RecordDialogFixture.h"

#include "ui/controls/AnimatedButton.h"
#include "ui/records/RecordWindows.h"
#include "ui/records/AddRecordDialog.h"
#include "ui/records/EditRecordDialog.h"

#include <sqlite3.h>

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

using namespace qv;
using namespace qv::test::records;

namespace {

// Ref of the first record with the title as the database file holds it, read
// past the program's own code; "<null>" for SQL NULL, "<none>" for no row.
QString storedRef(const QString &title, const QString &table)
{
    sqlite3 *db = nullptr;
    QString out = QStringLiteral("<none>");
    if (sqlite3_open_v2(databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        const QByteArray sql =
            "SELECT Ref FROM " + table.toUtf8() + " WHERE Name = ?1 ORDER BY rowid LIMIT 1";
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            // The byte length is the UTF-16 unit count times two; SQLITE_TRANSIENT makes SQLite
            // take its own copy of the text.
            sqlite3_bind_text16(st, 1, title.utf16(), int(title.size() * 2), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                // SQL NULL is told apart from an empty string, which comes back as an empty
                // QString.
                if (sqlite3_column_type(st, 0) == SQLITE_NULL)
                    out = QStringLiteral("<null>");
                else
                    out = QString(static_cast<const QChar *>(sqlite3_column_text16(st, 0)),
                                  sqlite3_column_bytes16(st, 0) / 2);
            }
        }
        // Finalizing a null statement does nothing, so this also covers a failed prepare.
        sqlite3_finalize(st);
    }
    // Close is called even when the open failed, since sqlite3_open_v2 may still hand back a
    // handle that must be released.
    sqlite3_close(db);
    return out;
}

// The texts, and what a box that showed them gives back.
struct TextCase {
    const char *name;
    QString text;
    // fromBox is the text a plain-text box gives back: each line-break form becomes CR LF and
    // every other character, no-break spaces included, is kept.
    QString fromBox;
};

const QList<TextCase> &textCases()
{
    static const QList<TextCase> cases = {
        {"no-break space", QStringLiteral("a\u00A0b\u00A0"), QStringLiteral("a\u00A0b\u00A0")},
        {"lone CR", QStringLiteral("a\rb"), QStringLiteral("a\r\nb")},
        {"lone LF", QStringLiteral("a\nb"), QStringLiteral("a\r\nb")},
        {"CR LF", QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb")},
        {"line separator", QStringLiteral("a\u2028b"), QStringLiteral("a\r\nb")},
        {"mixed, tab, break at the end", QStringLiteral("\u00A0\t\r\n\n\rx\r"),
         QStringLiteral("\u00A0\t\r\n\r\n\r\nx\r\n")},
    };
    return cases;
}

}  // namespace

class tst_RecordText final : public RecordDialogFixture {
    Q_OBJECT

private slots:
    // Silences the raise() warning that the dialogs trigger, for the whole run.
    void initTestCase() { quietRaise(); }
    void cleanupTestCase() { loudRaise(); }
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void addStoresWhatTheBoxShows_data();
    void addStoresWhatTheBoxShows();
    void editLeftAsShownKeepsStoredBytes_data();
    void editLeftAsShownKeepsStoredBytes();
    void moveKeepsTheStoredText_data();
    void moveKeepsTheStoredText();
    void tabMovesTheFocus_data();
    void tabMovesTheFocus();
};

void tst_RecordText::addStoresWhatTheBoxShows_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    for (const TextCase &c : textCases())
        QTest::newRow(c.name) << c.text << c.fromBox;
}

void tst_RecordText::addStoresWhatTheBoxShows()
{
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    AddRecordDialog dialog(services, *main);
    dialog.show();
    dialog.titleEdit->setText(QStringLiteral("New\u00A0one"));
    // insertPlainText stands in for a paste, so the text enters the way the box receives it.
    dialog.textEdit->insertPlainText(pasted);
    emit dialog.confirmButton->clicked();
    QCOMPARE(prompter.texts(), QStringList{Added});
    // The raw stored value must match the form the box gives back, not the pasted text.
    QCOMPARE(storedRef(QStringLiteral("New\u00A0one"), Games), stored);
}

void tst_RecordText::editLeftAsShownKeepsStoredBytes_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    for (const TextCase &c : textCases())
        QTest::newRow(c.name) << c.text << c.text;
}

void tst_RecordText::editLeftAsShownKeepsStoredBytes()
{
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    // Inserted directly, so the record keeps every character and line break exactly as given.
    QVERIFY(dir->catalogue.insertRecord(Games, QStringLiteral("Edited"), pasted));
    main->loadCategory();
    selectInMain(QStringLiteral("Edited"));
    // Saved as the dialog opened: from the record view to the dialog and
    // back into the database, the stored bytes stay, line ends and all.
    QTimer::singleShot(0, this, [&] {
        const auto closer = closeModalOnExit();
        auto *dialog = qobject_cast<EditRecordDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        emit dialog->confirmButton->clicked();
    });
    // Blocks until the dialog closes; the timer above confirms it unchanged.
    openEditRecordDialog(services, *main);
    QCOMPARE(prompter.texts(), QStringList{Updated});
    QCOMPARE(storedRef(QStringLiteral("Edited"), Games), stored);
}

void tst_RecordText::moveKeepsTheStoredText_data()
{
    QTest::addColumn<QString>("text");   // null: no text at all
    QTest::addColumn<QString>("typed");  // typed at the end of the record view
    QTest::addColumn<QString>("arrives");
    for (const TextCase &c : textCases()) {
        // Moved as shown, the record arrives exactly as stored; typed to, it arrives in the box's
        // form with the typed character added.
        QTest::addRow("%s, as shown", c.name) << c.text << QString() << c.text;
        QTest::addRow("%s, typed to", c.name) << c.text << QStringLiteral("!") << c.fromBox + u'!';
    }
    // A record with no text stays NULL when moved as shown, while an empty string stays empty.
    QTest::newRow("null, as shown") << QString() << QString() << QStringLiteral("<null>");
    QTest::newRow("empty, as shown") << QStringLiteral("") << QString() << QStringLiteral("");
    QTest::newRow("null, typed to") << QString() << QStringLiteral("!") << QStringLiteral("!");
    // Typed and taken back: the box shows the record as read again.
    QTest::newRow("lone CR, typed and erased") << QStringLiteral("a\rb") << QStringLiteral("!\b")
                                              << QStringLiteral("a\rb");
}

void tst_RecordText::moveKeepsTheStoredText()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, arrives);
    QVERIFY(dir->catalogue.insertRecord(Games, QStringLiteral("Moved"), text));
    // Confirms the insert stored the value unchanged before the move, so any later change comes
    // from the move.
    QCOMPARE(storedRef(QStringLiteral("Moved"), Games), text.isNull() ? QStringLiteral("<null>") : text);
    main->loadCategory();
    selectInMain(QStringLiteral("Moved"));
    // The cursor goes to the end so the typed characters land after the existing text.
    mainUi().textEdit()->moveCursor(QTextCursor::End);
    for (const QChar c : typed) {
        if (c == u'\b')
            QTest::keyClick(mainUi().textEdit(), Qt::Key_Backspace);
        else
            type(mainUi().textEdit(), QString(c));
    }
    // Moves the selected record to the Other category.
    mainUi().moveEntry(QStringLiteral("Other"))->trigger();
    // The record must leave Games and arrive in Other.
    QCOMPARE(storedRef(QStringLiteral("Moved"), Games), QStringLiteral("<none>"));
    QCOMPARE(storedRef(QStringLiteral("Moved"), QStringLiteral("Other")), arrives);
}

void tst_RecordText::tabMovesTheFocus_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("record view") << QStringLiteral("frmMain");
    QTest::newRow("add dialog") << QStringLiteral("frmAddNewField");
    QTest::newRow("edit dialog") << QStringLiteral("frmEditItem");
}

void tst_RecordText::tabMovesTheFocus()
{
    QFETCH(QString, window);
    selectInMain(QStringLiteral("Doom"));
    std::unique_ptr<QWidget> dialog;
    QWidget *shown = main.get();
    QPlainTextEdit *box = mainUi().textEdit();
    if (window == QStringLiteral("frmAddNewField")) {
        auto *add = new AddRecordDialog(services, *main);
        dialog.reset(add);
        box = add->textEdit;
    } else if (window == QStringLiteral("frmEditItem")) {
        auto *edit = new EditRecordDialog(services, *main);
        dialog.reset(edit);
        box = edit->textEdit;
    }
    // The main window is shown first, as it is the parent of either dialog.
    main->show();
    if (dialog)
        shown = dialog.get();
    shown->show();
    shown->activateWindow();
    // Focus is only given inside an active window, so the test waits until the shown window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(shown));
    box->setPlainText(QStringLiteral("IDDQD"));
    box->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), box);

    // Tab must move the focus away and insert no tab character.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != box);
    QCOMPARE(box->toPlainText(), QStringLiteral("IDDQD"));
    // Shift+Tab from whichever widget received the focus must bring it back to the same box, with
    // the text still unchanged.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->toPlainText(), QStringLiteral("IDDQD"));
}

QTEST_MAIN(tst_RecordText)
#include "tst_recordtext.moc"
