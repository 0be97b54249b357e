#pragma once

// The update window over a temporary programDir, a main window showing
// "Программы", recording fakes, and a real update server on 127.0.0.1.

#include "../../update/QuickDownloads.h"
#include "../../update/UpdateTestServer.h"
#include "Fakes.h"

#include "core/AppState.h"
#include "core/Base64.h"
#include "core/CodePage.h"
#include "core/catalogue/Catalogue.h"
#include "../main/MainControls.h"
#include "../main/RecordingWindows.h"
#include "ui/controls/AnimatedButton.h"
#include "ui/main/MainWindow.h"
#include "ui/update/UpdateWindow.h"
#include "update/CurlDownloader.h"
#include "update/UpdateFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <functional>
#include <memory>

namespace qv::test {

// Passes downloads on to libcurl and notes each address, the status line as
// it read when a batch began, and as it read after the window took in each
// finished file of a batch.
class RecordingDownloader final : public BatchDownloader {
public:
    explicit RecordingDownloader(CurlDownloader &inner) : m_inner(inner) {}
    QStringList urls;
    QStringList statuses;   // at the start of each batch
    QStringList progress;   // after each file of a batch
    QList<int> connections; // of each batch
    QLabel *status = nullptr;
    // Called after the window took in a finished file of a batch.
    std::function<void(const QString &url, const DownloadResult &result)> afterFinished;

    void fetchAll(const QList<DownloadJob> &jobs, int count, const Finished &finished,
                  const StopRequested &stopRequested) override
    {
        for (const DownloadJob &job : jobs)
            urls.append(job.url);
        statuses.append(statusText());
        connections.append(count);
        m_inner.fetchAll(
            jobs, count,
            [&](qsizetype job, const DownloadResult &result) {
                finished(job, result);
                progress.append(statusText());
                if (afterFinished)
                    afterFinished(jobs.at(job).url, result);
            },
            stopRequested);
    }

private:
    QString statusText() const { return status ? status->text() : QString(); }
    CurlDownloader &m_inner;
};

struct UpdateFixture {
    TempProgramDir dir;
    RecordingPrompter prompter;
    RecordingShell shell;
    RecordingLauncher launcher;
    UpdateTestServer server;  // outlives the client's open connection
    CurlDownloader curl{quickDownloads()};
    RecordingDownloader downloader{curl};
    Services services;
    RecordingWindows windows;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<UpdateWindow> window;

    UpdateFixture()
    {
        app().categoryTables = QStringList{
            QStringLiteral("Games"),   QStringLiteral("MobileGames"), QStringLiteral("MobilePhones"),
            QStringLiteral("OS"),      QStringLiteral("Programs"),    QStringLiteral("Tech"),
            QStringLiteral("WebSites"), QStringLiteral("Movie"),      QStringLiteral("Other")};
        app().versionShort = versionShort();
        app().versionFull = versionFull();
        dir.catalogue.create();
        services.catalogue = &dir.catalogue;
        services.prompter = &prompter;
        services.shell = &shell;
        services.launcher = &launcher;
        services.batchDownloader = &downloader;
        version(QStringLiteral("670"));
    }
    ~UpdateFixture()
    {
        window.reset();
        main.reset();
    }

    MainControls mainUi() const { return MainControls(*main); }

    // The main window showing Programs, then the update window over it,
    // shown and pointed at the test server.
    UpdateWindow &open()
    {
        main = std::make_unique<MainWindow>(services, windows);
        main->load();
        window = std::make_unique<UpdateWindow>(services, main.get());
        window->serverBox->addItem(server.base());
        window->serverBox->setCurrentIndex(window->serverBox->count() - 1);
        window->show();
        downloader.status = window->statusLabel;
        return *window;
    }

    void version(const QString &build, const QString &major = QStringLiteral("6"),
                 const QString &minor = QStringLiteral("0"))
    {
        server.put(QStringLiteral("/quirkvale_upd_new/ProgVer.ini"),
                   toAnsi(QStringLiteral("[Update]\r\nMajor=%1\r\nMinor=%2\r\nBuild=%3\r\n")
                              .arg(major, minor, build)));
    }

    // A table's list on the server, and a record file for each line that
    // names a plain file (text: "<title> — text" with a line break inside).
    void list(const QString &table, const QStringList &lines, bool withFiles = true)
    {
        server.put(QStringLiteral("/quirkvale_upd_new/") + table + QStringLiteral("/spisok.txt"),
                   toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        if (!withFiles)
            return;
        for (const QString &line : lines) {
            const QString t = update::trimBlanks(line);
            if (!t.isEmpty())
                record(table, t, textFor(decodeStoredText(t)));
        }
    }
    void record(const QString &table, const QString &titleLine, const QString &text,
                UpdateTestServer::Mode mode = UpdateTestServer::Mode::Normal, int status = 200)
    {
        server.put(QStringLiteral("/quirkvale_upd_new/") + table + QStringLiteral("/base/") + titleLine,
                   toAnsi(text), mode, status);
    }
    static QString textFor(const QString &title)
    {
        return title + QStringLiteral(": нажмите F1 трижды.\r\nСекрет откроется.\r\n");
    }
    // Empty lists for every table not given one yet.
    void emptyLists(const QStringList &except)
    {
        for (const QString &table : app().categoryTables)
            if (!except.contains(table))
                list(table, {});
    }

    void clickUpdate() { emit window->updateButton->clicked(); }
    void clickProgram() { emit window->versionCheckButton->clicked(); }

    QStringList stored(const QString &table) const
    {
        QStringList titles;
        dir.catalogue.listTitles(table, titles);
        return titles;
    }
    QString storedText(const QString &table, const QString &title) const
    {
        std::optional<QString> text;
        dir.catalogue.readRecordText(table, title, text);
        return text.value_or(QStringLiteral("<none>"));
    }
    bool idle() const
    {
        return window->updateButton->isEnabled() && window->versionCheckButton->isEnabled() &&
               window->serverBox->isEnabled() && window->allCategoriesCheck->isEnabled() &&
               window->updateButton->caption() == QStringLiteral("Обновить базу");
    }
};

}  // namespace qv::test
