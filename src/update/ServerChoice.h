#pragma once

#include <QString>
#include <QStringList>

namespace qv {
class Catalogue;
}

namespace qv::update {

// The servers offered in the update window, in order: the configured three,
// the starter catalogue that comes with the program (where found), and in a
// development build the local server. The user's own follow them.
QStringList serverList();

// The folder of the starter catalogue that comes with the program, as a
// server address (file://, ending with "/"), or empty where there is none.
// It is looked for as "updates" beside the executable (a build, a portable
// copy), then in the shared data folder the program was installed with.
QString starterCatalogueUrl();
// The same among the given folders, the first that holds the update folder.
QString starterCatalogueUrlIn(const QStringList &folders);

// The server the window preselects and "--update" uses without an address:
// the starter catalogue while catalogue holds no record, otherwise the
// project site.
QString preselectedServer(const Catalogue &catalogue);

// The server addresses the user added ("Другой сервер..."), kept as Servers
// in Options.ini, separated by "|". Values that are not addresses are passed
// over, as are repeats and the built-in servers.
QStringList userServers();
// Adds one to the user's servers unless it is there already.
void addUserServer(const QString &address);

// A typed server address, checked: http, https or file, a final "/" added.
// error is empty for a good address and says what is wrong otherwise.
struct CheckedAddress {
    QString address;
    QString error;
};
CheckedAddress checkServerAddress(const QString &typed);

}  // namespace qv::update
