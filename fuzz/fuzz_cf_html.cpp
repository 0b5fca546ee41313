// The "HTML Format" readers over any bytes, and the block the program writes: a document put
// into a block comes back out of it unchanged.
#include "FuzzSupport.h"

#include "platform/ClipboardBlocks.h"
#include "ui/preview/PreviewText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const QByteArray bytes = Fuzz::Bytes(AData, ASize);
    DocumentOfHtmlFormatBlock(bytes);
    ExtractCfHtml(bytes);

    QByteArray document = bytes;
    while (document.endsWith('\0'))
        document.chop(1);
    // A document that itself begins with a header is read back as that header's document
    // (its header lines run on into the outer header's); left out of the check.
    if (document.startsWith("Version:"))
        return 0;
    Fuzz::Check(DocumentOfHtmlFormatBlock(MakeHtmlFormatBlock(document)) == document,
                "a document comes back out of the block written for it");
    return 0;
}
