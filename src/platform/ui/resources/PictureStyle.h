#pragma once

#include <QProxyStyle>

// The desktop's style, except that the standard message pictures (the error box's among them) are
// the program's own instead of the icon theme's.
class PictureStyle : public QProxyStyle {
    Q_OBJECT

public:
    PictureStyle() = default;

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
