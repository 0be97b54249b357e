#include "ui/search/frmSearch.h"

#include "core/Categories.h"
#include "core/RecordSearch.h"
#include "platform/WindowHelpers.h"
#include "ui/main/frmMain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>

namespace qv {

namespace {

// About this many characters of a record's text are shown with a result.
constexpr int SnippetLength = 160;
// Typing runs the search once it pauses this long.
constexpr int TypingPauseMs = 80;

QString marked(const SearchSnippet &snippet)
{
    QString html;
    int at = 0;
    for (const auto &[start, length] : snippet.marks) {
        html += snippet.text.mid(at, start - at).toHtmlEscaped();
        html += QStringLiteral("<span style=\"background-color:#ffe45c\">") +
                snippet.text.mid(start, length).toHtmlEscaped() + QStringLiteral("</span>");
        at = start + length;
    }
    return html + snippet.text.mid(at).toHtmlEscaped();
}

// Draws an entry's marked text as rich text in the list's colours.
class MarkedTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        item.text.clear();
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);

        QTextDocument doc;
        prepare(doc, option, index);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = option.palette;
        if (option.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text,
                                     option.palette.color(QPalette::HighlightedText));
        painter->save();
        painter->translate(option.rect.topLeft());
        painter->setClipRect(option.rect.translated(-option.rect.topLeft()));
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QTextDocument doc;
        prepare(doc, option, index);
        return QSize(int(doc.idealWidth()), int(doc.size().height()));
    }

private:
    static void prepare(QTextDocument &doc, const QStyleOptionViewItem &option,
                        const QModelIndex &index)
    {
        doc.setDefaultFont(option.font);
        doc.setDocumentMargin(3);
        // Sizes are asked before the entry has its rectangle: the view's width.
        int width = option.rect.width();
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget); view && width <= 0)
            width = view->viewport()->width();
        doc.setTextWidth(width > 0 ? width : 400);
        doc.setHtml(index.data(frmSearch::MarkedRole).toString());
    }
};

}  // namespace

frmSearch::frmSearch(Services &services, frmMain &main)
    : QDialog(&main), m_services(services), m_main(main),
      m_results(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Поиск в текстах"));
    setModal(true);
    setFixedSize(560, 420);

    lblQuery = new QLabel(QStringLiteral("Слова из названия или текста записи:"), this);
    lblQuery->setObjectName(QStringLiteral("lblQuery"));
    lblQuery->setGeometry(8, 8, 544, 16);
    txtQuery = new QLineEdit(this);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    txtQuery->setGeometry(8, 26, 544, 22);
    lblQuery->setBuddy(txtQuery);
    lstResults = new QListView(this);
    lstResults->setObjectName(QStringLiteral("lstResults"));
    lstResults->setGeometry(8, 56, 544, 332);
    lstResults->setModel(m_results);
    lstResults->setItemDelegate(new MarkedTextDelegate(lstResults));
    lstResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstResults->setSelectionMode(QAbstractItemView::SingleSelection);
    lstResults->setWordWrap(true);
    lstResults->setAlternatingRowColors(true);
    lblFound = new QLabel(this);
    lblFound->setObjectName(QStringLiteral("lblFound"));
    lblFound->setTextFormat(Qt::PlainText);
    lblFound->setGeometry(8, 394, 544, 18);

    tmrSearch = new QTimer(this);
    tmrSearch->setObjectName(QStringLiteral("tmrSearch"));
    tmrSearch->setSingleShot(true);
    tmrSearch->setInterval(TypingPauseMs);
    connect(tmrSearch, &QTimer::timeout, this, &frmSearch::runSearch);
    connect(txtQuery, &QLineEdit::textChanged, tmrSearch, qOverload<>(&QTimer::start));
    connect(lstResults, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { chooseResult(index.row()); });
    txtQuery->installEventFilter(this);

    SetFormIcon(this);
    GetSettingSearch();
    txtQuery->setFocus();
}

void frmSearch::GetSettingSearch() { applyLook(this, m_services.prompter); }

void frmSearch::runSearch()
{
    tmrSearch->stop();
    m_results->clear();
    const QString query = txtQuery->text();
    const QList<QStringList> phrases = searchPhrases(query);
    if (phrases.isEmpty()) {
        lblFound->clear();
        return;
    }
    QList<SearchHit> hits;
    DbResult r;
    if (!m_searchOpen)
        m_searchOpen = bool(r = m_search.open());
    if (r)
        r = m_search.find(query, hits, MaxResults, true);
    if (!r) {
        // Told here, not in a box: the next letter typed asks again.
        lblFound->setText(r.error);
        return;
    }
    for (const SearchHit &hit : std::as_const(hits)) {
        const Category *category = categoryByTable(hit.table);
        const QString categoryName = category ? category->display : hit.table;
        const SearchSnippet text = searchSnippet(hit.text, phrases, SnippetLength);
        auto *item = new QStandardItem(categoryName + QStringLiteral(" — ") + hit.title +
                                       QLatin1Char('\n') + text.text);
        item->setData(hit.table, TableRole);
        item->setData(hit.title, TitleRole);
        item->setData(QStringLiteral("<span style=\"color:#606060\">%1</span> — <b>%2</b><br>%3")
                          .arg(categoryName.toHtmlEscaped(), marked(searchSnippet(hit.title, phrases)),
                               marked(text)),
                      MarkedRole);
        m_results->appendRow(item);
    }
    if (hits.isEmpty()) {
        lblFound->setText(QStringLiteral("Ничего не найдено."));
        return;
    }
    lblFound->setText(hits.size() >= MaxResults
                          ? QStringLiteral("Показаны первые %1 найденных записей.").arg(MaxResults)
                          : QStringLiteral("Найдено записей: %1").arg(hits.size()));
    lstResults->setCurrentIndex(m_results->index(0, 0));
}

void frmSearch::chooseResult(int row)
{
    if (row < 0 || row >= m_results->rowCount())
        return;
    const QStandardItem *item = m_results->item(row);
    const QString title = item->data(TitleRole).toString();
    const Category *category = categoryByTable(item->data(TableRole).toString());
    if (!category)
        return;
    // As the user's own choice of the category and the title.
    m_main.selectCategory(category->display);
    if (!m_main.selectTitle(title)) {
        m_services.prompter->message(
            this, QStringLiteral("Запись «%1» не найдена в базе: возможно, её уже удалили.").arg(title),
            QStringLiteral("Quirkvale"), MsgIcon::Warning, MsgButtons::Ok);
        runSearch();
        return;
    }
    accept();
}

void frmSearch::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (tmrSearch->isActive())
            runSearch();  // Enter right after typing chooses from the results of all of it
        chooseResult(lstResults->currentIndex().row());
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
    // Up and down in the query box walk the results.
    if (watched == txtQuery && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && m_results->rowCount() > 0) {
            const int row = lstResults->currentIndex().row() + (key == Qt::Key_Down ? 1 : -1);
            lstResults->setCurrentIndex(
                m_results->index(std::clamp(row, 0, m_results->rowCount() - 1), 0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qv
