#pragma once

// SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C in a terminal) close the window the normal
// way, so that it saves its place. The signal handler only writes to a pipe; the window is closed
// from the event loop. Such signals within two seconds of the first are the same request; one
// that comes later ends the program at once, as by default, even while a message box waits.

#include <atomic>
#include <cstdint>

class QWidget;

// Call once, after the application exists.
void CloseOnTerminationSignals(QWidget *window);

// What a termination signal does, by when it comes.
enum class SignalCourse {
    Close,  // the first: the window is asked to close
    Ignore, // within the grace of the first: part of the same request
    End,    // after the grace: the program ends at once
};

// The signals' grace, decided in the signal handler: only what is safe there.
class TerminationGrace {
public:
    static constexpr std::int64_t Milliseconds = 2000;

    // A signal at `now`, in milliseconds of a monotonic clock. Of two signals that come together
    // exactly one is the first.
    SignalCourse OnSignal(std::int64_t now) noexcept;

private:
    std::atomic<std::int64_t> first_{-1}; // when the first signal came; -1 before it
    static_assert(std::atomic<std::int64_t>::is_always_lock_free, "used in a signal handler");
};
