/*
 * Turns a key press into the single character a key handler sees and runs the handler guarded. It
 * then reports whether the key passes, is swallowed, or is resent as a key press that types
 * another character. of picks the character, keyCodeOf and replacement build the substitute event,
 * and run ties them together. Characters made of a surrogate pair take a separate path.
 */
#include "KeyChar.h"

#include "Application.h"

#include <QKeyEvent>

namespace KeyChar {

namespace {

constexpr QChar kEnter(u'\r');
constexpr QChar kBackspace(u'\b');
constexpr QChar kEscape(u'\x1b');

// Only a two-unit text, high then low surrogate, without Alt or Meta, counts; of gives such a key
// no character.
bool typesSurrogatePair(const QKeyEvent& event)
{
    const QString text = event.text();
    return !(event.modifiers() & (Qt::AltModifier | Qt::MetaModifier)) && text.size() == 2 &&
           text[0].isHighSurrogate() && text[1].isLowSurrogate();
}

Filtered runOnSurrogatePair(const TKeyPressEvent& handler, QObject* sender, const QKeyEvent& event)
{
    Filtered result;
    const QString text = event.text();
    bool unchanged = true;
    // Both halves are offered, as two typed code units would be, before the character is judged.
    for (const QChar unit : text) {
        QChar key = unit;
        const bool handled = Application::guard([&] { handler(sender, key); });
        // A failed handler or a changed unit on either half swallows the whole character, so a
        // pair is never replaced.
        unchanged = unchanged && handled && key == unit;
    }
    if (!unchanged)
        result.outcome = Outcome::Swallow;
    return result;
}

}  // namespace

int keyCodeOf(QChar key)
{
    switch (key.unicode()) {
        case u'\r':
        case u'\n':
            return Qt::Key_Return;
        case u'\b':
            return Qt::Key_Backspace;
        case u'\x1b':
            return Qt::Key_Escape;
        default:
            break;
    }
    // Other control characters have no key code of their own: Ctrl+B's 0x02 gives Key_unknown,
    // while 'a' gives 0x41, which is Qt::Key_A.
    if (key.unicode() < u' ')
        return Qt::Key_unknown;
    return key.toUpper().unicode();
}

bool isPaste(const QKeyEvent& event)
{
    return event.matches(QKeySequence::Paste);
}

bool isEditingKey(const QKeyEvent& event)
{
    return isPaste(event) || event.matches(QKeySequence::SelectAll) || event.matches(QKeySequence::Copy) ||
           event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

std::optional<QChar> of(const QKeyEvent& event)
{
    // Alt and Meta combinations and editing shortcuts are left to the control before any key is
    // tested.
    if (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier) || isEditingKey(event))
        return std::nullopt;
    switch (event.key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return std::nullopt;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kEnter;
        case Qt::Key_Backspace:
            return kBackspace;
        case Qt::Key_Escape:
            return kEscape;
        default:
            break;
    }
    const QString text = event.text();
    // A single character of text is the key's character, except DEL (0x7f), which gets none.
    if (text.size() == 1 && text[0] != u'\x7f')
        return text[0];
    // Ctrl+letter with no text becomes its control code: Ctrl+B is Key_B minus Key_A plus 1, which
    // is 2.
    if (text.isEmpty() && (event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z)
        return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
    return std::nullopt;
}

std::unique_ptr<QKeyEvent> replacement(const QKeyEvent& original, QChar key)
{
    // The key code comes from the new character; the modifiers, repeat flag and count come from
    // the original.
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, keyCodeOf(key), original.modifiers(), QString(key),
                                       original.isAutoRepeat(), static_cast<quint16>(original.count()));
}

Filtered run(const TKeyPressEvent& handler, QObject* sender, const QKeyEvent& event)
{
    Filtered result;
    // With no handler, the result stays Deliver and the key passes untouched.
    if (!handler)
        return result;
    if (typesSurrogatePair(event))
        return runOnSurrogatePair(handler, sender, event);
    const std::optional<QChar> typed = of(event);
    if (!typed)
        return result;
    QChar key = *typed;
    // A handler that fails or sets the key to 0 swallows it. A different character gives Replace,
    // and an unchanged one stays Deliver.
    if (!Application::guard([&] { handler(sender, key); }) || key.isNull()) {
        result.outcome = Outcome::Swallow;
    } else if (key != *typed) {
        result.outcome = Outcome::Replace;
        result.event = replacement(event, key);
    }
    return result;
}

}  // namespace KeyChar
