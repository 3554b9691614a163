#pragma once

#include <QString>

#include "zkapi.h"

// The status-bar text of one pixel of a display image: "RGB: R=.. G=.. B=.."
// from the converted colour image, or "Mono: " with the camera's own value
// (the raw 16-bit copy for 12- and 16-bit formats, else the display byte).
class ZebPixelReadout
{
public:
    ZebPixelReadout() = delete;

    // Null when (x, y) lies outside the image or the memory it needs is missing.
    static QString text(const ZK_BUFFER_INFO& display, int x, int y);
};
