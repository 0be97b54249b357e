#include "Fakes.h"
#include "UpdateTestServer.h"

#include "core/Modules.h"
#include "update/LazyDownloader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace qv;
using qv::test::UpdateTestServer;

class tst_LazyDownloader : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setModuleDirForTests(QString()); }

    void loadsTheModuleAtTheFirstDownload()
    {
        setModuleDirForTests(QStringLiteral(QV_BUILD_DIR));
        UpdateTestServer server;
        QVERIFY(server.isValid());
        server.put(QStringLiteral("/a"), "first file\r\n");
        server.put(QStringLiteral("/b"), "second file\r\n");
        test::TempProgramDir dir;
        LazyDownloader downloader;

        const DownloadResult single =
            downloader.downloadFile(server.base() + QStringLiteral("a"), dir.file(QStringLiteral("a")),
                                    download_limit::RecordFile);
        QVERIFY2(single.ok, qPrintable(single.error));
        QCOMPARE(single.httpStatus, 200);
        QCOMPARE(dir.read(QStringLiteral("a")), QByteArray("first file\r\n"));

        QList<qsizetype> reported;
        downloader.fetchAll({{server.base() + QStringLiteral("b"), dir.file(QStringLiteral("b")),
                              download_limit::RecordFile}},
                            6,
                            [&](qsizetype job, const DownloadResult &r) {
                                QVERIFY2(r.ok, qPrintable(r.error));
                                reported.append(job);
                            },
                            [] { return false; });
        QCOMPARE(reported, QList<qsizetype>{0});
        QCOMPARE(dir.read(QStringLiteral("b")), QByteArray("second file\r\n"));
    }

    void withoutTheModuleEveryDownloadFails_data()
    {
        QTest::addColumn<QByteArray>("moduleBytes");  // empty: no module file at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("файла нет ни в одной из папок: ");
        QTest::newRow("not a library") << QByteArray("this is no library") << QString();
    }
    void withoutTheModuleEveryDownloadFails()
    {
        QFETCH(QByteArray, moduleBytes);
        QFETCH(QString, reason);
        test::TempProgramDir modules;
        if (!moduleBytes.isEmpty())
            modules.write(QStringLiteral(QV_NETWORK_MODULE), moduleBytes);
        setModuleDirForTests(modules.path());
        UpdateTestServer server;
        QVERIFY(server.isValid());
        server.put(QStringLiteral("/a"), "never fetched");
        QTemporaryDir dir;
        LazyDownloader downloader;

        const QString prefix = QStringLiteral("Не найден модуль загрузки (%1): ").arg(QStringLiteral(QV_NETWORK_MODULE));
        const DownloadResult single =
            downloader.downloadFile(server.base() + QStringLiteral("a"), dir.filePath(QStringLiteral("a")),
                                    download_limit::RecordFile);
        QVERIFY(!single.ok);
        QVERIFY2(single.error.startsWith(prefix + reason), qPrintable(single.error));
        QVERIFY2(single.error.size() > prefix.size(), "the reason is given");

        QList<qsizetype> reported;
        const qint64 limit = download_limit::RecordFile;
        const QList<DownloadJob> jobs = {
            {server.base() + QStringLiteral("a"), dir.filePath(QStringLiteral("a")), limit},
            {server.base() + QStringLiteral("b"), dir.filePath(QStringLiteral("b")), limit},
            {server.base() + QStringLiteral("c"), dir.filePath(QStringLiteral("c")), limit}};
        downloader.fetchAll(jobs, 6,
                            [&](qsizetype job, const DownloadResult &r) {
                                QVERIFY(!r.ok);
                                QCOMPARE(r.error, single.error);
                                reported.append(job);
                            },
                            [] { return false; });
        QCOMPARE(reported, (QList<qsizetype>{0, 1, 2}));
        QCOMPARE(server.requests(), QStringList());
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_LazyDownloader)
#include "tst_lazydownloader.moc"
