// The DROPFILES reader over any bytes, and the block the program writes: the paths read from it
// are the paths written.
#include "FuzzSupport.h"

#include "platform/ClipboardBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const QStringList paths = PathsOfDropFilesBlock(Fuzz::Bytes(AData, ASize));
    Fuzz::Check(PathsOfDropFilesBlock(MakeDropFilesBlock(paths)) == paths,
                "the paths of a written DROPFILES block are the paths written");
    return 0;
}
