#pragma once

#include <QLabel>
#include <QStringList>

class QFontMetrics;

namespace qv {

// A label that wraps its text the way the old dialog labels did: blanks at
// the start of the text hold their place, so a word that no longer fits after
// them moves to the next line, and only lines that fit whole are shown. The
// about window's link captions rely on it to put their words under the icons.
class ClassicLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ClassicLabel(const QString &text, QWidget *parent = nullptr);

    // The text broken into lines for the given width.
    static QStringList wrappedLines(const QString &text, const QFontMetrics &metrics, int width);
    // The lines the label shows at its current size.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace qv
