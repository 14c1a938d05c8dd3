#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

// A progress bar whose position stays within its range, however far it is stepped. Moved in a tight
// loop, it paints at once at most every kPaintInterval milliseconds: the toolkit's bar would flush
// the whole window for every step.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    static constexpr int kPaintInterval = 40;

    int position() const { return value(); }
    void setPosition(int position);
    void stepBy(int delta);

private:
    QElapsedTimer m_lastPaint;
};
