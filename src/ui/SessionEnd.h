#pragma once

#include <QObject>

class QSocketNotifier;

// Turns the ways a desktop session ends a program into ordinary events of the event loop:
// SIGTERM, SIGINT and SIGHUP raise EndRequested (through a pipe the signal handler writes one
// byte to, so nothing but that write happens inside the handler), and the session manager's
// request to save raises SaveRequested. After a signal its default action is back, so the same
// signal sent again ends a program that no longer responds.
//
// One object per process; it restores the previous handlers when destroyed.
class TSessionEnd : public QObject {
    Q_OBJECT
public:
    explicit TSessionEnd(QObject* AParent = nullptr);
    ~TSessionEnd() override;

    // False when the handlers could not be installed (no pipe); the program then ends on these
    // signals the default way.
    bool IsWatching() const { return FNotifier != nullptr; }

Q_SIGNALS:
    // A termination signal arrived; the program should end as if its window were closed.
    void EndRequested(int ASignal);
    // The session is about to end: whatever must survive should be saved now.
    void SaveRequested();

private:
    void SignalArrived();

    QSocketNotifier* FNotifier = nullptr;
};
