#pragma once

#include "SkinPainter.h"

#include <QRectF>

namespace tx::skingen {

// The mouse seen from above. With numbers, each of its nine programmable
// buttons carries the badge of the button row that assigns it.
void drawMouse(SkinPainter& skin, const QRectF& area, bool numbered);

}  // namespace tx::skingen
