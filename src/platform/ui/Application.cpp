/*
 * Program-wide facts held in function-local statics: the title, the command line, and the version
 * from a build macro. Errors that leave an event handler take one path, guard to report to
 * showException to showErrorMessage. There errorBoxText and withLineFeeds shape the text before a
 * modal box is shown, with a ServerWait boundary and an ActiveWindowRestorer alive for the box's
 * whole run. whenNotWaiting defers work through timers until ServerWait no longer reports a wait.
 */
#include "Application.h"

#include "ActiveWindowRestorer.h"
#include "Exception.h"
#include "Fonts.h"
#include "PictureStyle.h"
#include "Pictures.h"
#include "ServerWaitPanel.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

QString& titleText()
{
    static QString title;
    return title;
}

QStringList& arguments()
{
    static QStringList args;
    return args;
}

}  // namespace

QString Application::title()
{
    // Until setTitle is called, the toolkit's application name stands in.
    return titleText().isEmpty() ? QCoreApplication::applicationName() : titleText();
}

QString Application::version()
{
    return QStringLiteral(QUELVAR_VERSION);
}

bool Application::translateToolkit()
{
    // One translator for the whole run, owned by the application object.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    // On a failed load the unique_ptr deletes the translator, so nothing half-installed remains.
    if (!translator->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(translator.release());
}

void Application::applyLook()
{
    substituteDesignFonts();
    QApplication::setStyle(new PictureStyle);
    QApplication::setWindowIcon(Pictures::icon(Picture::Program));
}

void Application::showServerWaits()
{
    // Parented to the application object, which owns the panel for the rest of the run; no pointer
    // is kept.
    new ServerWaitPanel(QCoreApplication::instance());
}

void Application::whenNotWaiting(QObject* context, std::function<void()> work)
{
    // While a wait goes on, a look every few milliseconds costs nothing it would notice.
    constexpr int kLookAgain = 20;
    // Even with no wait the zero-delay timer defers the work to the event loop; if a wait is on
    // when the timer fires, it reschedules itself, so a 50 ms wait runs the work at the 60 ms
    // look.
    QTimer::singleShot(ServerWait::waiting() ? kLookAgain : 0, context,
                       [context = QPointer<QObject>(context), work = std::move(work)]() mutable {
                           // The context may have been destroyed while the timers went round; the
                           // work is then dropped.
                           if (!context)
                               return;
                           if (ServerWait::waiting())
                               whenNotWaiting(context, std::move(work));
                           else
                               work();
                       });
}

void Application::setTitle(const QString& title)
{
    titleText() = title;
}

void Application::setArguments(const QStringList& args)
{
    arguments() = args;
}

QString Application::paramStr(int index)
{
    const QStringList& args = arguments();
    return index >= 0 && index < args.size() ? args[index] : QString();
}

int Application::paramCount()
{
    // Argument 0 is the program and is not counted, so ["prog", "a", "b"] gives 2, and an empty
    // list gives 0, not -1.
    return std::max(0, static_cast<int>(arguments().size()) - 1);
}

QString Application::errorBoxText(const QString& message)
{
    // "Falhou" becomes "Falhou."; "Falhou!" stays as it is because '!' sorts before '.'.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

QString Application::withLineFeeds(QString text)
{
    // CR LF is replaced before lone CRs; in the other order each CR LF would become two line
    // feeds.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

void Application::showErrorMessage(const QString& message)
{
    const QString text = withLineFeeds(errorBoxText(message));
    const ServerWait::Boundary ownActions;
    // Declared after the boundary, so it is destroyed before it: the activation goes back as soon
    // as the box is gone.
    const ActiveWindowRestorer activation;
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, QApplication::activeWindow());
    // Plain text, so a message containing markup is shown as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Application::showException(const std::exception& error)
{
    showErrorMessage(Exception::messageOf(error));
}

void Application::report(const std::exception* error) noexcept
{
    // The function is noexcept, so an exception thrown while showing the box must be caught here
    // or the program would terminate.
    try {
        if (error)
            showException(*error);
        else
            showErrorMessage(QStringLiteral("Erro inesperado"));
    } catch (...) {
        // Showing the box itself failed (out of memory): nothing is left that could report it.
    }
}
