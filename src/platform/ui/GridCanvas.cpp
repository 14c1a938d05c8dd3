/*
 * Paints a grid cell through a QPainter, starting from the grid palette's colours and font, which
 * cell code may change between calls. At most one drawing is held back. Each drawing call flushes
 * it first, except that an opaque fill covering its whole rect drops it unseen. Text uses the
 * canvas's font and colour, and check boxes use the grid's style.
 */
#include "GridCanvas.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

GridCanvas::GridCanvas(QPainter& painter, const QWidget& grid, int row)
    : brushColor(grid.palette().color(QPalette::Base)),
      fontColor(grid.palette().color(QPalette::Text)),
      font(grid.font()),
      m_painter(painter),
      m_grid(grid),
      m_row(row)
{
}

QPainter& GridCanvas::painter()
{
    flush();
    return m_painter;
}

void GridCanvas::holdBack(const QRect& rect, std::function<void()> drawing)
{
    flush();
    m_heldBack = HeldBack{rect, std::move(drawing), brushColor, fontColor, font};
}

void GridCanvas::flush()
{
    if (!m_heldBack)
        return;
    // The drawing is moved out and reset before it runs, so canvas calls made inside it do not
    // flush it again.
    HeldBack held = std::move(*m_heldBack);
    m_heldBack.reset();
    // The drawing sees the colours and font saved with it; swapping back afterwards restores the
    // ones the caller set in the meantime.
    std::swap(brushColor, held.brushColor);
    std::swap(fontColor, held.fontColor);
    std::swap(font, held.font);
    held.drawing();
    std::swap(brushColor, held.brushColor);
    std::swap(fontColor, held.fontColor);
    std::swap(font, held.font);
}

void GridCanvas::fillRect(const QRect& rect)
{
    if (m_heldBack && rect.contains(m_heldBack->rect) && brushColor.alpha() == 255)
        m_heldBack.reset();
    flush();
    m_painter.fillRect(rect, brushColor);
}

void GridCanvas::drawText(const QRect& rect, const QString& text, Qt::Alignment alignment)
{
    flush();
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(fontColor);
    // Two pixels of padding on the left and right keep text off the cell's edges.
    const QRect inner = rect.adjusted(2, 0, -2, 0);
    m_painter.drawText(inner, static_cast<int>(alignment | Qt::TextSingleLine), text);
    m_painter.restore();
}

void GridCanvas::textOut(int x, int y, const QString& text)
{
    flush();
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(fontColor);
    // y is the text's top, so the baseline is y plus the font's ascent on this device: an ascent
    // of 11 at y 4 draws at baseline 15.
    const QFontMetrics metrics(font, m_painter.device());
    m_painter.drawText(QPoint(x, y + metrics.ascent()), text);
    m_painter.restore();
}

void GridCanvas::drawCheckBox(const QRect& rect, bool checked)
{
    flush();
    QStyleOptionButton option;
    option.initFrom(&m_grid);
    option.rect = rect;
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    // The box is the smallest of the rect's sides and the style's indicator size: a 60×16 cell
    // with a 13-pixel indicator gets a 13×13 box centred in it.
    const int side = std::min(
        {rect.width(), rect.height(), m_grid.style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, &m_grid)});
    option.rect = QRect(0, 0, side, side);
    option.rect.moveCenter(rect.center());
    m_grid.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &m_painter, &m_grid);
}
