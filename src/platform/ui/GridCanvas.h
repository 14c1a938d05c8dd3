#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include <functional>
#include <optional>

class QPainter;
class QStyle;
class QWidget;

// What a grid's cell drawing paints with: the brush colour the grid prepared for the cell (normal or
// selected), the text colour and font, and the row being drawn.
class GridCanvas {
public:
    GridCanvas(QPainter& painter, const QWidget& grid, int row);

    QColor brushColor;
    QColor fontColor;
    QFont font;
    // The dataset row being drawn (counted like the dataset's record numbers).
    int row() const { return m_row; }

    void fillRect(const QRect& rect);
    void drawText(const QRect& rect, const QString& text, Qt::Alignment alignment);
    // The text with its top left corner at (x, y), in the canvas's font and text colour.
    void textOut(int x, int y, const QString& text);
    // The platform's standard check box, ticked or not, fitted into `rect`.
    void drawCheckBox(const QRect& rect, bool checked);

    // Direct painting: whatever was held back is drawn first.
    QPainter& painter();

    // Holds a drawing of `rect` back until something is drawn over only part of it: a fill of the
    // whole of it with an opaque brush hides it completely, so it is never drawn. The drawing runs
    // with the colours and font the canvas had when it was held back.
    void holdBack(const QRect& rect, std::function<void()> drawing);
    // Draws what is still held back.
    void flush();

private:
    struct HeldBack {
        QRect rect;
        std::function<void()> drawing;
        QColor brushColor;
        QColor fontColor;
        QFont font;
    };

    QPainter& m_painter;
    std::optional<HeldBack> m_heldBack;
    const QWidget& m_grid;
    int m_row;
};
