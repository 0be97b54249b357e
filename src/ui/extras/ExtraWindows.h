#pragma once

#include "core/Services.h"

#include <functional>

namespace qv {

// Shows the growing splash; showMain runs once when it closes.
void showSplash(Services &services, std::function<void()> showMain);

}  // namespace qv
