#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArrayList>
#include <QHash>
#include <QList>
#include <QPointer>

#include <xcb/xcb.h>

class QMimeData;

// Keeps the targets offered for the program's own clipboard content to what the content holds.
//
// Qt offers more than it is given for some formats: a file list also goes out as text/plain,
// UTF8_STRING, STRING and TEXT holding the URIs, and as text/x-moz-url with only the first
// one. While Qt serves a content handed to Offer, this filter answers TARGETS itself with the
// given targets and refuses the targets given as refused; every other request stays Qt's.
class TX11OfferedTargets : public QAbstractNativeEventFilter {
public:
    TX11OfferedTargets();
    ~TX11OfferedTargets() override;
    TX11OfferedTargets(const TX11OfferedTargets&) = delete;
    TX11OfferedTargets& operator=(const TX11OfferedTargets&) = delete;

    // AContent is about to be handed to Qt; nothing is changed for a content of no concern
    // (a null one included), and the filter lets go of it once Qt drops it.
    void Offer(QMimeData* AContent, const QByteArrayList& ATargets, const QByteArrayList& ARefused);

    bool nativeEventFilter(const QByteArray& AType, void* AMessage, qintptr* AResult) override;

private:
    xcb_atom_t Atom(const QByteArray& AName);
    void Answer(const xcb_selection_request_event_t& ARequest, bool AWithTargets);

    xcb_connection_t* FConnection = nullptr;
    QHash<QByteArray, xcb_atom_t> FAtoms;
    QPointer<QMimeData> FContent;
    QList<xcb_atom_t> FTargets;
    QList<xcb_atom_t> FRefused;
    bool FInstalled = false;
};

// What a clipboard content made by TX11Clipboard offers when it holds a file list: its own
// targets, with the text targets only when it has a text of its own. AOffered receives the
// targets, ARefused those Qt would add besides. False when the content holds no file list.
bool FileListTargets(const QMimeData& AContent, QByteArrayList& AOffered, QByteArrayList& ARefused);
