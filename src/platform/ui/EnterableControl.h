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
    // Starts the entry of the control that holds its window's focus: every other control of the
    // window still entered is left first, then OnEnter runs. Nothing happens for a control already
    // entered, or one that no longer holds the focus once the others were left.
    virtual void enter() = 0;
    // Ends the entry: OnExit runs.
    virtual void leave() = 0;

protected:
    // Leaves every other control of `control`'s window that is still entered.
    static void leaveOtherControls(const QWidget& control);
    // Whether `control` is the one its window gives the keyboard to, active or not.
    static bool holdsWindowFocus(const QWidget& control);

    bool m_entered = false;
};
