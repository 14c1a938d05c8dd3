/*
 * Replaces the four standard message-box icons with the program's pictures, which Pictures::icon
 * draws once and caches. Every other standard pixmap comes from the proxied desktop style.
 */
#include "PictureStyle.h"

#include "Pictures.h"

QIcon PictureStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    switch (standardIcon) {
        case SP_MessageBoxCritical:
            return Pictures::icon(Picture::Error);
        case SP_MessageBoxWarning:
            return Pictures::icon(Picture::Warning);
        case SP_MessageBoxInformation:
            return Pictures::icon(Picture::Information);
        case SP_MessageBoxQuestion:
            return Pictures::icon(Picture::Question);
        default:
            return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}
