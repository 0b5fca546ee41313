// settings.ini as the program reads it, from any bytes: the settings and the window layout keys,
// and a write of one key, which reads back as written.
#include "FuzzSupport.h"

#include "store/IniFile.h"
#include "ui/AppSettings.h"

#include <QDir>
#include <QFile>

namespace {

// One path per process, built once on first call; the process id in the name keeps fuzzing
// processes running side by side from sharing a file.
QString FilePath() {
    static const QString path = QDir::tempPath() + QStringLiteral("/stashwell_fuzz_settings_") +
                                QString::number(QCoreApplication::applicationPid()) +
                                QStringLiteral(".ini");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::StartGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    {
        // The inner scope closes the file, so every input byte is on disk before the readers below
        // open the same path.
        QFile file(FilePath());
        // When the file cannot be opened the input is skipped, with no property checked.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(AData), qint64(ASize));
    }
    ReadAppSettings(FilePath());
    TIniFile ini(FilePath());
    for (const char* key : {"left", "top", "width", "height", "ListHeight"})
        ini.ReadInteger(QStringLiteral("form"), QString::fromLatin1(key), 0);
    ini.ReadBool(QStringLiteral("ui"), QStringLiteral("SelectionCopyHintShown"), false);
    // Read before the write so the second check can compare this section's value across it.
    const QString before = ini.ReadString(QStringLiteral("other"), QStringLiteral("kept"), {});
    // Both checks run only when the write reports success; a refused write checks nothing.
    if (ini.WriteString(QStringLiteral("settings"), QStringLiteral("KeepOnlyLastClips"),
                        QStringLiteral("42"))) {
        Fuzz::Check(ini.ReadString(QStringLiteral("settings"), QStringLiteral("KeepOnlyLastClips"),
                                   {}) == QStringLiteral("42"),
                    "a written key reads back as written");
        Fuzz::Check(ini.ReadString(QStringLiteral("other"), QStringLiteral("kept"), {}) == before,
                    "a write leaves the other sections as they were");
    }
    return 0;
}
