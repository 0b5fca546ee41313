#include "app/IdleMemoryRelease.h"

#include <QCoreApplication>
#include <QEvent>

#include <malloc.h>

TIdleMemoryRelease::TIdleMemoryRelease(std::function<void()> AReleaseCaches, int AQuietMs,
                                       QObject* AParent)
    : QObject(AParent), FReleaseCaches(std::move(AReleaseCaches)) {
    FTimer.setSingleShot(true);
    FTimer.setInterval(AQuietMs);
    connect(&FTimer, &QTimer::timeout, this, &TIdleMemoryRelease::Quiet);
}

void TIdleMemoryRelease::WorkDone() {
    // Only a flag while the timer runs, so a stream of events costs next to nothing.
    if (FTimer.isActive())
        FWorkWhileWaiting = true;
    else
        FTimer.start();
}

void TIdleMemoryRelease::WatchUserInput() {
    QCoreApplication::instance()->installEventFilter(this);
}

bool TIdleMemoryRelease::eventFilter(QObject* AObject, QEvent* AEvent) {
    switch (AEvent->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        WorkDone();
        break;
    default:
        break;
    }
    return QObject::eventFilter(AObject, AEvent);
}

void TIdleMemoryRelease::Quiet() {
    if (std::exchange(FWorkWhileWaiting, false)) {
        FTimer.start(); // not quiet yet: wait for the quiet time after the last work
        return;
    }
    if (FReleaseCaches)
        FReleaseCaches();
    malloc_trim(0);
    ++FReleases;
}
