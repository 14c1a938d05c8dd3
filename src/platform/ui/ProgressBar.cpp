/*
 * Keeps a progress bar's position within its range. While the bar is visible, a change is painted
 * at once only after kPaintInterval milliseconds have passed since the last immediate paint.
 */
#include "ProgressBar.h"

#include <algorithm>

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void ProgressBar::setPosition(int position)
{
    const int clamped = std::clamp(position, minimum(), maximum());
    if (clamped == value())
        return;
    // A hidden bar, the first move, or a move past the interval sets the value with a normal
    // repaint and restarts the timer.
    if (!isVisible() || !m_lastPaint.isValid() || m_lastPaint.elapsed() >= kPaintInterval) {
        setValue(clamped);
        m_lastPaint.start();
        return;
    }
    // Painted when the window next paints, or by the next step past the interval.
    setUpdatesEnabled(false);
    setValue(clamped);
    setUpdatesEnabled(true);
}

void ProgressBar::stepBy(int delta)
{
    // The sum is taken in long long so that a large delta cannot overflow int before clamping, as
    // INT_MAX plus 1 would.
    const long long target = static_cast<long long>(position()) + delta;
    setPosition(static_cast<int>(std::clamp<long long>(target, minimum(), maximum())));
}
