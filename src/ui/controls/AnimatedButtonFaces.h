#pragma once

#include <QImage>

namespace qv {

// The button's face bitmaps: four static faces and two five-frame strips,
// each 18 x 21 pixels, generated once from the colour table.
enum class ButtonFaceSet { Pc, Moves, Downs };

inline constexpr int kFaceWidth = 18;
inline constexpr int kFaceHeight = 21;

// Static faces, the index into ButtonFaceSet::Pc.
enum ButtonFace { FaceNormal = 0, FacePressed = 1, FaceDisabled = 2, FaceHover = 3 };

// Pc: 0..3; Moves and Downs: 0..4. An index out of range yields a null image.
const QImage &buttonFace(ButtonFaceSet set, int index);

// Draws an 18 x 21 face over the whole of `surface`: corners copied, edges and
// centre stretched, so the rounding keeps its size at any button size.
void drawNineSlice(QImage &surface, const QImage &face);

}  // namespace qv
