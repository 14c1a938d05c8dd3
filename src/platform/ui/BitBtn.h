#pragma once

#include "Control.h"

#include <QToolButton>

// A push button with a picture and a caption. An "&" in the caption makes the next letter its
// accelerator (Alt+letter presses it; in a window that lets letters answer, the letter alone too
// while a button has the focus). A focused button shows a frame, so the keyboard's place is seen.
class BitBtn : public Control<QToolButton> {
    Q_OBJECT

public:
    enum class GlyphLayout { Left, Top };

    explicit BitBtn(QWidget* parent = nullptr);

    TNotifyEvent OnClick;
    // Runs the click handler as code asking for a click does: its errors go to the caller.
    void performClick();

    void setCaption(const QString& caption);
    QString caption() const { return text(); }
    // Alt and the letter after "&" in the caption; empty when the caption has none.
    QKeySequence accelerator() const { return m_acceleratorKeys; }
    void setGlyph(const QIcon& icon) { setIcon(icon); }
    void setGlyphLayout(GlyphLayout layout);
    void setTabStop(bool on) { setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); }
    bool tabStop() const { return focusPolicy() & Qt::TabFocus; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void clickByAccelerator();
    bool clickByLetter(const QKeyEvent& event);

    int m_accelerator = 0;
    QKeySequence m_acceleratorKeys;
};
