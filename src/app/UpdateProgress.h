#pragma once

#include "update/UpdateRunReport.h"

#include <QElapsedTimer>
#include <QString>

class QTextStream;

namespace qv {

// The update run as the command line shows it: a line per phase, and where
// the stream is a terminal, a bar with counts redrawn in place while records
// come in and go in. The questions of the run are answered yes, and said.
class UpdateProgress final : public update::RunObserver {
public:
    UpdateProgress(QTextStream &stream, bool terminal) : m_stream(stream), m_terminal(terminal) {}
    void progress(const update::RunProgress &progress) override;
    bool confirm(const update::RunQuestion &question) override;
    // Ends a bar drawn last, so that what follows starts on a line of its own.
    void finish();

private:
    void line(const QString &text);
    void bar(const QString &label, qsizetype done, qsizetype total);

    QTextStream &m_stream;
    bool m_terminal;
    bool m_barShown = false;
    QElapsedTimer m_barDrawn;
};

// "Загружаю [#####-----] 12 из 316": the bar 20 characters wide.
QString progressBar(const QString &label, qsizetype done, qsizetype total);

}  // namespace qv
