// The RTF reader over any bytes: it must end, and never read or write out of bounds.
#include "FuzzSupport.h"

#include "ui/preview/RtfPreview.h"
#include "ui/preview/RtfReader.h"

#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    QTextDocument document;
    ReadRtfIntoDocument(Fuzz::Bytes(AData, ASize), &document, RtfDefaultFont());
    return 0;
}
