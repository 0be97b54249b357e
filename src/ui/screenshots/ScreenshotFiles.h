#pragma once

#include <QString>
#include <QStringList>

#include "ui/main/SafeFileName.h"

namespace qv {

// programDir + "ScreenShots/".
QString screenshotFolder();

// The screenshots of a title: the visible ordinary files of the folder whose
// names begin with screenshotStem(title), letter case ignored, sorted by name.
QStringList listScreenshots(const QString &title);

// The extension a screenshot keeps: the last three characters of the chosen
// path (".jpeg" gives "peg").
QString screenshotExtension(const QString &chosenPath);

// Copies source to target through a temporary file, replacing target only
// when the whole copy is written. False with a reason in *error.
bool copyScreenshot(const QString &source, const QString &target, QString *error);

}  // namespace qv
