#pragma once

#include "platform/Clock.h"

// Virtual time for tests: Sleep advances the clock at once, so waits take no real time and their
// lengths can be checked exactly.
class TFakeClock : public TClock {
public:
    quint32 TickCount() override { return FNow; }
    void Sleep(quint32 AMilliseconds) override { FNow += AMilliseconds; }

private:
    quint32 FNow = 0;
};
