#pragma once

namespace qv {

class MainWindow;
struct Services;

// The add dialog for the category main shows, modal over main.
void openAddRecordDialog(Services &services, MainWindow &main);
// The edit dialog, filled from main's selected title and record view, modal
// over main.
void openEditRecordDialog(Services &services, MainWindow &main);

}  // namespace qv
