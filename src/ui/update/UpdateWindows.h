#pragma once

class QWidget;

namespace qv {

struct Services;

// The update window, loaded afresh, modal over owner until it closes.
void openUpdateWindow(Services &services, QWidget *owner);

}  // namespace qv
