/*
 * Retypes text that arrives other than one key per character as synthesized key press and release
 * pairs. characters splits text into code points, and type sends each one to whatever has the
 * focus at that moment. typeCommit splits an input-method event around the typing, typeClipboard
 * filters the clipboard first, and routePaste reroutes a context menu's Paste to typeClipboard.
 * QPointer guards follow every send, since a typed key can delete its receiver.
 */
#include "TypedText.h"

#include "KeyChar.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

namespace TypedText {

namespace {

int keyCodeOf(const QString& character)
{
    // A surrogate pair is two UTF-16 units and gets Qt::Key_unknown; the event's text still
    // carries it.
    return character.size() == 1 ? KeyChar::keyCodeOf(character.front()) : Qt::Key_unknown;
}

QString pasteable(const QString& clipboard, bool multiLine)
{
    QString text = clipboard;
    // Every line break becomes one \r, so "a\r\nb" and "a\nb" both give "a\rb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).replace(u'\n', u'\r');
    QString kept;
    for (const QChar c : text) {
        // \r is kept only for multi-line boxes. Other characters are kept if at least space and
        // not DEL, so a tab (0x09) is dropped.
        if (c == u'\r' ? multiLine : c.unicode() >= u' ' && c.unicode() != 0x7f)
            kept += c;
    }
    return kept;
}

}  // namespace

QStringList characters(const QString& text)
{
    QStringList result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate at the end or before anything but a low surrogate stays alone as its
        // own element.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        result.append(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return result;
}

void type(QWidget& receiver, const QString& text)
{
    const QPointer<QWidget> fallback(&receiver);
    for (const QString& character : characters(text)) {
        // A character may move the focus on (Enter) or open a window (the space in a code box): the
        // next one goes where the keyboard would send it.
        QPointer<QWidget> target = QApplication::focusWidget() ? QApplication::focusWidget() : fallback.data();
        // If no widget has the focus and the receiver is gone, typing stops.
        if (!target)
            return;
        const int key = keyCodeOf(character);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, character);
        QCoreApplication::sendEvent(target, &press);
        // The press may destroy the target; the release is then skipped and the next character
        // looks up the focus anew.
        if (!target)
            continue;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, character);
        QCoreApplication::sendEvent(target, &release);
    }
}

bool typesSeveral(const QKeyEvent& event)
{
    // "ab" gives two characters and is true; one surrogate pair is a single character and is
    // false.
    return event.type() == QEvent::KeyPress && characters(event.text()).size() > 1;
}

bool typeCommit(QWidget& receiver, const QInputMethodEvent& event,
                const std::function<void(QInputMethodEvent&)>& deliver)
{
    if (event.commitString().isEmpty())
        return false;
    const QPointer<QWidget> guard(&receiver);
    // First what the commit replaces, and the end of the composition shown so far.
    QInputMethodEvent before;
    // An event with no commit text but the same replacement range clears the composition shown so
    // far and applies the replacement before any key is typed.
    before.setCommitString(QString(), event.replacementStart(), event.replacementLength());
    deliver(before);
    // Delivering may destroy the receiver; nothing more is sent then.
    if (!guard)
        return true;
    type(receiver, event.commitString());
    // The text still being composed is sent again after the typed characters, so it shows after
    // them.
    if (guard && !event.preeditString().isEmpty()) {
        QInputMethodEvent composing(event.preeditString(), event.attributes());
        deliver(composing);
    }
    return true;
}

void typeClipboard(QWidget& receiver, QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    // Line breaks survive only for a QPlainTextEdit.
    type(receiver, pasteable(text, qobject_cast<QPlainTextEdit*>(&receiver) != nullptr));
}

void routePaste(QMenu& menu, QWidget& receiver)
{
    // The menu names its paste by the key that pastes, shown after a tab.
    const QString pasteKey = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QAction* paste = nullptr;
    for (QAction* action : menu.actions())
        if (action->text().endsWith(pasteKey))
            paste = action;
    if (!paste)
        return;
    // The menu's own connection is removed so Paste no longer inserts directly.
    QObject::disconnect(paste, &QAction::triggered, nullptr, nullptr);
    // Queued, so the typing runs after the menu has closed and its event loop has returned.
    QObject::connect(
        paste, &QAction::triggered, &receiver, [&receiver] { typeClipboard(receiver); }, Qt::QueuedConnection);
}

}  // namespace TypedText
