// The servers the update window offers and the command line falls back on:
// the starter catalogue that comes with the program, and the user's own.
#include "Fakes.h"

#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/SiteConfig.h"
#include "update/ServerChoice.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

using namespace qv;
using namespace qv::update;

namespace {

// The starter catalogue of the source tree, found as an installed copy is.
const QString Samples = QStringLiteral(QV_SOURCE_DIR "/samples");
// Builds the address the program is expected to offer for an installed starter catalogue: the
// canonical path of samples/updates as a file URL, with a final slash added so that it compares
// equal to the entry serverList returns.
QString samplesUrl()
{
    return QUrl::fromLocalFile(QFileInfo(Samples + QStringLiteral("/updates")).canonicalFilePath() + QLatin1Char('/'))
        .toString();
}

}  // namespace

// Checks which update servers are listed and preselected, how a typed server address is accepted
// or refused, and how the user's own servers are kept in Options.ini.
class tst_ServerChoice : public QObject {
    Q_OBJECT

private slots:
    void builtInServers()
    {
        test::TempProgramDir dir;
        QStringList servers = serverList();
        const QStringList configured{site::updateMirrorServer(), site::updateProjectServer(),
                                     site::updateSecondServer()};
        // The three configured servers come first and in this order; mid compares order as well as
        // content.
        QCOMPARE(servers.mid(0, 3), configured);
        // No starter catalogue beside the test nor a shared folder.
        QCOMPARE(servers.filter(QStringLiteral("file:")), QStringList());

        // Pointing the shared data folder at the samples lets serverList find the starter
        // catalogue there.
        app().sharedDataDir = Samples;
        servers = serverList();
        // The starter catalogue takes the fourth place, right after the configured servers.
        QCOMPARE(servers.at(3), samplesUrl());
        QVERIFY(samplesUrl().startsWith(QStringLiteral("file:///")) && samplesUrl().endsWith(QStringLiteral("/updates/")));
#ifdef QV_DEV_SERVER
        // A development build appends the local test server last, which makes five entries against
        // four otherwise.
        QCOMPARE(servers.constLast(), QStringLiteral("http://127.0.0.1:8080/"));
        QCOMPARE(servers.size(), 5);
#else
        QCOMPARE(servers.size(), 4);
#endif
        // A folder without the update files is no starter catalogue.
        QCOMPARE(starterCatalogueUrlIn({dir.path(), Samples + QStringLiteral("/updates")}), samplesUrl());
        // The temporary program folder holds no update files, so it is passed over in the first
        // call, where the samples folder after it is returned, and alone it gives an empty string.
        QCOMPARE(starterCatalogueUrlIn({dir.path()}), QString());
    }

    // The starter catalogue while the catalogue is empty; the project site
    // as soon as it holds a record, where it cannot be read, or where no
    // starter catalogue came with the program.
    void preselection_data()
    {
        QTest::addColumn<bool>("starter");
        QTest::addColumn<int>("catalogue");  // 0 empty, 1 a record, 2 not a catalogue, 3 missing
        QTest::addColumn<bool>("preselectsStarter");
        // Only this row preselects the starter: it alone has both a starter catalogue and an
        // empty, readable catalogue.
        QTest::newRow("empty") << true << 0 << true;
        QTest::newRow("one record") << true << 1 << false;
        QTest::newRow("not a catalogue") << true << 2 << false;
        QTest::newRow("no catalogue file") << true << 3 << false;
        QTest::newRow("empty, no starter") << false << 0 << false;
    }
    void preselection()
    {
        QFETCH(bool, starter);
        QFETCH(int, catalogue);
        QFETCH(bool, preselectsStarter);
        test::TempProgramDir dir;
        if (starter)
            app().sharedDataDir = Samples;
        // Row 2 puts plain text where the catalogue database is expected, row 3 leaves no
        // catalogue file at all, and rows 0 and 1 create a real one.
        if (catalogue == 2)
            dir.write(QStringLiteral("Quirkvale.dat"), "not a catalogue");
        else if (catalogue != 3)
            QVERIFY(dir.catalogue.create());
        if (catalogue == 1)
            QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Other"), QStringLiteral("Egg"), QStringLiteral("x")));
        QCOMPARE(preselectedServer(dir.catalogue), preselectsStarter ? samplesUrl() : site::updateProjectServer());
    }

    // Rows that succeed give the normalised address and an empty error; rows that fail give an
    // empty address and the message shown to the user.
    void typedAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("error");
        const QString scheme = QStringLiteral("Адрес сервера должен начинаться с http://, https:// или file://.");
        const QString folder = QStringLiteral("Адрес папки пишется полным путём: file:///путь/к/папке/");
        const QString queryOrFragment = QStringLiteral("В адресе сервера не может быть «?» и «#».");
        const QString separator = QStringLiteral("В адресе сервера не может быть знака «|» и управляющих символов.");
        QTest::newRow("http") << "http://eggs.example/" << "http://eggs.example/" << "";
        // Blanks around are trimmed, the port stays and a final slash is added to the path.
        QTest::newRow("blanks around, port, no final slash")
            << "  https://eggs.example:8443/mirror  " << "https://eggs.example:8443/mirror/" << "";
        // Scheme and host are lower-cased and the path gets its final slash.
        QTest::newRow("upper-case scheme and host") << "HTTP://Eggs.Example/a" << "http://eggs.example/a/" << "";
        QTest::newRow("folder") << "file:///srv/eggs" << "file:///srv/eggs/" << "";
        QTest::newRow("folder on localhost") << "file://localhost/srv/eggs/" << "file:///srv/eggs/" << "";
        QTest::newRow("folder, Cyrillic and blank") << "file:///home/u/Мои пасхалки"
                                                    << "file:///home/u/Мои пасхалки/" << "";
        QTest::newRow("no scheme") << "eggs.example/updates/" << "" << scheme;
        QTest::newRow("a path") << "/srv/eggs" << "" << scheme;
        QTest::newRow("ftp") << "ftp://eggs.example/" << "" << scheme;
        QTest::newRow("no host") << "http:///updates/" << "" << "В адресе сервера нет имени сервера.";
        QTest::newRow("query") << "http://eggs.example/?a=1" << "" << queryOrFragment;
        QTest::newRow("fragment") << "http://eggs.example/#top" << "" << queryOrFragment;
        QTest::newRow("the separator") << "http://eggs.example/a|b/" << "" << separator;
        QTest::newRow("line break inside") << "http://eggs.example/\nx" << "" << separator;
        // A file address is accepted only as a full local path; another host or a relative path
        // gets the folder message.
        QTest::newRow("folder on another host") << "file://server/share/" << "" << folder;
        QTest::newRow("relative folder") << "file:eggs/" << "" << folder;
        // An empty address together with an empty error means QUrl refused the text; typedAddress
        // then checks only the fixed prefix in front of QUrl's message.
        QTest::newRow("broken address") << "http://[::1/" << "" << "";  // QUrl's own words
        // The typed address has 20 characters before the 1000 letters, 1020 in all, so it is over
        // the limit.
        QTest::newRow("too long") << "http://eggs.example/" + QString(1000, QLatin1Char('a')) << ""
                                  << "Адрес сервера длиннее 1000 символов.";
    }
    void typedAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QFETCH(QString, error);
        const CheckedAddress checked = checkServerAddress(typed);
        QCOMPARE(checked.address, address);
        if (address.isEmpty() && error.isEmpty())
            QVERIFY2(checked.error.startsWith(QStringLiteral("Адрес сервера не читается: ")), qPrintable(checked.error));
        else
            QCOMPARE(checked.error, error);
    }

    // Kept in Options.ini, each once, readable by a code page that cannot
    // hold every letter; what another hand wrote there is checked as typed.
    void usersServersAreKept()
    {
        test::TempProgramDir dir;
        QCOMPARE(userServers(), QStringList());
        // The second eggs.example is a duplicate and the project server is already built in, so
        // only the first two additions are kept, in the order added.
        addUserServer(QStringLiteral("http://eggs.example/"));
        addUserServer(QStringLiteral("file:///home/u/Мои пасхалки/"));
        addUserServer(QStringLiteral("http://eggs.example/"));
        addUserServer(site::updateProjectServer());
        QCOMPARE(userServers(), (QStringList{QStringLiteral("http://eggs.example/"),
                                             QStringLiteral("file:///home/u/Мои пасхалки/")}));
        // Entries are joined by «|» under Servers=, and the non-ASCII letters of the folder path
        // are written percent-encoded, so a code page without Cyrillic still holds them.
        const QByteArray options = dir.read(QStringLiteral("Options.ini"));
        QVERIFY2(options.contains("Servers=http://eggs.example/|file:///home/u/%D0%9C%D0%BE%D0%B8%20"),
                 options.constData());

        // A hand-written line: the ftp entry is refused, the address without a final slash gets
        // one and then repeats the next entry, the empty entries are skipped and the mirror gets
        // its final slash.
        dir.write(QStringLiteral("Options.ini"),
                  "[Main]\r\nServers=ftp://no.example/|http://eggs.example|http://eggs.example/|"
                  "||http://127.0.0.1:8080/|https://mirror.example/eggs\r\n");
        QStringList expected{QStringLiteral("http://eggs.example/"), QStringLiteral("https://mirror.example/eggs/")};
#ifndef QV_DEV_SERVER
        // The local test server is kept only in a build that does not list it already, and it
        // stays in its written place between the other two.
        expected.insert(1, QStringLiteral("http://127.0.0.1:8080/"));
#endif
        QCOMPARE(userServers(), expected);
    }
};

QTEST_GUILESS_MAIN(tst_ServerChoice)
#include "tst_serverchoice.moc"
