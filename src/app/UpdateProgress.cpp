#include "app/UpdateProgress.h"

#include <QTextStream>

#include <algorithm>

namespace qv {

namespace {

constexpr int BarWidth = 20;
// A bar redrawn more often is read by nobody and slows the run on a slow terminal.
constexpr qint64 BarRedrawMs = 100;

}  // namespace

QString progressBar(const QString &label, qsizetype done, qsizetype total)
{
    const qsizetype filled =
        total > 0 ? std::clamp<qsizetype>(done * BarWidth / total, 0, BarWidth) : BarWidth;
    return QStringLiteral("%1 [%2%3] %4 из %5")
        .arg(label, QString(filled, QLatin1Char('#')), QString(BarWidth - filled, QLatin1Char('-')))
        .arg(done)
        .arg(total);
}

void UpdateProgress::line(const QString &text)
{
    finish();
    if (!text.isEmpty())
        m_stream << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << '\n';
    m_stream.flush();
}

void UpdateProgress::bar(const QString &label, qsizetype done, qsizetype total)
{
    if (!m_terminal)
        return;
    const bool last = done == total;
    if (m_barShown && !last && m_barDrawn.isValid() && m_barDrawn.elapsed() < BarRedrawMs)
        return;
    m_barDrawn.start();
    m_stream << '\r' << progressBar(label, done, total);
    m_stream.flush();
    m_barShown = true;
}

void UpdateProgress::finish()
{
    if (!m_barShown)
        return;
    m_stream << '\n';
    m_stream.flush();
    m_barShown = false;
}

void UpdateProgress::progress(const update::RunProgress &progress)
{
    using update::RunStep;
    switch (progress.step) {
    case RunStep::RemovingTemporaryFolder:
    case RunStep::TemporaryFolderRemoved:
        return;
    case RunStep::Downloading:
        bar(QStringLiteral("Загружаю"), progress.done, progress.total);
        return;
    case RunStep::Adding:
        bar(QStringLiteral("Добавляю"), progress.done, progress.total);
        return;
    default:
        line(update::progressText(progress));
        return;
    }
}

bool UpdateProgress::confirm(const update::RunQuestion &question)
{
    line(question.text + QStringLiteral(" Да."));
    return true;
}

}  // namespace qv
