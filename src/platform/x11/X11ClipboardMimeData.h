#pragma once

#include <QMap>
#include <QMimeData>

// Mime data that hands out raw values exactly as they were set. QMimeData itself rebuilds
// some formats (text/uri-list gains a line break after every URI).
class TX11ClipboardMimeData : public QMimeData {
    Q_OBJECT
public:
    void SetRaw(const QString& AFormat, const QByteArray& AValue) { FRaw.insert(AFormat, AValue); }

    QStringList formats() const override;
    bool hasFormat(const QString& AFormat) const override;

protected:
    QVariant retrieveData(const QString& AFormat, QMetaType AType) const override;

private:
    QMap<QString, QByteArray> FRaw;
};

// Whether a content has a text of its own: QMimeData counts a list of URLs as text too.
bool HasOwnText(const QMimeData& AContent);
