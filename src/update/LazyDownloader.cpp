#include "update/LazyDownloader.h"

#include "core/Modules.h"

namespace qv {

LazyDownloader::LazyDownloader() = default;
LazyDownloader::~LazyDownloader() = default;

Downloads *LazyDownloader::network()
{
    if (m_tried)
        return m_network.get();
    m_tried = true;
    // QV_NETWORK_MODULE, the module's file name, comes from src/CMakeLists.txt.
    const QString fileName = QStringLiteral(QV_NETWORK_MODULE);
    const ModuleSymbol factory = loadModuleSymbol(fileName, network_module::FactorySymbol);
    QString reason = factory.error;
    if (factory) {
        m_network.reset(reinterpret_cast<network_module::Factory>(factory.function)(
            network_module::Interface));
        if (!m_network)
            reason = QStringLiteral("модуль от другой сборки программы");
    }
    if (!m_network)
        m_error = QStringLiteral("Не найден модуль загрузки (%1): %2").arg(fileName, reason);
    return m_network.get();
}

DownloadResult LazyDownloader::failure(const QString &url) const
{
    DownloadResult result;
    result.url = url;
    result.failure = DownloadFailure::Other;
    result.error = m_error;
    return result;
}

DownloadResult LazyDownloader::downloadFile(const QString &url, const QString &filePath,
                                            qint64 maxBytes)
{
    if (Downloads *inner = network())
        return inner->downloadFile(url, filePath, maxBytes);
    return failure(url);
}

void LazyDownloader::fetchAll(const QList<DownloadJob> &jobs, int connections,
                              const Finished &finished, const StopRequested &stopRequested)
{
    if (Downloads *inner = network()) {
        inner->fetchAll(jobs, connections, finished, stopRequested);
        return;
    }
    for (qsizetype job = 0; job < jobs.size(); ++job) {
        if (stopRequested && stopRequested())
            return;
        finished(job, failure(jobs.at(job).url));
    }
}

}  // namespace qv
