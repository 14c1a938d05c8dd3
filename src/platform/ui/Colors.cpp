#include "Colors.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color)
{
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The colour with its lightness moved `share` of the way to `lightness`, hue and saturation kept: a
// red made lighter stays a red instead of fading to pink.
QColor withLightness(const QColor& color, float lightness, float share)
{
    const QColor hsl = color.toHsl();
    const float from = hsl.lightnessF();
    return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), from + (lightness - from) * share);
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColorOn(const QColor& background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

QColor legibleOn(const QColor& wanted, const QColor& background, double ratio)
{
    if (contrastRatio(wanted, background) >= ratio)
        return wanted;
    const QColor end = textColorOn(background);
    const float lightness = end == QColor(Qt::white) ? 1.0F : 0.0F;
    // The least step towards black or white that is enough; black or white itself always is.
    for (int step = 1; step <= 20; ++step) {
        const QColor candidate = withLightness(wanted, lightness, static_cast<float>(step) / 20.0F);
        if (contrastRatio(candidate, background) >= ratio)
            return candidate;
    }
    return end;
}
