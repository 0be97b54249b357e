#pragma once

namespace qv {

class MainWindow;
struct Services;

// The search in the records' texts, modal over main until it closes.
void openTextSearch(Services &services, MainWindow &main);

}  // namespace qv
