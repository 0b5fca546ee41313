#pragma once

#include "platform/Keyboard.h"

#include <QList>
#include <QMap>
#include <optional>

class TClock;

// A keyboard in memory. A test holds keys down, for good or until a moment of the clock, and
// reads back every batch of synthetic events with the clock time it was sent at. A synthetic
// key-up releases a held key, as it does on a real keyboard.
class TFakeKeyboard : public TKeyboard {
public:
    struct TSentBatch {
        quint32 At = 0;
        QList<TKeyEvent> Events;
        bool operator==(const TSentBatch&) const = default;
    };

    explicit TFakeKeyboard(TClock& AClock) : FClock(AClock) {}

    // Holds the key down; with AForMs it comes up by itself that many ms from now.
    void HoldKey(quint32 AVirtualKey, std::optional<quint32> AForMs = std::nullopt);
    void ReleaseKey(quint32 AVirtualKey) { FHeldUntil.remove(AVirtualKey); }
    void SetKeyName(quint32 AVirtualKey, const QString& AName) {
        FNames.insert(AVirtualKey, AName);
    }
    // The key a native scan code stands for, as a layout maps it.
    void SetScanCodeKey(quint32 AScanCode, quint32 AVirtualKey) {
        FScanCodes.insert(AScanCode, AVirtualKey);
    }
    const QList<TSentBatch>& SentBatches() const { return FSent; }

    bool IsKeyDown(quint32 AVirtualKey) override;
    void SendKeys(const TKeyEvent* AEvents, int ACount) override;
    QString KeyName(quint32 AVirtualKey) override { return FNames.value(AVirtualKey); }
    quint32 VirtualKeyOfScanCode(quint32 AScanCode) override {
        return FScanCodes.value(AScanCode, 0);
    }

private:
    TClock& FClock;
    // Held keys and the tick at which each comes up (none: held until released).
    QMap<quint32, std::optional<quint32>> FHeldUntil;
    QMap<quint32, QString> FNames;
    QMap<quint32, quint32> FScanCodes;
    QList<TSentBatch> FSent;
};
