// The RTF preview over any bytes: read, laid out at a width taken from the input, and drawn
// into its picture, which never exceeds the preview's limits.
#include "FuzzSupport.h"

#include "ui/preview/RtfPreview.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    if (ASize < 2)
        return 0;
    const int width = (AData[0] << 8 | AData[1]) % 2000;
    const QImage picture = RenderRtfPicture(Fuzz::Bytes(AData + 2, ASize - 2), width);
    Fuzz::Check(picture.isNull() || (picture.width() <= RtfPreviewLimits::MaxWidth &&
                                     picture.height() <= RtfPreviewLimits::StripHeight),
                "the RTF picture stays within the preview's limits");
    return 0;
}
