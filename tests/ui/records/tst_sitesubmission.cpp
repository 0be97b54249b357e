#include "FakeDownloader.h"
#include "Fakes.h"

#include "core/Base64.h"
#include "core/catalogue/Catalogue.h"
#include "core/SiteConfig.h"
#include "ui/records/RecordInput.h"
#include "ui/records/SiteSubmission.h"

#include <QFile>
#include <QTest>

using namespace qv;

class tst_SiteSubmission final : public QObject {
    Q_OBJECT

private slots:
    void urlEncode_data();
    void urlEncode();
    void urlDecode_data();
    void urlDecode();
    void query_data();
    void query();
    void submitSuccessLeavesNoFile();
    void submitFailureTouchesNothing();
    void duplicateTitle_data();
    void duplicateTitle();
    void duplicateTestUpperCasesAsQStringDoes();
    void lineBreaksRemoved();
    void titleLength();
};

void tst_SiteSubmission::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    const QString unreserved = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("all 71 unreserved pass") << unreserved << unreserved;
    QTest::newRow("base64 plus and padding") << QStringLiteral("yOPw+w==")
                                             << QStringLiteral("yOPw%2Bw%3D%3D");
    QTest::newRow("reserved and blank")
        << QStringLiteral("a b/c?d&e%f#") << QStringLiteral("a%20b%2Fc%3Fd%26e%25f%23");
    QTest::newRow("control characters") << QStringLiteral("\r\n\t")
                                        << QStringLiteral("%0D%0A%09");
    QTest::newRow("cyrillic through the code page, upper-case hex")
        << QStringLiteral("Яё") << QStringLiteral("%DF%B8");
    QTest::newRow("outside the code page becomes ?")
        << QStringLiteral("日") << QStringLiteral("%3F");
    QTest::newRow("surrogate pair is one character")
        << QString::fromUcs4(U"x\U0001F600y") << QStringLiteral("x%3Fy");
}

void tst_SiteSubmission::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(qv::urlEncode(text), encoded);
}

void tst_SiteSubmission::urlDecode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("escapes") << QStringLiteral("R2FtZXM%3D%2b") << QStringLiteral("R2FtZXM=+");
    QTest::newRow("cyrillic bytes") << QStringLiteral("%DF%b8 x") << QStringLiteral("Яё x");
    QTest::newRow("broken escapes kept")
        << QStringLiteral("%G1%4") << QStringLiteral("%G1%4");
    QTest::newRow("round trip of an encoded text")
        << qv::urlEncode(QStringLiteral("Игры: a+b=c/d")) << QStringLiteral("Игры: a+b=c/d");
}

void tst_SiteSubmission::urlDecode()
{
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    QCOMPARE(qv::urlDecode(text), decoded);
}

void tst_SiteSubmission::query_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("query");
    QTest::newRow("plain")
        << QStringLiteral("abc") << QStringLiteral("Games") << QStringLiteral("ab")
        << QStringLiteral("Add")
        << QStringLiteral("EggName=YWJj&EggTable=R2FtZXM%3D&EggDescr=YWI%3D&Action=Add");
    QTest::newRow("nothing to escape")
        << QStringLiteral("abc") << QStringLiteral("MobilePhones") << QStringLiteral("xyz")
        << QStringLiteral("Update")
        << QStringLiteral("EggName=YWJj&EggTable=TW9iaWxlUGhvbmVz&EggDescr=eHl6&Action=Update");
    // Cyrillic goes as Base64 of its code-page bytes; the CR LF of the text
    // is encoded with it.
    QTest::newRow("cyrillic and line breaks")
        << QStringLiteral("Игры") << QStringLiteral("OS") << QStringLiteral("a\r\nb")
        << QStringLiteral("Add")
        << QStringLiteral("EggName=yOPw%2Bw%3D%3D&EggTable=T1M%3D&EggDescr=YQ0KYg%3D%3D&Action=Add");
}

void tst_SiteSubmission::query()
{
    QFETCH(QString, title);
    QFETCH(QString, table);
    QFETCH(QString, text);
    QFETCH(QString, action);
    QFETCH(QString, query);

    test::TempProgramDir dir;
    test::RecordingDownloader downloader;
    submitRecord(downloader, title, table, text, action, {});
    QCOMPARE(downloader.urls, QStringList{site::projectSite() +
                                          QStringLiteral("/quirkvale_upd_new/AddNew.php?") + query});
    QCOMPARE(submissionUrl(title, table, text, action), downloader.urls.constFirst());
}

void tst_SiteSubmission::submitSuccessLeavesNoFile()
{
    test::TempProgramDir dir;
    // A leftover from elsewhere is overwritten, then removed.
    dir.write(QStringLiteral("tmp/UploadEgg.tmp"), "stale");
    test::RecordingDownloader downloader;
    downloader.body = "fresh answer";
    submitRecord(downloader, QStringLiteral("a"), QStringLiteral("Games"), QStringLiteral("b"),
                 QStringLiteral("Add"), {});
    QCOMPARE(downloader.paths, QStringList{dir.file(QStringLiteral("tmp/UploadEgg.tmp"))});
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("tmp/UploadEgg.tmp"))));
    QVERIFY(!QFile::exists(dir.file(QStringLiteral("tmp"))));  // nothing left beside the catalogue
}

void tst_SiteSubmission::submitFailureTouchesNothing()
{
    test::TempProgramDir dir;
    dir.write(QStringLiteral("tmp/UploadEgg.tmp"), "from elsewhere");
    test::RecordingDownloader downloader;
    downloader.succeed = false;
    submitRecord(downloader, QStringLiteral("a"), QStringLiteral("Games"), QStringLiteral("b"),
                 QStringLiteral("Update"), {});
    QCOMPARE(downloader.urls.size(), 1);
    QCOMPARE(dir.read(QStringLiteral("tmp/UploadEgg.tmp")), QByteArray("from elsewhere"));
}

void tst_SiteSubmission::duplicateTitle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("same") << QStringLiteral("Doom") << true;
    QTest::newRow("upper case") << QStringLiteral("DOOM") << true;
    QTest::newRow("lower case") << QStringLiteral("doom") << true;
    QTest::newRow("cyrillic upper case") << QStringLiteral("ТЕТРИС") << true;
    QTest::newRow("cyrillic lower case") << QStringLiteral("тетрис") << true;
    QTest::newRow("trailing blank differs") << QStringLiteral("Doom ") << false;
    QTest::newRow("apostrophe") << QStringLiteral("o'neil") << true;
    QTest::newRow("marked form") << encodeStoredText(u"Тетрис") << true;
    QTest::newRow("marked form, other case") << encodeStoredText(u"Тетрис").toLower() << false;
    QTest::newRow("marked form of a case variant") << encodeStoredText(u"тетрис") << false;
    QTest::newRow("marker alone") << StoredTextMarker << false;
    QTest::newRow("new title") << QStringLiteral("Quake") << false;
}

void tst_SiteSubmission::duplicateTitle()
{
    QFETCH(QString, text);
    QFETCH(bool, duplicate);
    const QStringList list{QStringLiteral("Doom"), QStringLiteral("Тетрис"),
                           QStringLiteral("O'Neil")};
    QCOMPARE(isDuplicateTitle(text, list), duplicate);
    QVERIFY(!isDuplicateTitle(text, QStringList()));
}

void tst_SiteSubmission::duplicateTestUpperCasesAsQStringDoes()
{
    // The test spares upper-casing titles where it can; its answer is still
    // that of comparing both upper-cased, for each character, for those that
    // upper-case to two or share an upper case, and for surrogate pairs.
    for (char16_t c = 1; c < 0x2600; ++c) {
        const QString title = QStringLiteral("x") + QChar(c);
        const QStringList texts{title.toUpper(), title.toLower(), QStringLiteral("X") + QChar(c + 1),
                                QStringLiteral("xss"), title + QStringLiteral("s")};
        for (const QString &text : texts)
            QVERIFY2(isDuplicateTitle(text, {title}) == (title.toUpper() == text.toUpper()),
                     qPrintable(QStringLiteral("U+%1, \"%2\"").arg(int(c), 4, 16).arg(text)));
    }
    const QList<std::pair<QString, QString>> same{
        {QStringLiteral("Straße"), QStringLiteral("STRASSE")}, {QStringLiteral("ﬁsh"), QStringLiteral("FISH")},
        {QStringLiteral("ς"), QStringLiteral("σ")},           {QStringLiteral("ı"), QStringLiteral("i")},
        {QStringLiteral("𐐨x"), QStringLiteral("𐐀X")}};
    for (const auto &[title, text] : same)
        QVERIFY2(isDuplicateTitle(text, {QStringLiteral("other"), title}), qPrintable(text));
    QVERIFY(!isDuplicateTitle(QStringLiteral("STRASS"), {QStringLiteral("Straße")}));
}

void tst_SiteSubmission::lineBreaksRemoved()
{
    QCOMPARE(removeLineBreaks(QStringLiteral("Half\r\nLife\n\r2\r")), QStringLiteral("HalfLife2"));
    QCOMPARE(removeLineBreaks(QStringLiteral("  ")), QStringLiteral("  "));
}

void tst_SiteSubmission::titleLength()
{
    QVERIFY(!titleTooLong(QString(50, QLatin1Char('a'))));
    QVERIFY(titleTooLong(QString(51, QChar(u'я'))));
    // Fifty characters outside the basic plane are still fifty characters.
    QString wide;
    for (int i = 0; i < 50; ++i)
        wide += QString::fromUcs4(U"\U0001F600");
    QVERIFY(!titleTooLong(wide));
}

QTEST_GUILESS_MAIN(tst_SiteSubmission)
#include "tst_sitesubmission.moc"
