/*
 * Turns termination signals into event-loop events through a pipe: the handler writes the signal
 * number as one byte, a socket notifier on the read end wakes the loop, and SignalArrived drains
 * the pipe and emits EndRequested. The pipe and the saved previous actions are process-wide, so
 * only the object that opened the pipe installs handlers and, when destroyed, restores them before
 * closing it.
 */
#include "ui/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> EndSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe the handler writes to: [0] read by the event loop, [1] written by the handler.
int SignalPipe[2] = {-1, -1};
struct sigaction PreviousActions[EndSignals.size()];

void SignalHandler(int ASignal) {
    // The write may change errno, which the interrupted code could be about to read.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(ASignal);
    // Nothing to do when the pipe is full: a byte is waiting to be read already.
    [[maybe_unused]] const ssize_t written = write(SignalPipe[1], &byte, 1);
    errno = savedErrno;
}

bool OpenPipe() {
    if (pipe(SignalPipe) != 0)
        return false;
    for (int fd : SignalPipe) {
        fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
        // Non-blocking: the handler's write never waits on a full pipe, and the drain loop's read
        // stops once the pipe is empty.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

void ClosePipe() {
    for (int& fd : SignalPipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

} // namespace

TSessionEnd::TSessionEnd(QObject* AParent) : QObject(AParent) {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this,
                [this](QSessionManager&) { Q_EMIT SaveRequested(); });
    if (SignalPipe[0] >= 0 || !OpenPipe())
        return;
    FNotifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TSessionEnd::SignalArrived);
    struct sigaction action = {};
    action.sa_handler = SignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < EndSignals.size(); ++i)
        sigaction(EndSignals[i], &action, &PreviousActions[i]);
}

TSessionEnd::~TSessionEnd() {
    if (!FNotifier)
        return;
    for (size_t i = 0; i < EndSignals.size(); ++i)
        sigaction(EndSignals[i], &PreviousActions[i], nullptr);
    delete FNotifier;
    FNotifier = nullptr;
    ClosePipe();
}

void TSessionEnd::SignalArrived() {
    unsigned char byte = 0;
    int signal = 0;
    // Several queued signals give one EndRequested carrying the last byte read, e.g. SIGINT then
    // SIGTERM reports SIGTERM.
    while (read(SignalPipe[0], &byte, 1) == 1)
        signal = byte;
    if (signal != 0)
        Q_EMIT EndRequested(signal);
}
