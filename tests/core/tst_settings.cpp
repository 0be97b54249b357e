/*
 * Checks the INI option functions against files placed in a temporary program folder: lookups by
 * key, writes that edit a file in place, background writes, and conversion of values to numbers
 * and truth values. Each test makes a test::TempProgramDir, puts raw bytes on disk with dir.write,
 * calls the function under test, and compares either its result or the exact bytes read back with
 * dir.read. The data-driven tests pair a _data function that adds rows with a body that fetches
 * the same columns by name.
 */
#include "Fakes.h"
#include "MountedFolder.h"

#include "core/CodePage.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace qv;

class tst_Settings : public QObject {
    Q_OBJECT

private:
    // Gives the bytes toAnsi makes of a string, so rows holding Cyrillic text match the encoding
    // the settings code reads and writes.
    static QByteArray ansi(const QString &s) { return toAnsi(s); }

private slots:
    void initTestCase() { test::enterPrivateMounts(); }

    void reading_data()
    {
        // The columns are the raw bytes of Options.ini, the key asked for, and the value expected
        // when "default" is the fallback.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QByteArray d = "[Main]\r\n";
        QTest::newRow("plain") << d + "RunCount=5\r\n" << "RunCount" << "5";
        QTest::newRow("key case") << d + "runcount=5\r\n" << "RUNCOUNT" << "5";
        QTest::newRow("section case") << QByteArray("[mAiN]\r\nA=1\r\n") << "A" << "1";
        QTest::newRow("blanks around") << d + "OnTop =   1  \r\n" << "OnTop" << "1";
        QTest::newRow("double quotes") << d + "OnTop=\"0\"\r\n" << "OnTop" << "0";
        QTest::newRow("single quotes") << d + "OnTop='0'\r\n" << "OnTop" << "0";
        // Only a matching pair of quotes is stripped; a lone leading quote stays in the value.
        QTest::newRow("unmatched quote") << d + "OnTop=\"0\r\n" << "OnTop" << "\"0";
        // A key that is present with an empty value gives the empty string, not the fallback.
        QTest::newRow("empty is not default") << d + "Lang=\r\n" << "Lang" << "";
        QTest::newRow("missing key") << d + "A=1\r\n" << "B" << "default";
        QTest::newRow("missing section") << QByteArray("[Other]\r\nA=1\r\n") << "A" << "default";
        // When a key repeats in its section, the first line is the one read.
        QTest::newRow("first duplicate wins") << d + "A=1\r\nA=2\r\n" << "A" << "1";
        // A key above every header belongs to no section, so it is not found in [Main].
        QTest::newRow("outside any section") << QByteArray("A=1\r\n[Main]\r\n") << "A" << "default";
        QTest::newRow("LF only") << QByteArray("[Main]\nA=1\nB=2\n") << "B" << "2";
        QTest::newRow("CR only") << QByteArray("[Main]\rA=1\rB=2\r") << "B" << "2";
        QTest::newRow("no final line end") << d + "A=7" << "A" << "7";
        QTest::newRow("second equals kept") << d + "A=b=c\r\n" << "A" << "b=c";
        // Bytes that are not text, a NUL among them, do not stop the reading: the [Main] header on
        // the clean line still yields A.
        QTest::newRow("binary junk") << QByteArrayLiteral("\x00\xff\xfe[Main]\x01\r\n[Main]\r\nA=1\r\n")
                                     << "A" << "1";
        // The [Main] section ends at the next header, so B, which lies in [Other], is not found.
        QTest::newRow("later section ignored") << d + "A=1\r\n[Other]\r\nB=2\r\n" << "B" << "default";
        QTest::newRow("cyrillic value") << d + ansi(QStringLiteral("Lang=тюлькин\r\n")) << "Lang"
                                        << QStringLiteral("тюлькин");
    }
    void reading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        test::TempProgramDir dir;
        dir.write(QStringLiteral("Options.ini"), file);
        // Rows where the key is not found expect "default", the fallback passed here.
        QCOMPARE(readOption(key, QStringLiteral("default")), expected);
    }

    void missingFileGivesDefault()
    {
        test::TempProgramDir dir;
        // With no Options.ini written, each lookup returns its fallback.
        QCOMPARE(readOption(QStringLiteral("SplashScreen"), QStringLiteral("True")), QStringLiteral("True"));
        QCOMPARE(readLanguageString(QStringLiteral("Caption"), QString()), QString());
    }

    void valuesAreCut()
    {
        test::TempProgramDir dir;
        dir.write(QStringLiteral("Options.ini"), "[Main]\r\nLong=" + QByteArray(300, 'x') + "\r\n");
        // A 300-character value comes back cut to 254 characters; a language string is cut to 998
        // of its 1200.
        QCOMPARE(readOption(QStringLiteral("Long"), QString()), QString(254, QLatin1Char('x')));
        // The section header is the Cyrillic name in ANSI bytes, and "caption" still finds
        // "Caption", so key case is ignored here too.
        dir.write(QStringLiteral("Language.ini"),
                  ansi(QStringLiteral("[Тюлькин]\r\nCaption=")) + QByteArray(1200, 'y') + "\r\n");
        QCOMPARE(readLanguageString(QStringLiteral("caption"), QString()), QString(998, QLatin1Char('y')));
        // A megabyte on one line is read like any other.
        dir.write(QStringLiteral("Options.ini"), "[Main]\r\nBig=" + QByteArray(1 << 20, 'z') + "\r\nA=1\r\n");
        QCOMPARE(readOption(QStringLiteral("A"), QString()), QStringLiteral("1"));
    }

    void utf8LanguageFileFindsNoSection()
    {
        test::TempProgramDir dir;
        // The same header written as UTF-8 has other bytes than its ANSI form, so the section is
        // not found and the empty fallback comes back.
        dir.write(QStringLiteral("Language.ini"), QStringLiteral("[Тюлькин]\r\nCaption=Йо\r\n").toUtf8());
        QCOMPARE(readLanguageString(QStringLiteral("Caption"), QString()), QString());
    }

    void writing()
    {
        test::TempProgramDir dir;
        // Writing to a missing file creates it with a [Main] section and CRLF line ends.
        writeOption(QStringLiteral("RunCount"), QStringLiteral("2"));
        QCOMPARE(dir.read(QStringLiteral("Options.ini")), QByteArray("[Main]\r\nRunCount=2\r\n"));
        writeOption(QStringLiteral("Lang"), QStringLiteral("тюлькин"));
        // The RunCount line is replaced where it stands, with the key spelled as in this call,
        // while the new Lang line goes after it.
        writeOption(QStringLiteral("runcount"), QStringLiteral("3"));
        QCOMPARE(dir.read(QStringLiteral("Options.ini")),
                 "[Main]\r\nruncount=3\r\n" + ansi(QStringLiteral("Lang=тюлькин\r\n")));
        QCOMPARE(readOption(QStringLiteral("Lang"), QString()), QStringLiteral("тюлькин"));
    }

    // A write left to finish in the background is never lost to a later
    // write, and a read of its key sees it; many rounds, to meet the thread
    // at every point of its write.
    void writeBehindIsSeenAndKept()
    {
        test::TempProgramDir dir;
        writeOption(QStringLiteral("OnTop"), QStringLiteral("1"));
        for (int round = 0; round < 50; ++round) {
            const QString count = QString::number(round);
            writeOptionBehind(QStringLiteral("RunCount"), count);
            QCOMPARE(readOption(QStringLiteral("OnTop"), QString()), QStringLiteral("1"));
            // Odd rounds read the pending key back at once, in another case; even rounds first
            // make a plain write of another key, which must not drop the pending RunCount value.
            if (round % 2) {
                QCOMPARE(readOption(QStringLiteral("runcount"), QString()), count);
            } else {
                writeOption(QStringLiteral("Compact"), count);
                QCOMPARE(readOption(QStringLiteral("RunCount"), QString()), count);
            }
        }
        writeOptionBehind(QStringLiteral("RunCount"), QStringLiteral("last"));
        // After this call the file on disk must hold the last background value.
        finishOptionWrites();
        QCOMPARE(dir.read(QStringLiteral("Options.ini")),
                 QByteArray("[Main]\r\nOnTop=1\r\nRunCount=last\r\nCompact=48\r\n"));
        // Only Options.ini remains, so no temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Options.ini")});
    }

    void writingKeepsOtherLines()
    {
        test::TempProgramDir dir;
        // The file mixes LF, CR and CRLF line ends, has a comment line, a blank line and no final
        // line end, all of which must survive the writes.
        const QByteArray before = "; comment\n[Other]\r\nX=1\r\n[MAIN]\rOnTop = 1\r\n\r\n[Last]\r\nY=2";
        dir.write(QStringLiteral("Options.ini"), before);
        writeOption(QStringLiteral("OnTop"), QStringLiteral("0"));
        writeOption(QStringLiteral("Compact"), QStringLiteral("1"));
        // Only the OnTop line is rewritten, without the blanks around '=', and Compact is placed
        // after the last key of [MAIN], before the blank line.
        QCOMPARE(dir.read(QStringLiteral("Options.ini")),
                 QByteArray("; comment\n[Other]\r\nX=1\r\n[MAIN]\rOnTop=0\r\nCompact=1\r\n\r\n[Last]\r\nY=2"));

        dir.write(QStringLiteral("Options.ini"), "[Other]\r\nX=1");
        writeOption(QStringLiteral("A"), QStringLiteral("1"));
        // With no [Main] section, the last line gets a CRLF and a new [Main] section is appended.
        QCOMPARE(dir.read(QStringLiteral("Options.ini")), QByteArray("[Other]\r\nX=1\r\n[Main]\r\nA=1\r\n"));
    }

    void unwritableFileIsLeftAlone()
    {
        // A folder in the file's place cannot be replaced: the write fails,
        // its caller is told (or a warning logged for it), and reads give
        // their defaults.
        test::TempProgramDir dir;
        // A folder with a child in it takes the place of Options.ini.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Options.ini/keep")));
        QVERIFY(!writeOption(QStringLiteral("A"), QStringLiteral("2")));
        // Registered before the call, since QTest::ignoreMessage matches only messages logged
        // after it and fails the test if none comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("option A could not be written")));
        writeOptionOrWarn(QStringLiteral("A"), QStringLiteral("2"));
        QVERIFY(QFileInfo(dir.file(QStringLiteral("Options.ini/keep"))).isDir());
        QCOMPARE(readOption(QStringLiteral("A"), QStringLiteral("d")), QStringLiteral("d"));

        // A read-only file is not replaced, whoever runs the program.
        const QString options = dir.file(QStringLiteral("ro/Options.ini"));
        dir.write(QStringLiteral("ro/Options.ini"), "[Main]\r\nA=1\r\n");
        // Owner and group may only read, so writeProfileString must report failure and leave the
        // bytes as they were.
        QVERIFY(QFile::setPermissions(options, QFile::ReadOwner | QFile::ReadGroup));
        QVERIFY(!writeProfileString(options, QStringLiteral("Main"), QStringLiteral("A"),
                                    QStringLiteral("2")));
        QFile::setPermissions(options, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(dir.read(QStringLiteral("ro/Options.ini")), QByteArray("[Main]\r\nA=1\r\n"));
    }

    // A disk that fills up while the file is written leaves the old file
    // whole: without the last flush checked, the empty new one took its place.
    void fullDiskKeepsTheOldFile_data()
    {
        // True fills a small tmpfs mount up to its last block; false holds a test::FileSizeLimit
        // made with 0 while the write runs.
        QTest::addColumn<bool>("tmpfs");
        QTest::newRow("full tmpfs") << true;
        QTest::newRow("file size limit") << false;
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, tmpfs);
        const QByteArray before = "[Main]\r\nRunCount=7\r\nLang=1\r\nOnTop=1\r\nTraspLevel=200\r\n";
        test::MountedFolder mounted(64 * 1024, false);
        QTemporaryDir plain;
        // Only the tmpfs row is skipped when no mount can be made; the size-limit row uses a plain
        // temporary folder.
        if (tmpfs && !mounted.isValid())
            QSKIP("no tmpfs can be mounted here");
        const QString options = (tmpfs ? mounted.path() : plain.path()) + QStringLiteral("/Options.ini");
        {
            QFile file(options);
            // The old contents are written in full before space runs out.
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
        }
        std::optional<test::FileSizeLimit> limit;
        if (tmpfs) {
            QFile filler(mounted.filePath(QStringLiteral("filler")));
            // Unbuffered, so each block reaches the file system and the loop ends at the first
            // short write once the mount is full.
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        } else {
            limit.emplace(0);
            QVERIFY(limit->isValid());
        }
        QVERIFY(!writeProfileString(options, QStringLiteral("Main"), QStringLiteral("RunCount"),
                                    QStringLiteral("8")));
        // The limit is dropped before the file is read back, so only the writeProfileString call
        // runs under it.
        limit.reset();
        QFile file(options);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Nothing half written is left beside it.
        QCOMPARE(QFileInfo(options).dir().entryList(QDir::Files | QDir::Hidden).size(), tmpfs ? 2 : 1);
    }

    // A file that cannot be read would lose its other keys if written anew.
    void unreadableFileIsNotWrittenAnew()
    {
        test::TempProgramDir dir;
        const QString options = dir.file(QStringLiteral("ro/Options.ini"));
        dir.write(QStringLiteral("ro/Options.ini"), "[Main]\r\nA=1\r\n");
        // Only write permission is left, so the file cannot be read before it would be rewritten.
        QVERIFY(QFile::setPermissions(options, QFile::WriteOwner));
        // A user who can still open the file would not exercise the unreadable case.
        if (QFile(options).open(QIODevice::ReadOnly))
            QSKIP("this user reads files without read permission");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot read")));
        QVERIFY(!writeProfileString(options, QStringLiteral("Main"), QStringLiteral("B"),
                                    QStringLiteral("2")));
        QFile::setPermissions(options, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(dir.read(QStringLiteral("ro/Options.ini")), QByteArray("[Main]\r\nA=1\r\n"));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("int16");
        // iniNumber takes the leading number of the text, as "200px" gives 200 and "1e2x" gives
        // 100; iniInt16 rounds half to even and clamps, so 99999999 gives 32767.
        QTest::newRow("empty") << "" << 0.0 << 0;
        QTest::newRow("letters") << "abc" << 0.0 << 0;
        QTest::newRow("True") << "True" << 0.0 << 0;
        QTest::newRow("prefix") << "200px" << 200.0 << 200;
        QTest::newRow("blanks") << "   42" << 42.0 << 42;
        QTest::newRow("half to even down") << "200.5" << 200.5 << 200;
        QTest::newRow("half to even up") << "201.5" << 201.5 << 202;
        QTest::newRow("negative") << "-3" << -3.0 << -3;
        QTest::newRow("exponent") << "1e2x" << 100.0 << 100;
        QTest::newRow("too big clamps") << "99999999" << 99999999.0 << 32767;
        QTest::newRow("point only") << "." << 0.0 << 0;
    }
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QFETCH(int, int16);
        QCOMPARE(iniNumber(text), number);
        QCOMPARE(int(iniInt16(text)), int16);
    }

    void truth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("truth");  // -1: not a truth value
        QTest::newRow("True") << "True" << 1;
        QTest::newRow("true") << "true" << 1;
        QTest::newRow("FALSE") << "FALSE" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("0") << "0" << 0;
        // Any whole-text nonzero number is true, so -1 and 2.5 count; unlike iniNumber, text after
        // the number makes it no truth value at all.
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("2.5") << "2.5" << 1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("word") << "yes" << -1;
        QTest::newRow("number and text") << "1abc" << -1;
    }
    void truth()
    {
        QFETCH(QString, text);
        QFETCH(int, truth);
        const auto value = iniTruth(text);
        // An empty result is mapped to -1, so both outcomes fit the one int column.
        QCOMPARE(value.has_value() ? int(*value) : -1, truth);
    }

    void otherFiles()
    {
        test::TempProgramDir dir;
        dir.write(QStringLiteral("tmp/ProgVer.ini"), "[Update]\r\nMajor=6\r\nBuild=671\r\n");
        const QString path = dir.file(QStringLiteral("tmp/ProgVer.ini"));
        // Section and key match regardless of case; a missing key gives the empty fallback.
        QCOMPARE(readIniValue(path, QStringLiteral("update"), QStringLiteral("build"), QString()),
                 QStringLiteral("671"));
        QCOMPARE(readIniValue(path, QStringLiteral("Update"), QStringLiteral("Minor"), QString()), QString());
    }
};

// Builds a main on QCoreApplication, with no GUI, that runs every private slot as a test.
QTEST_GUILESS_MAIN(tst_Settings)
#include "tst_settings.moc"
