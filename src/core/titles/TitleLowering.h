#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

namespace qv {

// How a locale lowers letter case, with a table of the characters it lowers
// to one character whatever surrounds them: most titles are lowered by the
// table alone. Made once per locale and shared, read-only, by every list.
class TitleLowering final {
public:
    // The characters whose lower case the table holds: Latin, Greek, Cyrillic,
    // and the punctuation and symbols up to the box drawings.
    static constexpr char16_t TableSize = 0x2500;

    explicit TitleLowering(const QLocale &locale);
    static std::shared_ptr<const TitleLowering> current();

    // The table's lower case of c, or 0 when the locale must be asked.
    char16_t lowerOf(char16_t c) const { return c < TableSize ? m_lowerOf[c] : u'\0'; }
    QString toLower(QStringView text) const { return m_locale.toLower(text.toString()); }
    // Whether lower, the locale's lowering of title, answers every prefix
    // of title: each character lowers on its own to one unit, and a prefix
    // ending inside a surrogate pair ends in the same unit as the copy's.
    bool isPlain(QStringView title, QStringView lower) const;

private:
    QLocale m_locale;
    std::vector<char16_t> m_lowerOf;
    // Characters whose lower case depends on their neighbours in this locale.
    QString m_contextual;
};

}  // namespace qv
