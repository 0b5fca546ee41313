#pragma once

// The RTF files in fixtures/, written by an office suite.
#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray Fixture(const QString& AName) {
    QFile file(QStringLiteral(PREVIEW_FIXTURES "/") + AName);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(AName));
    return file.readAll();
}
