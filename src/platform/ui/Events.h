#pragma once

#include <QChar>
#include <qnamespace.h>

#include <functional>

class QObject;

// Event properties: one handler slot per event, empty until someone assigns it, so code can ask
// whether a control already has a handler before installing its own.
using TNotifyEvent = std::function<void(QObject* Sender)>;
// The character arrives by reference: set it to 0 to swallow the key, or to another character to
// deliver that one instead.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
// A key as it goes down, before any character it types: the key's code arrives by reference (set it
// to 0 to swallow the key) with the modifier keys held.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

// The events every focusable control of the layer offers.
struct ControlEvents {
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
};
