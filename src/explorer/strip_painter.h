#pragma once
// Paints the amplitude strip's picture (amplitude_strip.h) into an image, one
// primitive after the other, with the pens the strip was drawn with: one pixel
// wide, no smoothing, so a test can read a line back from the pixel it names.
// Main thread only.

#include "explorer/core/amplitude_strip.h"

#include <QImage>

#include <vector>

namespace veltrax {

// The stems stand on the image's bottom edge (y = its height).
void paintStrip(QImage& image, const std::vector<StripPrimitive>& picture);

} // namespace veltrax
