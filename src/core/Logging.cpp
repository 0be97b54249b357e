#include "core/Logging.h"

Q_LOGGING_CATEGORY(qvCatalogue, "qv.catalogue", QtInfoMsg)
Q_LOGGING_CATEGORY(qvSettings, "qv.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(qvUpdate, "qv.update", QtInfoMsg)
Q_LOGGING_CATEGORY(qvUi, "qv.ui", QtInfoMsg)
