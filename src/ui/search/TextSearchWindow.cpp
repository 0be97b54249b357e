#include "ui/search/TextSearchWindow.h"

#include "core/Categories.h"
#include "core/MessageText.h"
#include "core/catalogue/RecordSearch.h"
#include "platform/WindowHelpers.h"
#include "ui/main/MainWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTimer>

namespace qv {

namespace {

// Typing runs the search once it pauses this long.
constexpr int TypingPauseMs = 80;

QString marked(const SearchSnippet &snippet)
{
    QString html;
    int at = 0;
    for (const auto &[start, length] : snippet.marks) {
        html += snippet.text.mid(at, start - at).toHtmlEscaped();
        html += QStringLiteral("<span class=\"mark\">") +
                snippet.text.mid(start, length).toHtmlEscaped() + QStringLiteral("</span>");
        at = start + length;
    }
    return html + snippet.text.mid(at).toHtmlEscaped();
}

}  // namespace

// The records found. The marked pieces of text are made when an entry is
// first shown, so a search pays for the few the list can show, not for all.
class SearchResults final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setHits(QList<SearchHit> hits, QList<QStringList> phrases)
    {
        beginResetModel();
        m_hits = std::move(hits);
        m_phrases = std::move(phrases);
        m_marked = QList<QString>(m_hits.size());
        endResetModel();
    }
    void setPieceLength(int length) { m_pieceLength = length; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_hits.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_hits.size())
            return {};
        const SearchHit &hit = m_hits.at(index.row());
        switch (role) {
        case TextSearchWindow::TableRole:
            return hit.table;
        case TextSearchWindow::TitleRole:
            return hit.title;
        case Qt::DisplayRole:
            return categoryName(hit) + QStringLiteral(" — ") + hit.title + QLatin1Char('\n') +
                   searchSnippet(hit.text, m_phrases, m_pieceLength).text;
        case TextSearchWindow::MarkedRole: {
            QString &html = m_marked[index.row()];
            if (html.isNull())
                html = QStringLiteral("<span class=\"category\">%1</span> — <b>%2</b><br>%3")
                           .arg(categoryName(hit).toHtmlEscaped(),
                                marked(searchSnippet(hit.title, m_phrases)),
                                marked(searchSnippet(hit.text, m_phrases, m_pieceLength)));
            return html;
        }
        default:
            return {};
        }
    }

private:
    static QString categoryName(const SearchHit &hit)
    {
        const Category *category = categoryByTable(hit.table);
        return category ? category->display : hit.table;
    }

    QList<SearchHit> m_hits;
    QList<QStringList> m_phrases;
    mutable QList<QString> m_marked;
    int m_pieceLength = 100;
};

namespace {

// Draws an entry as two lines of rich text (category and title; the marked
// piece of text) in the list's colours. Every entry is as high, so the list
// asks only the entries it shows for their text.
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

        const bool selected = option.state & QStyle::State_Selected;
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setDocumentMargin(Margin);
        // Marked words stay dark on their yellow, also in the selected entry.
        doc.setDefaultStyleSheet(
            QStringLiteral(".mark { background-color: #ffe45c; color: #000000; } .category { color: %1; }")
                .arg(selected ? option.palette.color(QPalette::HighlightedText).name()
                              : QStringLiteral("#606060")));
        doc.setHtml(index.data(TextSearchWindow::MarkedRole).toString());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = option.palette;
        if (selected)
            context.palette.setColor(QPalette::Text,
                                     option.palette.color(QPalette::HighlightedText));
        painter->save();
        painter->translate(option.rect.topLeft());
        const QRect area(QPoint(0, 0), option.rect.size());
        painter->setClipRect(area);
        context.clip = area;
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), 2 * QFontMetrics(option.font).lineSpacing() + 2 * Margin + 2);
    }

private:
    static constexpr int Margin = 3;
};

}  // namespace

TextSearchWindow::TextSearchWindow(Services &services, MainWindow &main)
    : QDialog(&main), m_services(services), m_main(main), m_results(new SearchResults(this))
{
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Поиск в текстах"));
    setModal(true);
    setFixedSize(560, 420);

    queryLabel = new QLabel(QStringLiteral("Слова из названия или текста записи:"), this);
    queryLabel->setObjectName(QStringLiteral("lblQuery"));
    queryLabel->setGeometry(8, 8, 544, 16);
    queryEdit = new QLineEdit(this);
    queryEdit->setObjectName(QStringLiteral("txtQuery"));
    queryEdit->setGeometry(8, 26, 544, 22);
    queryLabel->setBuddy(queryEdit);
    resultList = new QListView(this);
    resultList->setObjectName(QStringLiteral("lstResults"));
    resultList->setAccessibleName(QStringLiteral("Найденные записи"));
    resultList->setGeometry(8, 56, 544, 332);
    resultList->setModel(m_results);
    resultList->setItemDelegate(new MarkedTextDelegate(resultList));
    resultList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultList->setSelectionMode(QAbstractItemView::SingleSelection);
    resultList->setUniformItemSizes(true);
    resultList->setAlternatingRowColors(true);
    foundLabel = new QLabel(this);
    foundLabel->setObjectName(QStringLiteral("lblFound"));
    foundLabel->setTextFormat(Qt::PlainText);
    foundLabel->setGeometry(8, 394, 544, 18);

    searchTimer = new QTimer(this);
    searchTimer->setObjectName(QStringLiteral("tmrSearch"));
    searchTimer->setSingleShot(true);
    searchTimer->setInterval(TypingPauseMs);
    connect(searchTimer, &QTimer::timeout, this, &TextSearchWindow::runSearch);
    connect(queryEdit, &QLineEdit::textChanged, searchTimer, qOverload<>(&QTimer::start));
    connect(resultList, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { chooseResult(index.row()); });
    queryEdit->installEventFilter(this);

    setProgramIcon(this);
    applySearchLook();
    queryEdit->setFocus();
}

QAbstractItemModel *TextSearchWindow::results() const { return m_results; }

void TextSearchWindow::applySearchLook() { applyLook(this, m_services.prompter); }

void TextSearchWindow::runSearch()
{
    searchTimer->stop();
    const QString query = queryEdit->text();
    QList<QStringList> phrases = searchPhrases(query);
    QList<SearchHit> hits;
    DbResult r;
    if (!phrases.isEmpty()) {
        if (!m_searchOpen)
            m_searchOpen = bool(r = m_search.open(*m_services.catalogue));
        if (r)
            r = m_search.find(query, hits, MaxResults, true);
    }
    // The piece of text that about fills one line of the list.
    const QFontMetrics metrics(resultList->font());
    m_results->setPieceLength(
        std::max(20, (resultList->viewport()->width() - 16) / (metrics.averageCharWidth() + 1)));
    m_results->setHits(hits, phrases);
    // A query of marks alone (a lone quote, "+") holds no word to find: that
    // is told as nothing found, and only an empty box says nothing.
    if (query.trimmed().isEmpty())
        foundLabel->clear();
    else if (!r)
        foundLabel->setText(r.error);  // told here, not in a box: the next letter asks again
    else if (hits.isEmpty())
        foundLabel->setText(QStringLiteral("Ничего не найдено."));
    else if (hits.size() >= MaxResults)
        foundLabel->setText(QStringLiteral("Показаны первые %1 найденных записей.").arg(MaxResults));
    else
        foundLabel->setText(QStringLiteral("Найдено записей: %1").arg(hits.size()));
    if (!hits.isEmpty())
        resultList->setCurrentIndex(m_results->index(0, 0));
}

void TextSearchWindow::chooseResult(int row)
{
    if (row < 0 || row >= m_results->rowCount())
        return;
    const QModelIndex entry = m_results->index(row, 0);
    const QString title = entry.data(TitleRole).toString();
    const Category *category = categoryByTable(entry.data(TableRole).toString());
    if (!category)
        return;
    // As the user's own choice of the category and the title.
    m_main.selectCategory(category->display);
    if (!m_main.selectTitle(title)) {
        m_services.prompter->message(
            this, QStringLiteral("Запись «%1» не найдена в базе: возможно, её уже удалили.")
                      .arg(titleInMessage(title)),
            QStringLiteral("Quirkvale"), MsgIcon::Warning, MsgButtons::Ok);
        runSearch();
        return;
    }
    accept();
}

void TextSearchWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (searchTimer->isActive())
            runSearch();  // Enter right after typing chooses from the results of all of it
        chooseResult(resultList->currentIndex().row());
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TextSearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Up and down in the query box walk the results.
    if (watched == queryEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && m_results->rowCount() > 0) {
            const int row = resultList->currentIndex().row() + (key == Qt::Key_Down ? 1 : -1);
            resultList->setCurrentIndex(
                m_results->index(std::clamp(row, 0, m_results->rowCount() - 1), 0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace qv
