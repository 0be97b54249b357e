#include "core/Downloader.h"

#include <QTest>

using namespace qv;

Q_DECLARE_METATYPE(qv::DownloadFailure)

// The second line of a failure message: the server (never the whole address
// with its user or query) or the file, and what happened, in words a user
// reads.
class tst_DownloadFailureText : public QObject {
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<DownloadFailure>("failure");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        const QString version = QStringLiteral("http://user:pw@updates.example:8080//quirkvale_upd_new/ProgVer.ini?x=1");
        QTest::newRow("name not found") << DownloadFailure::NameNotFound << version << 0 << qint64(0) << QString()
                                        << QStringLiteral("Сервер: http://updates.example:8080/ — имя не найдено.");
        QTest::newRow("timed out") << DownloadFailure::TimedOut << QStringLiteral("https://h.example/a") << 0
                                   << qint64(0) << QString()
                                   << QStringLiteral("Сервер: https://h.example/ — нет ответа, время ожидания истекло.");
        QTest::newRow("status, Cyrillic file")
            << DownloadFailure::HttpStatus
            << QStringLiteral("http://127.0.0.1:8080//quirkvale_upd_new/Games/base/%D0%98%D0%B3%D1%80%D0%B0") << 404
            << qint64(0) << QString()
            << QStringLiteral("Сервер: http://127.0.0.1:8080/ — ответ с кодом 404 на запрос "
                              "//quirkvale_upd_new/Games/base/Игра.");
        QTest::newRow("too large") << DownloadFailure::TooLarge << QStringLiteral("http://h.example/Games/spisok.txt")
                                   << 200 << download_limit::List << QString()
                                   << QStringLiteral("Сервер: http://h.example/ — слишком большой файл "
                                                     "/Games/spisok.txt (больше 32 МБ).");
        QTest::newRow("disk full") << DownloadFailure::DiskFull << QStringLiteral("http://h.example/a") << 200
                                   << qint64(0) << QStringLiteral("No space left on device")
                                   << QStringLiteral("Не удалось записать файл в папку данных: на диске нет места.");
        QTest::newRow("no address") << DownloadFailure::Other << QString() << 0 << qint64(0)
                                    << QStringLiteral("Не найден модуль загрузки (x.so): нет файла")
                                    << QStringLiteral("Не найден модуль загрузки (x.so): нет файла");
    }
    void text()
    {
        QFETCH(DownloadFailure, failure);
        QFETCH(QString, url);
        QFETCH(int, status);
        QFETCH(qint64, limit);
        QFETCH(QString, error);
        QFETCH(QString, text);
        DownloadResult result;
        result.failure = failure;
        result.url = url;
        result.httpStatus = status;
        result.sizeLimit = limit;
        result.error = error;
        QCOMPARE(downloadFailureText(result), text);
        result.ok = true;
        QCOMPARE(downloadFailureText(result), QString());
    }
};

QTEST_GUILESS_MAIN(tst_DownloadFailureText)
#include "tst_downloadfailuretext.moc"
