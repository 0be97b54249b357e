#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qv {

// Parts of the program that bring many libraries with them (downloads, the
// credits' music) live in modules loaded on first use, so that a start does
// not pay for them.

// The folders a module is looked for in, in this order: beside the executable
// (the build tree, a portable copy), then the private folder the install puts
// the modules in, found relative to the executable.
QStringList moduleDirs(const QString &executableDir);

// The path of fileName in the first of dirs that holds it, or empty.
QString findModule(const QString &fileName, const QStringList &dirs);

// Tests load the build tree's modules from dir instead of the folders above;
// an empty dir goes back to them.
void setModuleDirForTests(const QString &dir);

struct ModuleSymbol {
    QFunctionPointer function = nullptr;
    QString error;  // why there is no function, for a message
    explicit operator bool() const { return function != nullptr; }
};

// Loads the module fileName and looks up its exported symbol. A loaded module
// stays loaded until the program ends: what it made may outlive the caller.
ModuleSymbol loadModuleSymbol(const QString &fileName, const char *symbol);

}  // namespace qv
