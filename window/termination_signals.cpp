#include "termination_signals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int TerminationSignals[] = {SIGTERM, SIGHUP, SIGINT};

int signalPipe[2] = {-1, -1};
TerminationGrace grace;

std::int64_t MonotonicMilliseconds() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// Only what is safe in a signal handler. The first signal tells the event loop by one byte; a
// signal within the grace is part of the same request; after it, the signal takes its default
// course, which ends the program.
void OnTerminationSignal(int number) {
    const int savedErrno = errno;
    switch (grace.OnSignal(MonotonicMilliseconds())) {
    case SignalCourse::Close: {
        const char byte = static_cast<char>(number);
        [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
        break;
    }
    case SignalCourse::Ignore:
        break;
    case SignalCourse::End: {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        ::sigaction(number, &fallback, nullptr);
        ::raise(number); // delivered when this handler returns
        break;
    }
    }
    errno = savedErrno;
}

} // namespace

// Signals this close after the first are one request to end (a session, a shell and a service
// manager often send theirs together); later ones end the program at once.
SignalCourse TerminationGrace::OnSignal(std::int64_t now) noexcept {
    std::int64_t first = -1;
    if (first_.compare_exchange_strong(first, now))
        return SignalCourse::Close;
    return now - first > Milliseconds ? SignalCourse::End : SignalCourse::Ignore;
}

void CloseOnTerminationSignals(QWidget *window) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the default course: the program ends without saving
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char bytes[16];
        while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        }
        window->close();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : TerminationSignals)
        sigaddset(&action.sa_mask, number); // one handler at a time
    action.sa_flags = SA_RESTART;
    for (const int number : TerminationSignals) {
        struct sigaction old {};
        // A signal ignored from the start (nohup, a background job) stays ignored.
        if (::sigaction(number, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
    }
}
