#pragma once

#include <QDeadlineTimer>

#include <cstdint>

// How the program waits for its server: on the event loop, with the link's socket watched, so that
// the windows keep painting and the clerk can cancel; never blocked in the client library.
//
// Every wait belongs to an action: what one click, key or timer set going, from its start until
// control is back with the event loop (a modal window opened meanwhile starts actions of its own).
// The windows are told when a wait begins and ends and when the action is over; until they say
// they take input (once they show that the program waits, with a way to cancel), keys and clicks stay
// queued and arrive after the action, as they would if the program had not waited at all.
class ServerWait {
public:
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void waitBegins() = 0;
        virtual void waitEnds() = 0;
        // The action is over, or paused under a modal window.
        virtual void actionEnds() = 0;
        virtual bool takesInput() const = 0;
    };
    // One observer for the program (its windows); null for none.
    static void setObserver(Observer* observer);

    // The scope of one action; nested scopes belong to the outermost one.
    class Action {
    public:
        Action();
        ~Action();
        Action(const Action&) = delete;
        Action& operator=(const Action&) = delete;
    };
    // A modal window's loop: what is done in it belongs to actions of its own, and the action that
    // opened it goes on afterwards as if it had just begun.
    class Boundary {
    public:
        Boundary();
        ~Boundary();
        Boundary(const Boundary&) = delete;
        Boundary& operator=(const Boundary&) = delete;

    private:
        int m_depth;
        std::uint64_t m_id;
    };

    // Whether the program is waiting for its server right now: work that a timer would start then
    // must wait for the action to be over.
    static bool waiting();
    // Milliseconds since the present action began; 0 outside any action.
    static qint64 actionElapsed();
    // Tells actions apart: a new action has a new number.
    static std::uint64_t actionId();

    // The clerk asks to cancel what the program waits for; only a wait in progress hears it.
    static void requestCancel();
    // Whether a cancel was asked for since the last time this was called.
    static bool takeCancel();

    enum class Outcome { Ready, TimedOut, Cancelled };
    // Waits until `socket` can be read (or written too, with `write`), the deadline passes, or the
    // clerk asks to cancel. With no socket (-1), it is a pause that keeps the windows painted.
    static Outcome forSocket(int socket, bool write, QDeadlineTimer deadline);
};
