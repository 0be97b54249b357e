#pragma once

#include <QString>
#include <QtGlobal>

namespace qv::test {

// Tool windows are raised when shown; the offscreen platform cannot raise and
// says so each time. Between quiet and loud that one warning is dropped; every
// other message still reaches QTest. Call them from initTestCase and
// cleanupTestCase, after QTest has put its own handler in place.
inline QtMessageHandler &previousMessageHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void dropRaiseWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text == QLatin1String("This plugin does not support raise()"))
        return;
    previousMessageHandler()(type, context, text);
}

inline void quietOffscreenRaise() { previousMessageHandler() = qInstallMessageHandler(dropRaiseWarning); }
inline void loudOffscreenRaise() { qInstallMessageHandler(previousMessageHandler()); }

}  // namespace qv::test
