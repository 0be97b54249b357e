#include "core/Base64.h"
#include "core/CodePage.h"

#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTest>

using namespace qv;

class tst_Base64 : public QObject {
    Q_OBJECT

private slots:
    void encodeBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("abc") << QByteArray("abc") << QStringLiteral("YWJj");
        QTest::newRow("ab") << QByteArray("ab") << QStringLiteral("YWI=");
        QTest::newRow("a") << QByteArray("a") << QStringLiteral("YQ==");
        QTest::newRow("FF FF FF") << QByteArray("\xff\xff\xff") << QStringLiteral("----");
        QTest::newRow("FF") << QByteArray("\xff") << QStringLiteral("-w==");
        QTest::newRow("62 is plus") << QByteArray("\xfb\xef\xbe") << QStringLiteral("++++");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void encodeBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoded);
        QCOMPARE(encodeBase64Bytes(bytes), encoded);
        QCOMPARE(decodeBase64Bytes(encoded), bytes);
    }

    void encodeCyrillicThroughCodePage()
    {
        QCOMPARE(toAnsi(u"Игры"), QByteArray("\xc8\xe3\xf0\xfb"));
        QCOMPARE(encodeBase64(u"Игры"), QStringLiteral("yOPw+w=="));
        QCOMPARE(decodeBase64(QStringLiteral("yOPw+w==")), QStringLiteral("Игры"));
    }

    void longTextStaysOnOneLine()
    {
        const QString encoded = encodeBase64(QString(60, QLatin1Char('x')));
        QCOMPARE(encoded.size(), 80);
        QVERIFY(!encoded.contains(QLatin1Char('\n')) && !encoded.contains(QLatin1Char('\r')));
    }

    void decodeLeniency_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF inside") << QStringLiteral("YW\r\nJj") << QByteArray("abc");
        QTest::newRow("no padding") << QStringLiteral("YQ") << QByteArray("a");
        QTest::newRow("= anywhere") << QStringLiteral("Y=W=J=j") << QByteArray("abc");
        QTest::newRow("remainder 1 drops last") << QStringLiteral("YWJjY") << QByteArray("abc");
        QTest::newRow("remainder 3") << QStringLiteral("YWJ") << QByteArray("ab");
        // "/" is not in the alphabet and decodes like "A" (value 0).
        QTest::newRow("slash is zero") << QStringLiteral("////") << QByteArray(3, '\0');
        QTest::newRow("lone LF stays") << QStringLiteral("YW\nJj")
                                       << decodeBase64Bytes(u"YWAJj");
    }
    void decodeLeniency()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(decodeBase64Bytes(text), bytes);
    }

    void storedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("latin") << QStringLiteral("Half-Life 2");
        QTest::newRow("cyrillic") << QStringLiteral("Ёжик в тумане: «секрет»");
        QTest::newRow("apostrophe") << QStringLiteral("Don't panic");
        QTest::newRow("one char") << QStringLiteral("я");
    }
    void storedText()
    {
        QFETCH(QString, text);
        const QString marked = encodeStoredText(text);
        QVERIFY(marked.startsWith(QStringLiteral("!Base64!")));
        QCOMPARE(decodeStoredText(marked), text);
    }

    void storedTextLeavesOthersAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("plain") << QStringLiteral("Minesweeper") << QStringLiteral("Minesweeper");
        QTest::newRow("other case marker") << QStringLiteral("!base64!YWJj") << QStringLiteral("!base64!YWJj");
        QTest::newRow("short") << QStringLiteral("!Base6") << QStringLiteral("!Base6");
        QTest::newRow("marker alone") << QStringLiteral("!Base64!") << QString();
        QTest::newRow("marked abc") << QStringLiteral("!Base64!YWJj") << QStringLiteral("abc");
    }
    void storedTextLeavesOthersAlone()
    {
        QFETCH(QString, text);
        QFETCH(QString, decoded);
        QCOMPARE(decodeStoredText(text), decoded);
    }

    void unmappableBecomesQuestionMark()
    {
        QCOMPARE(toAnsi(u"a\u4e2db\U0001F600c"), QByteArray("a?b?c"));
        QCOMPARE(toAnsi(u"\u001a"), QByteArray("\x1a"));
        QCOMPARE(fromAnsi(QByteArray("\xb8\xa8")), QStringLiteral("ёЁ"));
    }

    void everyByteAsTheCodePageHasIt()
    {
        // Plain ASCII takes a shortcut past the converter; every byte, alone
        // and beside a Cyrillic one, must still come out as the converter has it.
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const QByteArray mixed = one + QByteArray("\xc8");
            QCOMPARE(fromAnsi(one), QStringDecoder("windows-1251").decode(one));
            QCOMPARE(fromAnsi(mixed), QStringDecoder("windows-1251").decode(mixed));
            if (b != 0x98)  // the one byte the code page leaves unassigned
                QCOMPARE(toAnsi(fromAnsi(one)), one);
        }
        QCOMPARE(toAnsi(u"RunCount=12\r\n"), QByteArray("RunCount=12\r\n"));
    }

    void decoderTakesAnyBytes()
    {
        // Any text at all must decode without a crash and with the stated length.
        auto *rng = QRandomGenerator::global();
        for (int round = 0; round < 500; ++round) {
            QString text;
            const int len = int(rng->bounded(64));
            for (int i = 0; i < len; ++i)
                text.append(QChar(char16_t(rng->bounded(1, 0xD7FF))));
            const QByteArray bytes = decodeBase64Bytes(text);
            QString cleaned = text;
            cleaned.remove(QStringLiteral("\r\n"));
            cleaned.remove(QLatin1Char('='));
            const qsizetype l = toAnsi(cleaned).size();
            const qsizetype expected = l / 4 * 3 + (l % 4 == 2 ? 1 : l % 4 == 3 ? 2 : 0);
            QCOMPARE(bytes.size(), expected);
        }
    }
};

QTEST_GUILESS_MAIN(tst_Base64)
#include "tst_base64.moc"
