#include "platform/x11/X11OfferedTargets.h"
#include "platform/x11/X11SelectionNotify.h"

#include "platform/x11/X11ClipboardMimeData.h"
#include "platform/x11/X11ClipboardTargets.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

TX11OfferedTargets::TX11OfferedTargets() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11)
        FConnection = x11->connection();
}

TX11OfferedTargets::~TX11OfferedTargets() {
    if (FInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

xcb_atom_t TX11OfferedTargets::Atom(const QByteArray& AName) {
    const auto known = FAtoms.constFind(AName);
    if (known != FAtoms.cend())
        return known.value();
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        FConnection, xcb_intern_atom(FConnection, 0, uint16_t(AName.size()), AName.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    if (atom != XCB_NONE)
        FAtoms.insert(AName, atom);
    return atom;
}

void TX11OfferedTargets::Offer(QMimeData* AContent, const QByteArrayList& ATargets,
                               const QByteArrayList& ARefused) {
    FContent = nullptr;
    if (!FConnection || !AContent)
        return;
    Atom("CLIPBOARD"); // interned now rather than while a request waits
    FTargets = {Atom("TARGETS"), Atom("TIMESTAMP")};
    for (const QByteArray& target : ATargets)
        if (const xcb_atom_t atom = Atom(target); atom != XCB_NONE && !FTargets.contains(atom))
            FTargets.append(atom);
    FRefused.clear();
    for (const QByteArray& target : ARefused)
        if (const xcb_atom_t atom = Atom(target); atom != XCB_NONE && !FTargets.contains(atom))
            FRefused.append(atom);
    FContent = AContent;
    if (!FInstalled) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        FInstalled = true;
    }
}

bool TX11OfferedTargets::nativeEventFilter(const QByteArray& AType, void* AMessage, qintptr*) {
    if (!FContent || AType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(AMessage);
    if ((event->response_type & 0x7F) != XCB_SELECTION_REQUEST)
        return false;
    const auto& request = *reinterpret_cast<xcb_selection_request_event_t*>(event);
    // Qt's own content receives requests only while Qt owns the selection; the content it serves
    // is deleted (and FContent cleared) when another one replaces it.
    if (request.selection != Atom("CLIPBOARD"))
        return false;
    if (request.target == Atom("TARGETS")) {
        Answer(request, true);
        return true;
    }
    if (FRefused.contains(request.target)) {
        Answer(request, false);
        return true;
    }
    return false;
}

void TX11OfferedTargets::Answer(const xcb_selection_request_event_t& ARequest, bool AWithTargets) {
    // A requestor that names no property asks, as old clients do, for the target's name.
    xcb_atom_t property = ARequest.property == XCB_NONE ? ARequest.target : ARequest.property;
    if (AWithTargets)
        xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, ARequest.requestor, property,
                            XCB_ATOM_ATOM, 32, uint32_t(FTargets.size()), FTargets.constData());
    else
        property = XCB_NONE; // refused
    SendSelectionNotify(FConnection, ARequest, property);
}

bool FileListTargets(const QMimeData& AContent, QByteArrayList& AOffered,
                     QByteArrayList& ARefused) {
    const QStringList formats = AContent.formats();
    if (!formats.contains(QString::fromUtf8(UriListTarget)))
        return false;
    AOffered.clear();
    ARefused = {"text/x-moz-url"};
    const QByteArrayList textTargets =
        QByteArrayList{"UTF8_STRING", "STRING", "TEXT", "text/plain"};
    if (HasOwnText(AContent))
        AOffered += textTargets;
    else
        ARefused += textTargets;
    for (const QString& format : formats)
        if (format != QLatin1String("application/x-qt-image"))
            AOffered.append(format.toUtf8());
    if (AContent.hasImage()) {
        AOffered.append(PngTarget);
        for (const QByteArray& type : QImageWriter::supportedMimeTypes())
            AOffered.append(type);
    }
    return true;
}
