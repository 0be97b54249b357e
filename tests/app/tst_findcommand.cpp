#include "Fakes.h"
#include "PlainClient.h"

#include "app/FindCommand.h"
#include "core/AppState.h"
#include "core/catalogue/Catalogue.h"
#include "core/Sqlite.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextStream>

using namespace qv;

namespace {
struct Run {
    int status = -1;
    QString out;
    QString errors;
};

// The command on the catalogue of programDir, as the command line runs it.
Run find(const QString &query)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream errors(&run.errors);
    Catalogue catalogue(databasePath());
    run.status = runFindCommand(catalogue, query, out, errors);
    return run;
}

// Statements run as another program would, with nothing registered.
void otherProgram(const QString &statements)
{
    QCOMPARE(test::PlainClient(databasePath()).exec(statements), QString());
}
}  // namespace

class tst_FindCommand : public QObject {
    Q_OBJECT

private slots:
    void printsMatchesBestFirst()
    {
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Other"), QStringLiteral("Лото"), QStringLiteral("Как выиграть в лото, если долго и терпеливо ждать своей удачи")));
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Games"), QStringLiteral("Выигрыш"), QStringLiteral("Секретный код")));
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("Programs"), QStringLiteral("Блокнот"), QStringLiteral("Ничего")));
        // Written by another program; a title that would break the lines.
        otherProgram(QStringLiteral("INSERT INTO Movie (Name, Ref) VALUES ('Два' || char(9) || 'слова' || char(10) || 'x', "
            "'выигрыш в кино')"));

        const Run hit = find(QStringLiteral("ВЫИГР"));
        QCOMPARE(hit.status, 0);
        QCOMPARE(hit.errors, QString());
        QCOMPARE(hit.out, QStringLiteral("Games\tВыигрыш\nMovie\tДва слова x\nOther\tЛото\n"));

        const Run none = find(QStringLiteral("выигр блокнот"));
        QCOMPARE(none.status, 1);
        QCOMPARE(none.out, QString());
        QCOMPARE(find(QStringLiteral("\"")).status, 1);  // no word at all
    }

    void catalogueThatCannotBeSearched()
    {
        test::TempProgramDir dir;
        const Run missing = find(QStringLiteral("x"));
        QCOMPARE(missing.status, 2);
        QVERIFY2(missing.errors.contains(QStringLiteral("Quirkvale.dat")), qPrintable(missing.errors));
        QVERIFY(!QFile::exists(databasePath()));  // never made by a search

        dir.write(QStringLiteral("Quirkvale.dat"), QByteArray("not a database at all"));
        QCOMPARE(find(QStringLiteral("x")).status, 2);
        QCOMPARE(dir.read(QStringLiteral("Quirkvale.dat")), QByteArray("not a database at all"));
    }

    void catalogueAnotherProgramIsWriting()
    {
        // Another program holds the write lock: a current catalogue is still
        // searched; one that first needs its index cannot be, and says why.
        sql::Database::setBusyTimeoutMs(150);
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("OS"), QStringLiteral("Пинбол"), QStringLiteral("шарик")));
        {
            test::PlainClient writer(databasePath());
            QCOMPARE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")), QString());
            const Run current = find(QStringLiteral("шарик"));
            QCOMPARE(current.status, 0);
            QCOMPARE(current.out, QStringLiteral("OS\tПинбол\n"));
        }
        otherProgram(QStringLiteral("DROP TABLE RecordSearch; PRAGMA user_version = 2;"));
        test::PlainClient writer(databasePath());
        QCOMPARE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")), QString());
        const Run old = find(QStringLiteral("шарик"));
        QCOMPARE(old.status, 2);
        QVERIFY2(old.errors.contains(QStringLiteral("занята другой программой")), qPrintable(old.errors));
    }

    // The real program: no window and no display are needed, --dir is
    // honoured and a catalogue of the previous schema gets its index.
    void programAnswersWithoutADisplay()
    {
        test::TempProgramDir dir;
        QVERIFY(dir.catalogue.create());
        QVERIFY(dir.catalogue.insertRecord(QStringLiteral("OS"), QStringLiteral("Пинбол"), QStringLiteral("Нажмите Ctrl+Alt+Ё")));
        otherProgram(QStringLiteral("DROP TABLE RecordSearch; PRAGMA user_version = 2;"));
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        program.setProcessEnvironment(environment);
        const auto run = [&](const QString &query) {
            program.start(QStringLiteral(QV_PROGRAM),
                          {QStringLiteral("--dir"), dir.path(), QStringLiteral("--find"), query});
            QVERIFY(program.waitForFinished(30000));
        };
        run(QStringLiteral("ctrl+alt+е"));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), QStringLiteral("OS\tПинбол\n"));
        QCOMPARE(program.exitCode(), 0);
        run(QStringLiteral("нет такого"));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
        QCOMPARE(program.exitCode(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_FindCommand)
#include "tst_findcommand.moc"
