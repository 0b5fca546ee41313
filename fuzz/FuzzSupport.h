#pragma once

// Shared by the fuzz targets: a Qt application on the offscreen platform for the readers that
// lay out text or draw, and a check that ends the run with a message when a property fails.
#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

inline QByteArray Bytes(const uint8_t* AData, size_t ASize) {
    return QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize));
}

inline void StartGuiApplication() {
    static int argc = 1;
    static char name[] = "stashwell_fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
}

inline void Check(bool ACondition, const char* AWhat) {
    if (!ACondition) {
        std::fprintf(stderr, "property failed: %s\n", AWhat);
        std::abort();
    }
}

} // namespace Fuzz
