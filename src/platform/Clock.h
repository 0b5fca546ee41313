#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// A monotonic millisecond clock with a blocking sleep. The paste routines wait on the UI thread
// through it, so tests can run those waits in virtual time.
class TClock {
public:
    virtual ~TClock() = default;
    // Milliseconds since an arbitrary start; compared by unsigned difference, so wrapping is fine.
    virtual quint32 TickCount() = 0;
    virtual void Sleep(quint32 AMilliseconds) = 0;
};

// The real clock: a steady timer and a sleep of the calling thread.
class TSystemClock : public TClock {
public:
    TSystemClock();
    quint32 TickCount() override;
    void Sleep(quint32 AMilliseconds) override;

private:
    QElapsedTimer FTimer;
};
