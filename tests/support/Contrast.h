#pragma once

#include "Colors.h"

#include <QImage>

#include <algorithm>

// How well the best-read pixel of a painted picture stands out from its background: the text of a
// cell or a label, a frame around a button.
inline double strongestContrast(const QImage& painted, const QColor& background)
{
    double strongest = 1.0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            strongest = std::max(strongest, contrastRatio(painted.pixelColor(x, y), background));
    return strongest;
}
