#pragma once

#include "platform/Keyboard.h"

#include <memory>

class TX11Connection;

// The keyboard through the X server: key state from the server's keymap, synthetic events through
// the XTest extension.
class TX11Keyboard : public TKeyboard {
public:
    explicit TX11Keyboard(std::shared_ptr<TX11Connection> AConnection);

    bool IsKeyDown(quint32 AVirtualKey) override;
    void SendKeys(const TKeyEvent* AEvents, int ACount) override;
    QString KeyName(quint32 AVirtualKey) override;
    quint32 VirtualKeyOfScanCode(quint32 AScanCode) override;

private:
    std::shared_ptr<TX11Connection> FConnection;
};
