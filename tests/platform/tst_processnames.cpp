#include "platform/QtPlatform.h"

#include <QtTest>

using namespace qv;
using namespace Qt::StringLiterals;

// Which processes "end processes named" picks; nothing is ended here.
class TestProcessNames : public QObject {
    Q_OBJECT

private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("exe");
        QTest::addColumn<QString>("comm");
        QTest::addColumn<bool>("matches");
        QTest::newRow("exe name") << u"gedit"_s << u"/usr/bin/gedit"_s << u"gedit"_s << true;
        QTest::newRow("windows suffix dropped")
            << u"explorer.exe"_s << u"/usr/bin/explorer"_s << u"explorer"_s << true;
        QTest::newRow("suffix in capitals") << u"MDM.EXE"_s << u"/opt/x/MDM"_s << u"MDM"_s << true;
        QTest::newRow("letter case counts") << u"mdm.exe"_s << u"/opt/x/MDM"_s << u"MDM"_s
                                            << false;
        QTest::newRow("long name beyond the short name")
            << u"NMIndexingService.exe"_s << u"/opt/nm/NMIndexingService"_s
            << u"NMIndexingServi"_s << true;
        QTest::newRow("long namesake with another exe")
            << u"NMIndexingService"_s << u"/opt/nm/NMIndexingServiceHelper"_s
            << u"NMIndexingServi"_s << false;
        QTest::newRow("script under an interpreter")
            << u"backup"_s << u"/usr/bin/python3.11"_s << u"backup"_s << false;
        QTest::newRow("replaced executable") << u"gedit"_s << u"/usr/bin/gedit (deleted)"_s
                                             << u"gedit"_s << true;
        QTest::newRow("prefix is not the name") << u"ged"_s << u"/usr/bin/gedit"_s << u"gedit"_s
                                                << false;
        QTest::newRow("short name when exe unreadable") << u"gedit"_s << QString() << u"gedit"_s
                                                        << true;
        QTest::newRow("cut short name never matches a long one")
            << u"NMIndexingService.exe"_s << QString() << u"NMIndexingServi"_s << false;
        QTest::newRow("empty name") << QString() << u"/usr/bin/gedit"_s << u"gedit"_s << false;
        QTest::newRow("only the suffix") << u".exe"_s << u"/usr/bin/x"_s << u"x"_s << false;
        QTest::newRow("paths are not names") << u"/usr/bin/gedit"_s << u"/usr/bin/gedit"_s
                                             << u"gedit"_s << false;
    }
    void matches()
    {
        QFETCH(QString, name);
        QFETCH(QString, exe);
        QFETCH(QString, comm);
        QFETCH(bool, matches);
        QCOMPARE(processNameMatches(name, exe, comm), matches);
    }
};

QTEST_GUILESS_MAIN(TestProcessNames)
#include "tst_processnames.moc"
