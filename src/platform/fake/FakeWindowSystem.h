#pragma once

#include "platform/WindowSystem.h"

#include <QList>
#include <optional>

class TClock;

// A desktop in memory: windows in stacking order (bottom first) with their states, the active
// window, and a record of every restore and activate request with the clock time it came at.
// Activation takes effect at once, after a delay, or never, as the test sets it.
class TFakeWindowSystem : public TWindowSystem {
public:
    enum TRequestKind { rkRestore, rkActivate };
    struct TRequest {
        TRequestKind Kind = rkRestore;
        TWindowId Window = 0;
        quint32 At = 0;
        bool operator==(const TRequest&) const = default;
    };

    explicit TFakeWindowSystem(TClock& AClock) : FClock(AClock) {}

    // Adds a window on top of the stacking order.
    void AddWindow(TWindowId AWindow, bool AVisible = true, bool AMinimized = false);
    void CloseWindow(TWindowId AWindow);
    void SetActiveWindow(TWindowId AWindow) { FActive = AWindow; }
    // Activation requests take effect this many ms later; std::nullopt: never.
    void SetActivationDelay(std::optional<quint32> ADelayMs) { FActivationDelay = ADelayMs; }
    const QList<TRequest>& Requests() const { return FRequests; }

    TWindowId ActiveWindow() override;
    bool WindowExists(TWindowId AWindow) override { return IndexOf(AWindow) >= 0; }
    bool IsWindowVisible(TWindowId AWindow) override;
    bool IsWindowMinimized(TWindowId AWindow) override;
    TWindowId WindowAbove(TWindowId AWindow) override;
    void RestoreWindow(TWindowId AWindow) override;
    void ActivateWindow(TWindowId AWindow) override;

private:
    struct TWindow {
        TWindowId Id = 0;
        bool Visible = true;
        bool Minimized = false;
    };
    int IndexOf(TWindowId AWindow) const;

    TClock& FClock;
    QList<TWindow> FWindows;
    TWindowId FActive = 0;
    std::optional<quint32> FActivationDelay = 0;
    TWindowId FPendingActive = 0;
    quint32 FPendingAt = 0;
    QList<TRequest> FRequests;
};
