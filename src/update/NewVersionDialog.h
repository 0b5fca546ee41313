#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TUpdateDownload;

// Tells the user about a new version (the message of the last check) and offers to download
// it. Tag holds the outcome: 1 lets start-up continue, 0 ends the program, which is the outcome
// whenever the dialog closes while an update is forced or after a download was started. The
// download is opened with the desktop's handler for packages; a failure is shown and the web
// site is opened instead.
class TfrmNewVersion : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNewVersion(QWidget* AParent = nullptr);

    int Tag = 1;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btUpdateNow = nullptr;
    QPushButton* btCancel = nullptr;

    void btUpdateNowClick();
    void btCancelClick();
    // The download's progress: bytes so far of a known length (0 when unknown).
    void DownloadWork(qint64 AReceived, qint64 ALength);
    bool Downloading() const { return FDownload != nullptr; }

    void done(int AResult) override;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void FormShow();
    void FormClose();

    TUpdateDownload* FDownload = nullptr;
};
