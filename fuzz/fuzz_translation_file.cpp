// The transl.dt reader over any bytes: every language it returns has one text per row of the
// English one, and at least the name and code rows.
#include "FuzzSupport.h"

#include "i18n/TranslationFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    const auto table = ParseTranslationFile(Fuzz::Bytes(AData, ASize));
    if (!table)
        return 0;
    Fuzz::Check(!table->isEmpty(), "a table has a language");
    for (const QStringList& language : *table)
        Fuzz::Check(language.size() == table->first().size() && language.size() >= 2,
                    "every language has the rows of the first");
    return 0;
}
