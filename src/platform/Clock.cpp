/*
 * Counts milliseconds from construction on a steady timer and sleeps by blocking the calling
 * thread.
 */
#include "platform/Clock.h"

#include <QThread>

TSystemClock::TSystemClock() {
    FTimer.start();
}

quint32 TSystemClock::TickCount() {
    return quint32(FTimer.elapsed());
}

void TSystemClock::Sleep(quint32 AMilliseconds) {
    QThread::msleep(AMilliseconds);
}
