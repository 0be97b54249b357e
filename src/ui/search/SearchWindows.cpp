#include "ui/search/SearchWindows.h"

#include "ui/main/MainWindow.h"
#include "ui/search/TextSearchWindow.h"

namespace qv {

void openTextSearch(Services &services, MainWindow &main)
{
    TextSearchWindow dialog(services, main);
    dialog.exec();
}

}  // namespace qv
