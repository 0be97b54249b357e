#pragma once

#include <QString>

#include <optional>

namespace qv {

// Settings files in the private-profile format, Windows-1251 with CR LF. Every
// read goes to the file; every write replaces the file at once.

QString readOption(const QString &key, const QString &defaultValue);   // Options.ini [Main]
// Sets key in Options.ini [Main]; false when the file could not be written,
// for the caller to tell the user or log.
bool writeOption(const QString &key, const QString &value);
// writeOption for callers that have no way to tell the user: a failure is
// logged (qvSettings).
void writeOptionOrWarn(const QString &key, const QString &value);
// writeOptionOrWarn on a thread of its own, for a write the window should not
// wait for: the file's sync to disk can take longer than a whole start. A
// read of that key, any other write and finishOptionWrites() wait for it;
// reads of other keys need not, as the write changes nothing else.
void writeOptionBehind(const QString &key, const QString &value);
// Waits for the write writeOptionBehind started, if any: before the program
// ends or its data folder changes.
void finishOptionWrites();
QString readLanguageString(const QString &key, const QString &defaultValue);  // Language.ini [Тюлькин]
QString readIniValue(const QString &path, const QString &section, const QString &key,
                     const QString &defaultValue);

// Reads with a given buffer limit (the value is cut to maxChars characters).
QString readProfileString(const QString &path, const QString &section, const QString &key,
                          const QString &defaultValue, int maxChars);
// Sets key in section of the file; false when the file could not be written.
bool writeProfileString(const QString &path, const QString &section, const QString &key,
                        const QString &value);

// The leading numeric part of a text after leading blanks; 0 when there is none.
double iniNumber(const QString &text);
// iniNumber rounded half to even into a 16-bit integer (clamped).
qint16 iniInt16(const QString &text);
// "True"/"False" in any case, or a number (non-zero is true); nothing otherwise.
std::optional<bool> iniTruth(const QString &text);
// A truth value, or fallback when the text is none.
bool iniTruthOr(const QString &text, bool fallback);

}  // namespace qv
