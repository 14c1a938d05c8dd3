#pragma once

class QWidget;

// A control is entered from the moment the focus arrives in it until the focus moves on to another
// control: OnEnter runs once at the start and OnExit once at the end. A window being deactivated, or
// a popup opening, does not end the entry; a window activated again can give the focus to a control
// that was left meanwhile, and that enters it (and leaves the control still entered, if any).
class EnterableControl {
public:
    virtual ~EnterableControl() = default;

    bool entered() const { return m_entered; }
    // Ends the entry: OnExit runs.
    virtual void leave() = 0;

protected:
    // Leaves every other control of `control`'s window that is still entered.
    static void leaveOtherControls(const QWidget& control);

    bool m_entered = false;
};
