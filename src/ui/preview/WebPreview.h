#pragma once

#include <QProcess>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

// The area of the preview pane where HTML is rendered. The browser engine runs in a helper
// process of the program (stashwell-preview), started when the first page is loaded; its
// window is a child of this widget's window, so the page shows, scrolls and takes the mouse
// like any control of the pane. The program itself never loads the browser engine or OpenGL.
//
// When the area has been hidden for IdleTimeoutMs, the helper ends and gives back all of its
// memory; the next page starts it again. If the helper cannot start (no browser engine on the
// system, or it ends before its view is up) the area reports Unavailable and stays so.
class TWebPreview : public QWidget {
    Q_OBJECT
public:
    enum class TContent { Text, Html };
    static constexpr int DefaultIdleTimeoutMs = 60000;

    explicit TWebPreview(QWidget* AParent = nullptr);
    ~TWebPreview() override;

    // The helper program: the one beside the program, else the installed one, else the one of
    // the build.
    static QString HelperProgram();
    static void SetHelperProgram(const QString& AProgram);

    // Shows the page at AUrl (a local file); Loaded follows.
    void Load(const QUrl& AUrl);
    // The page's text or HTML as the engine holds it, handed to AReceiver later (an empty text
    // when the helper is not running or ends first).
    void RequestContent(TContent AKind, std::function<void(const QString&)> AReceiver);

    // The address and title of the last page loaded.
    QUrl Url() const { return FUrl; }
    QString Title() const { return FTitle; }
    bool IsHelperRunning() const { return FHelper != nullptr; }
    bool IsUnavailable() const { return FUnavailable; }
    qint64 HelperProcessId() const;

    void SetIdleTimeout(int AMilliseconds) { FIdleTimer.setInterval(AMilliseconds); }

Q_SIGNALS:
    void Loaded(bool AOk);
    // The browser engine could not be started; pages cannot be shown.
    void Unavailable();
    // The helper ended after the idle time (or was ended with the widget).
    void HelperStopped();

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    void StartHelper();
    void StopHelper();
    void Send(const QByteArray& ACommand, const QList<QByteArray>& AArguments = {});
    void ReadHelperOutput();
    void HandleLine(const QByteArray& ALine);
    void HelperEnded();
    void FailPendingRequests();

    QProcess* FHelper = nullptr;
    bool FHelperReady = false;
    bool FUnavailable = false;
    QUrl FPageUrl; // the page asked for last
    QUrl FUrl;     // and the one the helper reported loaded
    QString FTitle;
    QTimer FIdleTimer;
    int FNextRequest = 1;
    QList<QPair<int, std::function<void(const QString&)>>> FRequests;
};
