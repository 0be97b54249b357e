#include "core/MessageText.h"

#include <QTest>

using namespace qv;

class tst_MessageText : public QObject {
    Q_OBJECT

private slots:
    void titleInMessage_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        const QString sixty = QString(60, QChar(u'ж'));
        QTest::newRow("short") << QStringLiteral("Doom") << QStringLiteral("Doom");
        QTest::newRow("sixty, whole") << sixty << sixty;
        QTest::newRow("sixty-one, cut") << sixty + QLatin1Char('x') << QString(59, QChar(u'ж')) + QChar(0x2026);
        QTest::newRow("ten thousand") << QString(10000, QLatin1Char('a')) << QString(59, QLatin1Char('a')) + QChar(0x2026);
        QTest::newRow("line breaks on one line") << QStringLiteral("Doom\r\nII\tx") << QStringLiteral("Doom  II x");
        QTest::newRow("blanks before the cut go")
            << QString(55, QLatin1Char('a')) + QStringLiteral("     ") + QString(10, QLatin1Char('b'))
            << QString(55, QLatin1Char('a')) + QChar(0x2026);
        // A character outside the basic plane is two units; it is kept whole or left out.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::newRow("pair at the cut") << QString(58, QLatin1Char('a')) + emoji + QStringLiteral("bbb")
                                         << QString(58, QLatin1Char('a')) + QChar(0x2026);
    }
    void titleInMessage()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(qv::titleInMessage(title), shown);
        QVERIFY(qv::titleInMessage(title).size() <= MessageTitleLength);
    }
};

QTEST_GUILESS_MAIN(tst_MessageText)
#include "tst_messagetext.moc"
