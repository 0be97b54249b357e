#pragma once

#include <QString>
#include <QStringList>

// Who made the program: the names and texts of the about window and the
// credits roll, in one place.
namespace qv::team {

QString authorLine();       // "Автор: ..."
QString programmersLine();  // "Программисты: ..." with four names
QString copyrightNotice();  // years and the maker
QString buildDate();        // "Сборка от ..."
QString blogAddress();
QString blogNote();         // the address and a note whose blog it is

// "ICQ", then one "name: number" line per member, CR LF between lines.
QString contactList();

// The two hidden messages of the emblem: four lines joined by a lone CR.
QString musicMessage1();
QString musicMessage2();

// The credits text, lines joined by CR LF.
QString creditsText();

}  // namespace qv::team
