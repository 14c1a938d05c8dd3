#pragma once

#include <QFont>
#include <QString>

// A font by the family the windows were designed with. Families that a Debian desktop does not have
// are mapped to installed equivalents by substituteDesignFonts.
inline QFont designFont(const QString& family, int pointSize, bool bold = false)
{
    QFont font(family, pointSize);
    font.setBold(bold);
    return font;
}

// Maps the design's families to fonts from Debian packages the program depends on, so that the look
// does not depend on the fallback the desktop happens to pick. Once, before the first window is made.
void substituteDesignFonts();
