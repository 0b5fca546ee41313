#pragma once

#include "capture/CapturedClip.h"
#include "store/CategoryOpening.h"

#include <QObject>
#include <QString>

#include <memory>

class QLabel;
class QWidget;
class TdmData;
class TStoreError;
struct TAppSettings;

// Where a copied clip was stored: its id (0 when it was not) in the file at Path.
struct TRecordedClip {
    qint64 Id = 0;
    QString Path;
    bool InCurrentCategory = false; // the list shows it: refill
};

// Keeps recording going when the store fails, and keeps the user told:
// - opens category files through OpenCategoryFile, says in a message which file failed, why,
//   and what the program does about it;
// - stores each copied clip in the current category, or in "Default Category" when the current
//   one takes no clips (read-only or damaged), or nowhere when none can;
// - reports a failing write once, and again only after a write has worked in between;
// - shows a mark at the top of the window while copies cannot be kept where they belong.
class TRecordingGuard : public QObject {
    Q_OBJECT
public:
    TRecordingGuard(QWidget* AWindow, TdmData& AData);
    ~TRecordingGuard() override;

    // The default category's file, as the program opens it at start-up.
    void OpenStartupCategory();
    // The category chosen in the category box. A name that cannot be a file raises.
    void OpenCategory(const QString& ACategory);
    // Stores a copied clip (and trims old clips as the settings say) where it can go.
    TRecordedClip Record(const TCapturedClip& AClip, const TAppSettings& ASettings);
    // A file another part of the program opened directly (a new or renamed category) is taken
    // as it opened, and the mark follows it.
    void FollowOpenFile();

    QLabel* Mark() const { return FMark; }

private:
    void Opened(const TCategoryOpening& AOpening);
    TdmData* RecordingTarget();
    void WriteFailed(const QString& APath, const TStoreError& AError);
    void UpdateMark();

    QWidget* FWindow;
    TdmData& FData;
    QLabel* FMark = nullptr;
    TCategoryOpening FCurrent;
    QString FOpenedName; // the connection's name when FCurrent was taken
    // "Default Category", opened while the current category takes no clips.
    std::unique_ptr<TdmData> FDefault;
    TCategoryOpening FDefaultOpening;
    // The problem of the last write, None once a write has worked; it is reported when it
    // begins.
    TStoreProblem FWriteProblem = TStoreProblem::None;
};
