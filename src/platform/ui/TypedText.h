#pragma once

#include <QClipboard>
#include <QString>
#include <QStringList>

#include <functional>

class QInputMethodEvent;
class QKeyEvent;
class QMenu;
class QWidget;

// Text that reaches a control by another road than one key press for one character (a dead-key
// composition or an input method's commit, a key that types several characters, a paste) is typed
// instead: one key press per character, to the control that has the focus, so that it passes the
// window's key preview and the control's key handler exactly as typed keys do.
namespace TypedText {

// The characters of a text: one code point each, a pair of surrogates staying together.
QStringList characters(const QString& text);

// Types `text` one character at a time into the control that has the focus (`receiver` when none
// has it), as key presses and releases.
void type(QWidget& receiver, const QString& text);

// Whether a key press types more than one character and is to be typed character by character.
bool typesSeveral(const QKeyEvent& event);

// An input method event with committed text: the rest of the event (a replacement, the text still
// being composed) goes to `deliver`, the committed text is typed. Returns false, having done
// nothing, when the event commits no text.
bool typeCommit(QWidget& receiver, const QInputMethodEvent& event,
                const std::function<void(QInputMethodEvent&)>& deliver);

// Pastes the clipboard (or the selection) by typing it. Line breaks are typed as Enter only into a
// multi-line box; other control characters are left out.
void typeClipboard(QWidget& receiver, QClipboard::Mode mode = QClipboard::Clipboard);

// Makes the "Paste" of a box's own context menu paste by typing, once the menu has closed.
void routePaste(QMenu& menu, QWidget& receiver);

}  // namespace TypedText
