#pragma once

#include <QString>

namespace qv {

// Outcome of a catalogue operation: ok, or a message the caller can show.
struct DbResult {
    bool ok = true;
    QString error;
    static DbResult failure(const QString &message) { return {false, message}; }
    explicit operator bool() const { return ok; }
};

}  // namespace qv
