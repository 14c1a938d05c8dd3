#pragma once

#include "Events.h"

#include <QChar>

#include <memory>
#include <optional>

class QKeyEvent;

namespace KeyChar {

// The character a key press types, as key handlers see it: printable text, and Enter (CR), Backspace
// (BS), Escape (ESC) and Ctrl+letter as control characters. Tab, Alt combinations, keys that type
// nothing (arrows, function keys), characters outside the Basic Multilingual Plane (two code units)
// and the editing keys have none.
std::optional<QChar> of(const QKeyEvent& event);

// Whether the key edits the text of the box it is pressed in (select all, copy, cut, paste, undo,
// redo): such keys belong to the box, whatever a key handler lets through. A paste is typed into the
// box through the handlers (see TypedText).
bool isEditingKey(const QKeyEvent& event);

// The key code a keyboard gives a character: Enter, Backspace and Escape as themselves, letters as
// their capital (the toolkit's key codes for printable characters are their code points).
int keyCodeOf(QChar key);

// Whether the key pastes (Ctrl+V, Shift+Insert).
bool isPaste(const QKeyEvent& event);

// A key press that types `key` instead, with the original's modifiers and repeat state.
std::unique_ptr<QKeyEvent> replacement(const QKeyEvent& original, QChar key);

enum class Outcome { Deliver, Swallow, Replace };
struct Filtered {
    Outcome outcome = Outcome::Deliver;
    std::unique_ptr<QKeyEvent> event;  // set for Replace
};

// Runs a key handler on a key press, guarded: a handler that fails swallows the key. A character
// outside the Basic Multilingual Plane goes to the handler as its two code units, one after the
// other, and passes only when the handler leaves both as they are.
Filtered run(const TKeyPressEvent& handler, QObject* sender, const QKeyEvent& event);

}  // namespace KeyChar
