#include "platform/x11/X11RequestProperties.h"

#include <utility>

TX11RequestProperties::TX11RequestProperties(TAtomMaker AMakeAtom)
    : FMakeAtom(std::move(AMakeAtom)) {
    FClock.start();
}

xcb_atom_t TX11RequestProperties::Acquire() {
    const qint64 now = FClock.elapsed();
    TSlot* quietest = nullptr;
    for (TSlot& slot : FSlots) {
        if (slot.Abandoned && now - slot.LastActivityMs >= QuarantineMs)
            slot.Abandoned = false;
        if (!slot.Abandoned)
            return slot.Atom;
        if (!quietest || slot.LastActivityMs < quietest->LastActivityMs)
            quietest = &slot;
    }
    if (FSlots.size() < MaxProperties) {
        TSlot slot;
        slot.Atom = FMakeAtom(int(FSlots.size()));
        if (slot.Atom != XCB_NONE) {
            FSlots.append(slot);
            return slot.Atom;
        }
    }
    if (!quietest)
        return XCB_NONE;
    quietest->Abandoned = false;
    return quietest->Atom;
}

void TX11RequestProperties::Abandon(xcb_atom_t AProperty, xcb_atom_t ATarget, bool AAnswered) {
    TSlot* slot = Find(AProperty);
    if (!slot)
        return;
    slot->Abandoned = true;
    slot->AwaitingAnswer = !AAnswered;
    slot->Target = ATarget;
    slot->AbandonedAt = ++FAbandonCount;
    slot->LastActivityMs = FClock.elapsed();
}

TX11RequestProperties::TSlot* TX11RequestProperties::Find(xcb_atom_t AProperty) {
    for (TSlot& slot : FSlots)
        if (slot.Atom == AProperty)
            return &slot;
    return nullptr;
}

const TX11RequestProperties::TSlot*
TX11RequestProperties::OldestAwaiting(xcb_atom_t ATarget) const {
    const TSlot* oldest = nullptr;
    for (const TSlot& slot : FSlots)
        if (slot.Abandoned && slot.AwaitingAnswer && slot.Target == ATarget &&
            (!oldest || slot.AbandonedAt < oldest->AbandonedAt))
            oldest = &slot;
    return oldest;
}

bool TX11RequestProperties::IsLateAnswer(xcb_atom_t AProperty, xcb_atom_t ATarget) const {
    if (AProperty == XCB_NONE)
        return OldestAwaiting(ATarget) != nullptr;
    for (const TSlot& slot : FSlots)
        if (slot.Atom == AProperty)
            return slot.Abandoned;
    return false;
}

bool TX11RequestProperties::TakeLateAnswer(xcb_atom_t AProperty, xcb_atom_t ATarget) {
    if (AProperty == XCB_NONE) {
        // A refused request wrote nothing: its property may serve again at once.
        if (auto* slot = const_cast<TSlot*>(OldestAwaiting(ATarget)))
            slot->Abandoned = false;
        return false;
    }
    TSlot* slot = Find(AProperty);
    if (!slot || !slot->Abandoned)
        return false;
    slot->AwaitingAnswer = false;
    slot->LastActivityMs = FClock.elapsed();
    return true;
}

bool TX11RequestProperties::TakeAbandonedValue(xcb_atom_t AProperty) {
    TSlot* slot = Find(AProperty);
    if (!slot || !slot->Abandoned)
        return false;
    slot->LastActivityMs = FClock.elapsed();
    return true;
}
