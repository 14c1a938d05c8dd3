#pragma once

#include "ServerWait.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <utility>

class QObject;

// What the program knows of itself: its title (the caption of the error box), its version, the
// command line it was started with, and the one place where an error that leaves an event handler is
// shown.
class Application {
public:
    static QString title();
    // The program's one version, that of its package (without the package's own revision).
    static QString version();
    // The program's own look, the same on every desktop: the design's fonts mapped to installed
    // equivalents, its own pictures in the standard boxes and its icon on its windows. Once, right
    // after the toolkit has started.
    static void applyLook();
    static void setTitle(const QString& title);
    // The toolkit's own texts (the standard buttons, the text boxes' context menus) in Brazilian
    // Portuguese, as the program's texts are whatever the locale. False when the toolkit's
    // translations are not installed; its texts then stay in English.
    static bool translateToolkit();

    // The windows say when the program waits for its server, and take the clerk's cancel. Once,
    // right after the toolkit has started.
    static void showServerWaits();
    // Runs `work` from the event loop once the program no longer waits for its server: work a timer
    // starts must not run inside an action's wait. Nothing runs once `context` is gone.
    static void whenNotWaiting(QObject* context, std::function<void()> work);

    // The command line as the program received it, before any toolkit option was taken out of it.
    static void setArguments(const QStringList& arguments);
    // Argument 0 is the program; an argument that is not there reads as the empty text.
    static QString paramStr(int index);
    static int paramCount();

    // The standard error box: the application title, the error icon, OK and the message.
    static void showException(const std::exception& error);
    static void showErrorMessage(const QString& message);
    // The message as the error box words it: a full stop is added unless the text already ends in
    // "." or in a character that sorts before it.
    static QString errorBoxText(const QString& message);
    // Line breaks of every convention (CR LF, CR) as the LF Qt's text boxes break lines at.
    static QString withLineFeeds(QString text);

    // Runs an event handler, as one action (see ServerWait). Errors never cross the toolkit's event
    // loop: whatever the handler throws is shown in the error box here, once the action is over.
    // Returns false when the handler failed.
    template <typename Handler>
    static bool guard(Handler&& handler) noexcept
    {
        try {
            const ServerWait::Action action;
            std::forward<Handler>(handler)();
            return true;
        } catch (const std::exception& error) {
            report(&error);
        } catch (...) {
            report(nullptr);
        }
        return false;
    }

private:
    static void report(const std::exception* error) noexcept;
};
