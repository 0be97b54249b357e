// The update window's servers: the starter catalogue that comes with the
// program, preselected while the catalogue is empty, and servers the user
// types in, kept for later.
#include "OffscreenWarnings.h"
#include "UpdateFixture.h"

#include "core/Categories.h"
#include "core/Settings.h"
#include "core/SiteConfig.h"
#include "update/ServerChoice.h"
#include "update/UpdateFiles.h"

#include <QUrl>

using namespace qv;
using test::UpdateFixture;

namespace {

const QString Samples = QStringLiteral(QV_SOURCE_DIR "/samples");
// The last entry of the server box; choosing it asks for an address with Prompt.
const QString Other = QStringLiteral("Другой сервер...");
const QString Prompt = QStringLiteral("Адрес сервера обновлений (http://, https:// или file:// для папки):");

// Returns every entry of the box in order, so a whole list, the trailing Other entry included, can
// be compared at once.
QStringList items(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// The titles the starter catalogue lists, over all tables.
int starterTitles()
{
    int count = 0;
    for (const QString &table : categoryTableNames()) {
        const auto lines = update::readTextLines(Samples + QStringLiteral("/updates/quirkvale_upd_new/") + table +
                                                 QStringLiteral("/spisok.txt"));
        // A table whose list cannot be read adds 0, so the total counts only lines that exist.
        count += lines ? int(lines->size()) : 0;
    }
    return count;
}

}  // namespace

class tst_UpdateServers : public QObject {
    Q_OBJECT

private slots:
    // These two hooks are paired, so the setting made for the whole run is undone after the last
    // test.
    void initTestCase() { test::quietOffscreenRaise(); }
    void cleanupTestCase() { test::loudOffscreenRaise(); }

    // A new user with an empty catalogue presses the button and has the
    // starter catalogue, every category of it, without any network.
    void starterCatalogueFillsAnEmptyCatalogue()
    {
        UpdateFixture f;
        // This must be set before starterCatalogueUrl() and before the window is built, since both
        // have to find the starter catalogue under it.
        app().sharedDataDir = Samples;
        const QString starter = update::starterCatalogueUrl();
        QVERIFY(!starter.isEmpty());
        f.main = std::make_unique<MainWindow>(f.services, f.windows);
        // The catalogue is loaded before the window opens, so the window sees it empty and
        // preselects the starter address.
        f.main->load();
        auto w = std::make_unique<UpdateWindow>(f.services, f.main.get());
        QCOMPARE(w->serverBox->currentText(), starter);
        QCOMPARE(items(w->serverBox), update::serverList() + QStringList{Other});
        w->show();
        emit w->versionCheckButton->clicked();
        QCOMPARE(f.prompter.texts(), QStringList{QStringLiteral("Вы используете последнюю версию программы!")});
        // Calls are cleared so the next comparison sees only the prompts of the update.
        f.prompter.calls.clear();
        emit w->updateButton->clicked();

        const int titles = starterTitles();
        // A floor on the count keeps the equality checks below from passing on an empty starter
        // catalogue, where 0 would equal 0.
        QVERIFY(titles >= 300);
        QCOMPARE(f.prompter.texts(), (QStringList{QStringLiteral("Новых записей %1, обновить?").arg(titles),
                                                  QStringLiteral("Записи успешно добавлены!"),
                                                  QStringLiteral("Читать что нового? (будет выполнен переход на сайт)")}));
        int stored = 0;
        for (const QString &table : categoryTableNames()) {
            // Each table must get records, not only the total.
            QVERIFY2(!f.stored(table).isEmpty(), qPrintable(table));
            stored += int(f.stored(table).size());
        }
        QCOMPARE(stored, titles);
        QVERIFY(f.downloader.urls.isEmpty());  // the network was never asked
        QVERIFY(f.server.requests().isEmpty());
        QCOMPARE(f.shell.opened, QStringList{starter + QStringLiteral("quirkvale_upd_new/whatsnew.txt")});
        QVERIFY(QFileInfo(QUrl(f.shell.opened.at(0)).toLocalFile()).isFile());

        // With records in it, the usual server is shown again.
        UpdateWindow again(f.services, f.main.get());
        QCOMPARE(again.serverBox->currentText(), site::updateProjectServer());
    }

    // Rows: a trailing slash is added, surrounding spaces are cut (the folder row), an empty
    // answer cancels, an address without a scheme is refused with a warning, and a server already
    // listed is selected but neither added nor kept.
    void typedServer_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");  // empty: the earlier choice stays
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("kept");  // Servers in Options.ini
        QTest::newRow("web server") << "https://eggs.example/mirror" << "https://eggs.example/mirror/" << ""
                                    << "https://eggs.example/mirror/";
        QTest::newRow("folder") << " file:///srv/eggs " << "file:///srv/eggs/" << "" << "file:///srv/eggs/";
        QTest::newRow("cancelled") << "" << "" << "" << "";
        QTest::newRow("not an address") << "eggs.example" << ""
                                        << "Адрес сервера должен начинаться с http://, https:// или file://." << "";
        QTest::newRow("one offered already") << site::updateSecondServer() << site::updateSecondServer() << "" << "";
    }
    void typedServer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, refusal);
        QFETCH(QString, kept);
        UpdateFixture f;
        f.main = std::make_unique<MainWindow>(f.services, f.windows);
        f.main->load();
        auto w = std::make_unique<UpdateWindow>(f.services, f.main.get());
        const QStringList before = items(w->serverBox);
        const QString shown = w->serverBox->currentText();
        QCOMPARE(before.constLast(), Other);

        f.prompter.inputAnswers = {typed};
        // The prompt runs inside this call, so its calls can be checked on the next lines.
        w->serverBox->setCurrentIndex(w->serverBox->count() - 1);  // as a click or a key would
        QCOMPARE(f.prompter.calls.at(0).isInput, true);
        QCOMPARE(f.prompter.calls.at(0).text, Prompt);
        if (refusal.isEmpty()) {
            QCOMPARE(f.prompter.calls.size(), 1);
        } else {
            QCOMPARE(f.prompter.calls.size(), 2);
            QCOMPARE(f.prompter.last().text, refusal);
            QCOMPARE(f.prompter.last().title, QStringLiteral("Ошибка"));
            QCOMPARE(f.prompter.last().icon, MsgIcon::Warning);
        }
        // After a cancel or refusal the box goes back to the entry shown before, never staying on
        // Other.
        QCOMPARE(w->serverBox->currentText(), chosen.isEmpty() ? shown : chosen);
        QStringList expected = before;
        if (!kept.isEmpty())
            expected.insert(expected.size() - 1, kept);
        QCOMPARE(items(w->serverBox), expected);
        // Options.ini keeps only an address that was new; it stays empty on cancel, refusal or a
        // server already offered.
        QCOMPARE(readOption(QStringLiteral("Servers"), QString()), kept);

        // A window opened later offers it after the built-in servers.
        UpdateWindow later(f.services, f.main.get());
        QCOMPARE(items(later.serverBox), expected);
        // A later window lists the typed server but still preselects the project server.
        QCOMPARE(later.serverBox->currentText(), site::updateProjectServer());
    }

    // An address run from is used as typed: a folder the user chose is read
    // without a network.
    void typedFolderServesAnUpdate()
    {
        UpdateFixture f;
        f.main = std::make_unique<MainWindow>(f.services, f.windows);
        f.main->load();
        auto w = std::make_unique<UpdateWindow>(f.services, f.main.get());
        // The folder that holds quirkvale_upd_new, laid out like the starter catalogue.
        f.prompter.inputAnswers = {QStringLiteral("file://") + Samples + QStringLiteral("/updates")};
        w->serverBox->setCurrentIndex(w->serverBox->count() - 1);
        // With all categories unchecked, only the current category, Programs, is updated; that is
        // the table counted below.
        w->allCategoriesCheck->setChecked(false);
        w->show();
        emit w->updateButton->clicked();
        // Text 0 is the address prompt, so the question about new records is text 1.
        QVERIFY2(f.prompter.texts().value(1).startsWith(QStringLiteral("Новых записей ")),
                 qPrintable(f.prompter.texts().join(u'|')));
        QVERIFY(f.stored(QStringLiteral("Programs")).size() >= 10);
        QVERIFY(f.downloader.urls.isEmpty());
    }
};

// QTEST_MAIN builds the application object that the windows need and runs every private slot.
QTEST_MAIN(tst_UpdateServers)
#include "tst_updateservers.moc"
