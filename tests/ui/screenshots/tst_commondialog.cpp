#include "../controls/FakeDialogs.h"

#include "core/Services.h"
#include "ui/controls/CommonDialog.h"
#include "ui/controls/QtDialogBackend.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace qv;

class tst_CommonDialog final : public QObject {
    Q_OBJECT

    test::RecordingDialogs dialogs;

private slots:
    void init()
    {
        dialogs = {};
        resetCommonDialog();
    }
    void cleanup() { resetCommonDialog(); }

    void saveProposesAndReturnsPath();
    void cancelClearsFileName_data();
    void cancelClearsFileName();
    void cancelErrorRaises_data();
    void cancelErrorRaises();
    void failureKeepsExtendedError();
    void filters_data();
    void filters();
    void sharedInstanceCarriesOver();
    void printerOwnerAndPages();
    void qtFileDialog_data();
    void qtFileDialog();
};

void tst_CommonDialog::saveProposesAndReturnsPath()
{
    QWidget owner;
    CommonDialog &d = commonDialog();
    d.setBackend(&dialogs);
    d.owner = &owner;
    d.fileName = QStringLiteral("Тетрис");
    d.dialogTitle = QStringLiteral("Сохранение пасхалки");
    d.apiReturn = 7;
    dialogs.answerFile(QStringLiteral("/home/user/Тетрис"));
    d.showSave();

    QCOMPARE(dialogs.fileRequests.size(), 1);
    const FileDialogRequest &r = dialogs.fileRequests.constFirst();
    QVERIFY(r.save);
    QCOMPARE(r.owner, &owner);
    QCOMPARE(r.fileName, QStringLiteral("Тетрис"));
    QCOMPARE(r.title, QStringLiteral("Сохранение пасхалки"));
    QCOMPARE(d.apiReturn, 1);
    QCOMPARE(d.fileName, QStringLiteral("/home/user/Тетрис"));
    QCOMPARE(d.fileTitle, QStringLiteral("Тетрис"));
    QCOMPARE(d.action, qint16(0));  // the file dialogs leave it alone
}

void tst_CommonDialog::cancelClearsFileName_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("open") << false;
    QTest::newRow("save") << true;
}

void tst_CommonDialog::cancelClearsFileName()
{
    QFETCH(bool, save);
    CommonDialog d(&dialogs);
    d.fileName = QStringLiteral("proposed");
    d.fileTitle = QStringLiteral("earlier");
    dialogs.cancelFile();
    save ? d.showSave() : d.showOpen();
    QCOMPARE(dialogs.fileRequests.constFirst().save, save);
    QCOMPARE(d.apiReturn, 0);
    QVERIFY(d.fileName.isEmpty());
    QCOMPARE(d.fileTitle, QStringLiteral("earlier"));
}

void tst_CommonDialog::cancelErrorRaises_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("open") << 0;
    QTest::newRow("save") << 1;
    QTest::newRow("printer") << 2;
}

void tst_CommonDialog::cancelErrorRaises()
{
    QFETCH(int, which);
    CommonDialog d(&dialogs);
    d.cancelError = true;
    d.fileName = QStringLiteral("kept");
    bool raised = false;
    try {
        which == 0 ? d.showOpen() : which == 1 ? d.showSave() : d.showPrinter();
    } catch (const CommonDialogError &e) {
        raised = true;
        QCOMPARE(quint32(e.number), 0x800407D1u);
        QCOMPARE(e.description, QStringLiteral("Cancel Pressed"));
    }
    QVERIFY(raised);
    QCOMPARE(d.apiReturn, 0);
}

void tst_CommonDialog::failureKeepsExtendedError()
{
    CommonDialog d(&dialogs);
    d.fileName = QStringLiteral("kept");
    dialogs.fileAnswers.append({2, QString(), 0x3003});
    d.showOpen();
    QCOMPARE(d.apiReturn, 2);
    QCOMPARE(d.extendedError, 0x3003);
    QCOMPARE(d.fileName, QStringLiteral("kept"));

    // The next call starts from zero again.
    dialogs.answerFile(QStringLiteral("/x/y.jpg"));
    d.showOpen();
    QCOMPARE(d.extendedError, 0);
    QCOMPARE(d.apiReturn, 1);
}

void tst_CommonDialog::filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("descriptions");
    QTest::addColumn<QList<QStringList>>("masks");
    QTest::addColumn<int>("selected");

    QTest::newRow("text file") << QStringLiteral("Текстовый файл *.txt|*.txt|") << 0
                               << QStringList{QStringLiteral("Текстовый файл *.txt")}
                               << QList<QStringList>{{QStringLiteral("*.txt")}} << 0;
    QTest::newRow("three masks")
        << QStringLiteral("Изображения *.jpg *.gif *.bmp|*.jpg;*.gif;*.bmp|") << 1
        << QStringList{QStringLiteral("Изображения *.jpg *.gif *.bmp")}
        << QList<QStringList>{
               {QStringLiteral("*.jpg"), QStringLiteral("*.gif"), QStringLiteral("*.bmp")}}
        << 0;
    const QString two = QStringLiteral("Текст|*.txt|Все файлы|*.*|");
    const QStringList twoNames{QStringLiteral("Текст"), QStringLiteral("Все файлы")};
    const QList<QStringList> twoMasks{{QStringLiteral("*.txt")}, {QStringLiteral("*.*")}};
    QTest::newRow("two pairs, index 0") << two << 0 << twoNames << twoMasks << 0;
    QTest::newRow("two pairs, index 1") << two << 1 << twoNames << twoMasks << 0;
    QTest::newRow("two pairs, index 2") << two << 2 << twoNames << twoMasks << 1;
    QTest::newRow("no closing bar") << QStringLiteral("Текст|*.txt") << 0
                                    << QStringList{QStringLiteral("Текст")}
                                    << QList<QStringList>{{QStringLiteral("*.txt")}} << 0;
    QTest::newRow("empty") << QString() << 0 << QStringList{} << QList<QStringList>{} << 0;
}

void tst_CommonDialog::filters()
{
    QFETCH(QString, filter);
    QFETCH(int, filterIndex);
    QFETCH(QStringList, descriptions);
    QFETCH(QList<QStringList>, masks);
    QFETCH(int, selected);

    CommonDialog d(&dialogs);
    d.filter = filter;
    d.filterIndex = qint16(filterIndex);
    d.showOpen();
    const FileDialogRequest &r = dialogs.fileRequests.constFirst();
    QCOMPARE(r.filters.size(), descriptions.size());
    for (qsizetype i = 0; i < r.filters.size(); ++i) {
        QCOMPARE(r.filters.at(i).description, descriptions.at(i));
        QCOMPARE(r.filters.at(i).masks, masks.at(i));
    }
    QCOMPARE(r.filterIndex, selected);
}

void tst_CommonDialog::sharedInstanceCarriesOver()
{
    QWidget owner;
    Services services;
    services.dialogs = &dialogs;
    CommonDialog &first = commonDialog(&services);
    first.owner = &owner;
    first.filter = QStringLiteral("Текстовый файл *.txt|*.txt|");
    first.dialogTitle = QStringLiteral("Сохранение списка");
    dialogs.answerFile(QStringLiteral("/tmp/Игры"));
    first.showSave();

    // A later caller that sets only the title sees the rest as left.
    CommonDialog &second = commonDialog();
    QCOMPARE(&second, &first);
    second.dialogTitle = QStringLiteral("Добавление скриншота");
    second.showOpen();
    const FileDialogRequest &r = dialogs.fileRequests.at(1);
    QCOMPARE(r.owner, &owner);
    QCOMPARE(r.fileName, QStringLiteral("/tmp/Игры"));
    QCOMPARE(r.filters.constFirst().masks, QStringList{QStringLiteral("*.txt")});
    QCOMPARE(r.title, QStringLiteral("Добавление скриншота"));
}

void tst_CommonDialog::printerOwnerAndPages()
{
    CommonDialog &d = commonDialog();
    d.setBackend(&dialogs);
    d.fromPage = 2;
    d.toPage = 3;
    d.copies = 0x10002;  // a 16-bit field in the dialog's record
    d.showPrinter();
    QCOMPARE(d.action, qint16(5));
    QCOMPARE(dialogs.printRequests.size(), 1);
    QCOMPARE(dialogs.printRequests.constFirst().owner, nullptr);
    QCOMPARE(dialogs.printRequests.constFirst().fromPage, 2);
    QCOMPARE(dialogs.printRequests.constFirst().copies, 2);
    QCOMPARE(d.apiReturn, 0);

    QWidget owner;
    d.owner = &owner;
    dialogs.printAnswers.append(1);
    d.showPrinter();
    QCOMPARE(dialogs.printRequests.at(1).owner, &owner);
    QCOMPARE(d.apiReturn, 1);
    QCOMPARE(d.copies, 2);
}

void tst_CommonDialog::qtFileDialog_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("cancel") << false;
    QTest::newRow("ok") << true;
}

void tst_CommonDialog::qtFileDialog()
{
    QFETCH(bool, accept);
    QTemporaryDir dir;
    QWidget owner;
    QtDialogBackend backend;
    CommonDialog d(&backend);
    d.owner = &owner;
    d.dialogTitle = QStringLiteral("Добавление скриншота для записи Doom");
    d.filter = QStringLiteral("Изображения *.jpg *.gif *.bmp|*.jpg;*.gif;*.bmp|");
    d.initDir = dir.path();
    d.fileName = QStringLiteral("Doom.jpg");

    QStringList filters;
    QString title;
    QStringList proposed;
    bool asksBeforeReplacing = true;
    QTimer::singleShot(0, [&] {
        auto *fd = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!fd)
            return;
        asksBeforeReplacing = !fd->testOption(QFileDialog::DontConfirmOverwrite);
        filters = fd->nameFilters();
        title = fd->windowTitle();
        proposed = fd->selectedFiles();
        accept ? static_cast<QDialog *>(fd)->accept() : fd->reject();
    });
    d.showSave();

    QCOMPARE(title, d.dialogTitle);
    // Flags 0: no question before replacing (the file written may not even
    // be the one chosen, the save commands append ".txt").
    QVERIFY(!asksBeforeReplacing);
    // One entry whose pattern holds all three masks.
    QCOMPARE(filters, QStringList{QStringLiteral(
                          "Изображения *.jpg *.gif *.bmp (*.jpg *.gif *.bmp)")});
    QCOMPARE(proposed, QStringList{dir.filePath(QStringLiteral("Doom.jpg"))});
    QCOMPARE(d.apiReturn, accept ? 1 : 0);
    QCOMPARE(d.fileName, accept ? dir.filePath(QStringLiteral("Doom.jpg")) : QString());
}

QTEST_MAIN(tst_CommonDialog)
#include "tst_commondialog.moc"
