// A handler that only records the signal, wakes the loop through a pipe and arms a
// one-shot timer; the timer's own signal ends the process if the loop is held up.
#include "x11/stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

constexpr int stopSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int graceSignal = SIGALRM;

volatile std::sig_atomic_t stopSignal = 0;
int wakeRead = -1, wakeWrite = -1;
timer_t graceTimer{};

// Ends the process by the signal itself, so that whoever waits for it sees that signal: its
// own action back to the default, then raised and let through (it is blocked inside the
// handlers). Only async-signal-safe calls.
[[noreturn]] void DieBy(int signal) {
    struct sigaction action{};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    // Not reached: the default action of every stop signal ends the process.
    _exit(128 + signal);
}

// The run did not reach a safe point in time: nothing more is safe than ending here. The
// server frees what the connection held.
void OnGraceOver(int) {
    DieBy(stopSignal);
}

void OnStopSignal(int signal) {
    if (stopSignal != 0) return;
    stopSignal = signal;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wakeWrite, &byte, 1);
    itimerspec grace{};
    grace.it_value.tv_nsec = stopGraceMs * 1000000L;
    timer_settime(graceTimer, 0, &grace, nullptr);
    errno = saved;
}

bool Handle(int signal, void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int s : stopSignals) sigaddset(&action.sa_mask, s);
    // Restarted calls: a signal must not turn a write of the trace into a failure.
    action.sa_flags = SA_RESTART;
    return sigaction(signal, &action, nullptr) == 0;
}

}  // namespace

bool InstallStopSignals() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    wakeRead = fds[0];
    wakeWrite = fds[1];
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = graceSignal;
    if (timer_create(CLOCK_MONOTONIC, &event, &graceTimer) != 0 || !Handle(graceSignal, OnGraceOver)) return false;
    bool ok = true;
    for (const int s : stopSignals) ok = Handle(s, OnStopSignal) && ok;
    return ok;
}

bool StopRequested() {
    return stopSignal != 0;
}

int StopDescriptor() {
    return wakeRead;
}

void EndByStopSignal() {
    if (stopSignal != 0) DieBy(stopSignal);
}
