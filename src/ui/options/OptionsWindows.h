#pragma once

class QWidget;

namespace qv {

struct Services;

// The options dialog, loaded afresh, modal over owner until it closes.
void openOptionsDialog(Services &services, QWidget *owner);

}  // namespace qv
