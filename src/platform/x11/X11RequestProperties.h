#pragma once

#include <QElapsedTimer>
#include <QList>

#include <xcb/xcb.h>

#include <functional>

// The window properties that selection owners answer into. Every request gets a property that
// no unfinished request uses, so a late answer to an abandoned request is never taken for the
// answer to a later one: it names a property the later request does not wait on. A property of
// an abandoned request is reused only once its owner has been quiet for a long time.
class TX11RequestProperties {
public:
    // Makes the atom of the property with the given number.
    using TAtomMaker = std::function<xcb_atom_t(int AIndex)>;
    explicit TX11RequestProperties(TAtomMaker AMakeAtom);

    // A property for a new request; XCB_NONE when no atom can be made.
    xcb_atom_t Acquire();
    // The request answered into AProperty for ATarget was given up. AAnswered: its owner had
    // answered (a transfer by parts may still send more); otherwise an answer may still come.
    void Abandon(xcb_atom_t AProperty, xcb_atom_t ATarget, bool AAnswered);

    // Whether a SelectionNotify naming AProperty (XCB_NONE for a refusal) and ATarget answers
    // an abandoned request. A refusal names no property; it is counted against the oldest
    // abandoned request for that target still waiting for its answer.
    bool IsLateAnswer(xcb_atom_t AProperty, xcb_atom_t ATarget) const;
    // Records that late answer; true when its property holds a value to be deleted unread.
    bool TakeLateAnswer(xcb_atom_t AProperty, xcb_atom_t ATarget);
    // A new value in AProperty: true when it belongs to an abandoned request, whose values are
    // deleted unread so that its owner finishes instead of waiting for us.
    bool TakeAbandonedValue(xcb_atom_t AProperty);

    // How long an abandoned property must stay quiet before it is used again.
    static constexpr qint64 QuarantineMs = 60000;
    // How many properties at most; past that the one quiet longest is used again.
    static constexpr int MaxProperties = 64;

private:
    struct TSlot {
        xcb_atom_t Atom = XCB_NONE;
        bool Abandoned = false;
        bool AwaitingAnswer = false;
        xcb_atom_t Target = XCB_NONE;
        qint64 AbandonedAt = 0; // order of abandonment, for refusals
        qint64 LastActivityMs = 0;
    };
    TSlot* Find(xcb_atom_t AProperty);
    const TSlot* OldestAwaiting(xcb_atom_t ATarget) const;

    TAtomMaker FMakeAtom;
    QList<TSlot> FSlots;
    QElapsedTimer FClock;
    qint64 FAbandonCount = 0;
};
