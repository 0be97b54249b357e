#include "core/titles/TitleLowering.h"

#include <mutex>

namespace qv {

TitleLowering::TitleLowering(const QLocale &locale) : m_locale(locale)
{
    // Σ lowers to ς at the end of a word. Turkish and Lithuanian rules (the
    // locale shows whether it has them) make I, J, Į and the combining dot
    // above depend on the characters around them.
    m_contextual = QStringLiteral("\u03a3");
    if (m_locale.toLower(QStringLiteral("I\u0307I\u0300")) != QStringLiteral("i\u0307i\u0300"))
        m_contextual += QStringLiteral("IJ\u012e\u0307");

    // One lowering of every character between line breaks, which no rule
    // looks across, gives each one's lower case on its own.
    QString probe;
    probe.reserve(2 * TableSize);
    for (char16_t c = 1; c < TableSize; ++c) {
        if (c != u'\n') {
            probe += QChar(c);
            probe += QLatin1Char('\n');
        }
    }
    const QString lowered = m_locale.toLower(probe);
    m_lowerOf.assign(TableSize, u'\0');
    qsizetype at = 0;
    for (char16_t c = 1; c < TableSize; ++c) {
        if (c == u'\n') {
            m_lowerOf[c] = c;
            continue;
        }
        const qsizetype end = lowered.indexOf(QLatin1Char('\n'), at);
        if (end < 0) {  // not what a lowering does: no character is taken from the table
            m_lowerOf.assign(TableSize, u'\0');
            return;
        }
        if (end == at + 1)
            m_lowerOf[c] = lowered.at(at).unicode();
        at = end + 1;
    }
    for (const QChar c : std::as_const(m_contextual))
        m_lowerOf[c.unicode()] = u'\0';
}

std::shared_ptr<const TitleLowering> TitleLowering::current()
{
    static std::mutex lock;
    static std::shared_ptr<const TitleLowering> lowering;
    const QLocale locale;
    const std::lock_guard<std::mutex> guard(lock);
    if (!lowering || lowering->m_locale != locale)
        lowering = std::make_shared<const TitleLowering>(locale);
    return lowering;
}

bool TitleLowering::isPlain(QStringView title, QStringView lower) const
{
    if (lower.size() != title.size())
        return false;
    for (qsizetype i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (m_contextual.contains(c))
            return false;
        if (c.isHighSurrogate() && lower.at(i) != c)
            return false;
    }
    return true;
}

}  // namespace qv
