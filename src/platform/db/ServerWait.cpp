/*
 * All state lives in one function-local static shared by Action, Boundary, the Waiting guard and
 * forSocket. Nested Action scopes share one action: only the outermost starts a new id and clock
 * and, on leaving, tells the observer. Boundary suspends the running action for a modal loop and
 * restores it afterwards. forSocket runs a local event loop until the socket is ready, the
 * deadline passes or a cancel arrives.
 */
#include "ServerWait.h"

#include "Exception.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <optional>
#include <utility>

namespace {

// waits counts nested forSocket calls and actionDepth counts nested Action scopes.
struct State {
    ServerWait::Observer* observer = nullptr;
    int actionDepth = 0;
    std::uint64_t actionId = 0;
    QElapsedTimer actionClock;
    int waits = 0;
    bool cancelRequested = false;
};

State& state()
{
    static State s;
    return s;
}

void beginAction(State& s)
{
    ++s.actionId;
    s.actionClock.start();
    s.cancelRequested = false;
}

void endAction(State& s)
{
    s.cancelRequested = false;
    if (s.observer)
        s.observer->actionEnds();
}

// The observer hears of the outermost wait only: a wait inside a wait (a check that the server can
// still be reached) is part of it.
class Waiting {
public:
    explicit Waiting(State& s) : m_state(s)
    {
        // Only the wait that takes the count from 0 to 1 tells the observer, and only the one that
        // brings it back to 0.
        if (m_state.waits++ == 0 && m_state.observer)
            m_state.observer->waitBegins();
    }
    ~Waiting()
    {
        if (--m_state.waits == 0 && m_state.observer)
            m_state.observer->waitEnds();
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    State& m_state;
};

// WaitForMoreEvents lets processEvents sleep rather than spin; until the observer takes input,
// keys and clicks stay queued.
QEventLoop::ProcessEventsFlags loopFlags(const State& s)
{
    const bool input = s.observer && s.observer->takesInput();
    return QEventLoop::WaitForMoreEvents | (input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void ServerWait::setObserver(Observer* observer)
{
    state().observer = observer;
}

ServerWait::Action::Action()
{
    State& s = state();
    if (s.actionDepth++ == 0)
        beginAction(s);
}

ServerWait::Action::~Action()
{
    State& s = state();
    if (--s.actionDepth == 0)
        endAction(s);
}

// Depth and id are saved before depth drops to 0, so an Action inside the modal loop starts a new
// id.
ServerWait::Boundary::Boundary() : m_depth(state().actionDepth), m_id(state().actionId)
{
    State& s = state();
    if (s.actionDepth > 0)
        endAction(s);
    s.actionDepth = 0;
}

// The clock restarts, so actionElapsed counts from the modal loop's end.
ServerWait::Boundary::~Boundary()
{
    State& s = state();
    s.actionDepth = m_depth;
    s.actionId = m_id;
    s.actionClock.start();
    s.cancelRequested = false;
}

bool ServerWait::waiting()
{
    return state().waits > 0;
}

qint64 ServerWait::actionElapsed()
{
    const State& s = state();
    return s.actionDepth > 0 ? s.actionClock.elapsed() : 0;
}

std::uint64_t ServerWait::actionId()
{
    return state().actionId;
}

// Outside a wait the request is dropped, so a cancel cannot hit a later wait.
void ServerWait::requestCancel()
{
    State& s = state();
    if (s.waits > 0)
        s.cancelRequested = true;
}

bool ServerWait::takeCancel()
{
    return std::exchange(state().cancelRequested, false);
}

ServerWait::Outcome ServerWait::forSocket(int socket, bool write, QDeadlineTimer deadline)
{
    if (!QCoreApplication::instance())
        throw Exception(QStringLiteral("O programa espera o servidor no seu laço de eventos, que não existe."));
    State& s = state();
    bool ready = false;
    bool late = deadline.hasExpired();
    std::optional<QSocketNotifier> readable;
    if (socket >= 0) {
        readable.emplace(static_cast<qintptr>(socket), QSocketNotifier::Read);
        // The lambdas capture locals by reference; the notifiers and timer die with this call, so
        // they never fire later.
        QObject::connect(&*readable, &QSocketNotifier::activated, [&] { ready = true; });
    }
    std::optional<QSocketNotifier> writable;
    if (socket >= 0 && write) {
        writable.emplace(static_cast<qintptr>(socket), QSocketNotifier::Write);
        QObject::connect(&*writable, &QSocketNotifier::activated, [&] { ready = true; });
    }
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] { late = true; });
    // Clamped so the millisecond count fits the int QTimer takes.
    if (!deadline.isForever() && !late)
        timer.start(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 24 * 3600 * 1000)));

    const Waiting waiting(s);
    QEventLoop loop;
    while (!ready && !late && !s.cancelRequested)
        loop.processEvents(loopFlags(s));
    // Cancel wins over readiness; the flag stays set until takeCancel reads it.
    if (s.cancelRequested)
        return Outcome::Cancelled;
    return ready ? Outcome::Ready : Outcome::TimedOut;
}
