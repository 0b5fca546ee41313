/*
 * Turns clipboard change notifications into OnNewClip signals. While watching, each Changed signal
 * from the clipboard runs ClipboardUpdated, which reads the clipboard once, compares the content's
 * signature with the last one and emits only new content. The watcher starts listening in its
 * constructor and stops in its destructor.
 */
#include "capture/uClipWatcher.h"

#include "capture/uClipboardUtils.h"

TClipWatcher::TClipWatcher(QObject* AOwner, TClipboard& AClipboard)
    : QObject(AOwner), FClipboard(AClipboard) {
    StartWatching();
}

TClipWatcher::~TClipWatcher() {
    StopWatching();
}

void TClipWatcher::StartWatching() {
    // Returning early when already watching keeps a second call from adding a duplicate
    // connection.
    if (FWatching)
        return;
    connect(&FClipboard, &TClipboard::Changed, this, &TClipWatcher::ClipboardUpdated);
    FClipboard.StartListening();
    FWatching = true;
}

void TClipWatcher::StopWatching() {
    if (!FWatching)
        return;
    FClipboard.StopListening();
    disconnect(&FClipboard, &TClipboard::Changed, this, &TClipWatcher::ClipboardUpdated);
    FWatching = false;
}

void TClipWatcher::ClipboardUpdated() {
    if (FIgnoreNext) {
        FIgnoreNext = false;
        return;
    }
    // The clip read for the signature is the one announced: the clipboard is read once.
    TCapturedClip clip;
    CaptureClipboard(FClipboard, clip, OwnerId());
    const QString signature = ClipSignature(clip);
    // A clip with an empty signature is never treated as a repeat.
    if (!signature.isEmpty() && signature == FLastSig)
        return;
    FLastSig = signature;
    if (clip.HasAny())
        Q_EMIT OnNewClip(clip);
}
