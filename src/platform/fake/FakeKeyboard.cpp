/*
 * Records each SendKeys batch with the clock tick it was sent at, and tracks held keys, each held
 * for good or until a given tick.
 */
#include "platform/fake/FakeKeyboard.h"

#include "platform/Clock.h"

void TFakeKeyboard::HoldKey(quint32 AVirtualKey, std::optional<quint32> AForMs) {
    std::optional<quint32> Until;
    if (AForMs)
        Until = FClock.TickCount() + *AForMs;
    FHeldUntil.insert(AVirtualKey, Until);
}

bool TFakeKeyboard::IsKeyDown(quint32 AVirtualKey) {
    const auto It = FHeldUntil.constFind(AVirtualKey);
    if (It == FHeldUntil.cend())
        return false;
    // The signed difference copes with wrapping. A key held until tick 100 is down at tick 99
    // (difference -1) and up at tick 100 (difference 0).
    return !It->has_value() || qint32(FClock.TickCount() - It->value()) < 0;
}

void TFakeKeyboard::SendKeys(const TKeyEvent* AEvents, int ACount) {
    TSentBatch Batch;
    Batch.At = FClock.TickCount();
    for (int I = 0; I < ACount; ++I) {
        Batch.Events.append(AEvents[I]);
        if (AEvents[I].KeyUp)
            ReleaseKey(AEvents[I].VirtualKey);
    }
    FSent.append(Batch);
}
