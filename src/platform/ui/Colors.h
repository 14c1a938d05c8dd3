#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The colour a control paints its background with, whatever kind of control it is.
inline void setBackgroundColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

inline QColor backgroundColor(const QWidget& widget)
{
    return widget.palette().color(widget.backgroundRole() == QPalette::Window ? QPalette::Window : QPalette::Base);
}

inline void setTextColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

// How well one colour reads on another: the contrast ratio of their relative luminances, from 1
// (the same) to 21 (black on white). Text wants at least 4.5, a frame or an outline at least 3.
double contrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever reads better on `background`: the text colour of a fixed background,
// whatever palette the desktop gives the rest of the window.
QColor textColorOn(const QColor& background);
// `wanted` as it is when it reads on `background` with at least `ratio`; otherwise made lighter (on a
// dark background) or darker (on a light one), keeping its hue, until it does.
QColor legibleOn(const QColor& wanted, const QColor& background, double ratio = 4.5);

// The system colours the windows are described in.
inline QColor clBtnFace()
{
    return QPalette().color(QPalette::Button);
}
inline QColor clInfoBk()
{
    return QPalette().color(QPalette::ToolTipBase);
}
