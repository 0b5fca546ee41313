#pragma once

#include "capture/CapturedClip.h"
#include "platform/Clipboard.h"

#include <QObject>
#include <QString>

// Turns clipboard changes into OnNewClip. A change is dropped when the ignore flag is armed
// (the program is about to write the clipboard itself), when nothing could be read, or when
// it repeats the last recorded content. A new watcher listens at once.
class TClipWatcher : public QObject {
    Q_OBJECT
public:
    TClipWatcher(QObject* AOwner, TClipboard& AClipboard);
    ~TClipWatcher() override;

    // Swallows the next clipboard change, whatever causes it.
    void IgnoreNextUpdate() { FIgnoreNext = true; }
    void StartWatching();
    void StopWatching();
    bool IsWatching() const { return FWatching; }

Q_SIGNALS:
    // The clip is valid during the call only; a handler that keeps it copies it.
    void OnNewClip(const TCapturedClip& Clip);

private:
    void ClipboardUpdated();
    TClipboardOwner OwnerId() const { return reinterpret_cast<TClipboardOwner>(this); }

    TClipboard& FClipboard;
    bool FIgnoreNext = false;
    QString FLastSig;
    bool FWatching = false;
};
