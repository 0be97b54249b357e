#pragma once

#include <QLoggingCategory>

// One category per area, for failures the user is not shown (a settings write
// nobody asked for, a file left behind): warnings go to standard error, where
// QT_LOGGING_RULES can quieten or widen them.
Q_DECLARE_LOGGING_CATEGORY(qvCatalogue)
Q_DECLARE_LOGGING_CATEGORY(qvSettings)
Q_DECLARE_LOGGING_CATEGORY(qvUpdate)
Q_DECLARE_LOGGING_CATEGORY(qvUi)
