#include "Fakes.h"

#include "app/FindCommand.h"
#include "core/AppState.h"
#include "core/RecordDatabase.h"

#include <sqlite3.h>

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

Run find(const QString &query)
{
    Run run;
    QTextStream out(&run.out);
    QTextStream errors(&run.errors);
    run.status = runFindCommand(query, out, errors);
    return run;
}

void sql(const char *statement)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(databasePath().toUtf8().constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, statement, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}
}  // namespace

class tst_FindCommand : public QObject {
    Q_OBJECT

private slots:
    void printsMatchesBestFirst()
    {
        test::TempProgramDir dir;
        QVERIFY(CreateRecordDatabase(databasePath()));
        QVERIFY(InsertRecord(QStringLiteral("Other"), QStringLiteral("Лото"), QStringLiteral("Как выиграть в лото, если долго и терпеливо ждать своей удачи")));
        QVERIFY(InsertRecord(QStringLiteral("Games"), QStringLiteral("Выигрыш"), QStringLiteral("Секретный код")));
        QVERIFY(InsertRecord(QStringLiteral("Programs"), QStringLiteral("Блокнот"), QStringLiteral("Ничего")));
        // Written by another program; a title that would break the lines.
        sql("INSERT INTO Movie (Name, Ref) VALUES ('Два' || char(9) || 'слова' || char(10) || 'x', "
            "'выигрыш в кино')");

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

    // The real program: no window and no display are needed, --dir is
    // honoured and a catalogue of the previous schema gets its index.
    void programAnswersWithoutADisplay()
    {
        test::TempProgramDir dir;
        QVERIFY(CreateRecordDatabase(databasePath()));
        QVERIFY(InsertRecord(QStringLiteral("OS"), QStringLiteral("Пинбол"), QStringLiteral("Нажмите Ctrl+Alt+Ё")));
        sql("DROP TABLE RecordSearch; PRAGMA user_version = 2;");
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
