#include "Pictures.h"

namespace art {
QList<Picture> splashPictures() { return {}; }
QList<Picture> aboutPictures() { return {}; }
QList<Picture> extraPictures() { return {}; }
}  // namespace art
