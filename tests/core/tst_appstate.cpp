#include "Fakes.h"

#include "core/AppState.h"
#include "core/Categories.h"

#include <QDir>
#include <QTest>

using namespace qv;

class tst_AppState : public QObject {
    Q_OBJECT

private slots:
    void fileExistsByPattern_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("found");
        QTest::newRow("title and star") << "ScreenShots/Paint*" << true;
        QTest::newRow("other case") << "screenshots/PAINT*" << false;  // the folder's case counts on Linux
        QTest::newRow("name case ignored") << "ScreenShots/PAINT 1.PNG" << true;
        QTest::newRow("cyrillic case ignored") << "ScreenShots/ЁЛКА*" << true;
        QTest::newRow("question mark") << "ScreenShots/Paint ?.png" << true;
        QTest::newRow("no match") << "ScreenShots/Word*" << false;
        QTest::newRow("folder only") << "ScreenShots/Folder*" << false;
        QTest::newRow("hidden file") << "ScreenShots/.secret*" << false;
        QTest::newRow("missing folder") << "Nothing/Paint*" << false;
        QTest::newRow("brackets literal") << "ScreenShots/[x]*" << true;
        QTest::newRow("brackets not a class") << "ScreenShots/x*" << false;
        QTest::newRow("exact name") << "ScreenShots/Paint 1.png" << true;
        QTest::newRow("exact folder") << "ScreenShots/Folder one" << false;
    }
    void fileExistsByPattern()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, found);
        test::TempProgramDir dir;
        dir.write(QStringLiteral("ScreenShots/Paint 1.png"), "x");
        dir.write(QStringLiteral("ScreenShots/ёлка.jpg"), "x");
        dir.write(QStringLiteral("ScreenShots/.secret.png"), "x");
        dir.write(QStringLiteral("ScreenShots/[x] 1.png"), "x");
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("ScreenShots/Folder one")));
        QCOMPARE(fileExists(programPath(pattern)), found);
    }

    void categoriesAsTheUserSeesThem()
    {
        QCOMPARE(sortedDisplayNames(),
                 QStringList({"Бытовая техника", "Веб-сайты", "Игры", "Мобильные игры",
                              "Мобильные телефоны", "Операционные системы", "Программы", "Разное",
                              "Фильмы"}));
        QCOMPARE(categoryByTable(QStringLiteral("Tech"))->moveName, QStringLiteral("Бытовая Техника"));
        QCOMPARE(categoryByTable(QStringLiteral("WebSites"))->moveName, QStringLiteral("Веб-Сайты"));
        QCOMPARE(categoryByTable(QStringLiteral("Programs"))->moveEntry, QStringLiteral("mnuSoft"));
        QCOMPARE(categoryByDisplay(QStringLiteral("Игры"))->table, QStringLiteral("Games"));
    }
};

QTEST_GUILESS_MAIN(tst_AppState)
#include "tst_appstate.moc"
