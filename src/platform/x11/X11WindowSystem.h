#pragma once

#include "platform/WindowSystem.h"

#include <memory>

class TX11Connection;

// The desktop's windows through the window manager's EWMH properties and requests. Window ids
// are the client windows the window manager lists (what a Qt window's winId() is).
class TX11WindowSystem : public TWindowSystem {
public:
    explicit TX11WindowSystem(std::shared_ptr<TX11Connection> AConnection);

    TWindowId ActiveWindow() override;
    bool WindowExists(TWindowId AWindow) override;
    bool IsWindowVisible(TWindowId AWindow) override;
    bool IsWindowMinimized(TWindowId AWindow) override;
    TWindowId WindowAbove(TWindowId AWindow) override;
    void RestoreWindow(TWindowId AWindow) override;
    void ActivateWindow(TWindowId AWindow) override;

private:
    bool IsReady() const;
    bool HasWindowManager();
    void SendActivationRequest(TWindowId AWindow);

    std::shared_ptr<TX11Connection> FConnection;
};
