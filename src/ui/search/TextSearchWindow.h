#pragma once

#include "core/catalogue/RecordSearch.h"
#include "core/Services.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QAbstractItemModel;
class QTimer;

namespace qv {

class MainWindow;
class SearchResults;

// The search in the texts of every category: a query box and the records that
// hold its words, best first, each with its category, title and a piece of its
// text with those words marked. Choosing a record (Enter or a double click)
// shows it in the main window and closes this one. Modal over the main window;
// every control's objectName is the name it had in the first version.
class TextSearchWindow final : public QDialog {
    Q_OBJECT

public:
    // Roles of a result entry beside its display text.
    enum Role { TableRole = Qt::UserRole + 1, TitleRole, MarkedRole };

    TextSearchWindow(Services &services, MainWindow &main);

    QLabel *queryLabel = nullptr;
    QLineEdit *queryEdit = nullptr;
    QListView *resultList = nullptr;
    QLabel *foundLabel = nullptr;
    QTimer *searchTimer = nullptr;

    QAbstractItemModel *results() const;
    // Runs the search for the query box now (typing runs it a moment later).
    void runSearch();
    // Shows the record of that result row in the main window and closes.
    void chooseResult(int row);

    // At most this many records are listed.
    static constexpr int MaxResults = 100;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySearchLook();

    Services &m_services;
    MainWindow &m_main;
    SearchResults *m_results = nullptr;
    // Open while the window is: the catalogue's schema is read once, not at
    // every letter.
    RecordSearch m_search;
    bool m_searchOpen = false;
};

}  // namespace qv
