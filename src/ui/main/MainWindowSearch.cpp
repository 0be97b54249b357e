// The search box: prefix search in the list and the hidden words.
#include "ui/main/TitleListModel.h"
#include "ui/main/MainWindow.h"
#include "ui/main/WindowOpeners.h"

#include "core/Settings.h"
#include "core/SiteConfig.h"
#include "platform/WindowHelpers.h"

#include <QLineEdit>

namespace qv {

namespace {
// "quiet_lamp" typed on the same keys with the Ukrainian and with the Russian
// (ЙЦУКЕН) layout active. Every key of the word gives the same letter in both
// layouts (they differ on s, ], ' and `), so the two forms coincide.
const QString QuietLampUkrainian = QStringLiteral("йгшуе_дфьз");
const QString QuietLampRussian = QStringLiteral("йгшуе_дфьз");
}  // namespace

void MainWindow::searchTextChanged(const QString &text)
{
    // Setting the text it already holds is no change.
    if (text == m_lastSearchText)
        return;
    m_lastSearchText = text;

    startSearchHint();

    // Each test reads the box anew: a message box in between may outlive a change.
    for (const QString &word :
         {QStringLiteral("quiet_lamp"), QuietLampUkrainian, QuietLampRussian}) {
        if (m_searchEdit->text() == word)
            m_windows.openProcessTool(*this);
    }
    if (m_searchEdit->text() == site::partnerHost()) {
        m_services.prompter->message(this, QStringLiteral("Добро пожаловать на сайт"),
                                     QStringLiteral("Quirkvale"), MsgIcon::None, MsgButtons::Ok);
        shellOpen(*m_services.shell, site::partnerSite(), 2, this);
    }
    if (m_searchEdit->text() == QStringLiteral("fern"))
        m_windows.openFernGrove(*this);
    if (m_searchEdit->text() == QStringLiteral("тюлькин"))
        writeOptionOrWarn(QStringLiteral("Lang"), QStringLiteral("тюлькин"));

    selectFirstMatch();
}

void MainWindow::selectFirstMatch()
{
    const QString text = m_searchEdit->text();
    if (text.isEmpty()) {
        if (m_titles->count() > 0)
            selectRow(0);
        return;
    }
    const int row = m_titles->findPrefix(text);
    if (row >= 0)
        selectRow(row);  // no match keeps the selection
}

}  // namespace qv
