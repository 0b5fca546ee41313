#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Hands memory the program no longer uses back to the system once it has been quiet for a
// moment after some work (start-up, a recorded clip, the user's keys and clicks): the caches
// given as AReleaseCaches (the store's page cache) and the free pages of the heap. A program
// that runs all day spends most of it idle, and what a burst of work left free in the heap
// would otherwise stay counted against it.
//
// While idle it wakes nothing: the timer runs only between some work and the release after it.
class TIdleMemoryRelease : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultQuietMs = 3000;

    explicit TIdleMemoryRelease(std::function<void()> AReleaseCaches, int AQuietMs = DefaultQuietMs,
                                QObject* AParent = nullptr);

    // Some work happened: the release follows once nothing else has for the quiet time.
    void WorkDone();
    // Key presses, clicks and wheel turns anywhere in the program count as work.
    void WatchUserInput();

    int Releases() const { return FReleases; }
    bool IsWaiting() const { return FTimer.isActive(); }

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void Quiet();

    std::function<void()> FReleaseCaches;
    QTimer FTimer;
    bool FWorkWhileWaiting = false;
    int FReleases = 0;
};
