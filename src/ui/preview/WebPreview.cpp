#include "ui/preview/WebPreview.h"

#include "app/InstallPaths.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>

namespace {

QString& HelperOverride() {
    static QString program;
    return program;
}

// How long the helper gets to end by itself before it is killed.
constexpr int HelperEndGraceMs = 5000;

} // namespace

// The helper's commands and answers are lines of words separated by single spaces, each word
// percent-encoded:
//   to the helper:   embed <window id> | size <w> <h> | load <url> | content <id> text|html
//   from the helper: ready | loaded 1|0 <url> <title> | content <id> <text>
// The helper ends when its input ends.

TWebPreview::TWebPreview(QWidget* AParent) : QWidget(AParent) {
    // The helper's window is made a child of this widget's own X window; the widgets around it
    // stay drawn by the program as before.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);
    FIdleTimer.setSingleShot(true);
    FIdleTimer.setInterval(DefaultIdleTimeoutMs);
    connect(&FIdleTimer, &QTimer::timeout, this, &TWebPreview::StopHelper);
}

TWebPreview::~TWebPreview() {
    StopHelper();
}

QString TWebPreview::HelperProgram() {
    return HelperOverride().isEmpty() ? HelperProgramPath(QStringLiteral("stashwell-preview"))
                                      : HelperOverride();
}

void TWebPreview::SetHelperProgram(const QString& AProgram) {
    HelperOverride() = AProgram;
}

qint64 TWebPreview::HelperProcessId() const {
    return FHelper ? FHelper->processId() : 0;
}

void TWebPreview::Load(const QUrl& AUrl) {
    FPageUrl = AUrl;
    if (FUnavailable)
        return;
    if (!FHelper)
        StartHelper();
    if (FHelper)
        Send("load", {AUrl.toEncoded()});
}

void TWebPreview::RequestContent(TContent AKind, std::function<void(const QString&)> AReceiver) {
    if (!FHelper) {
        AReceiver(QString());
        return;
    }
    const int id = FNextRequest++;
    FRequests.append({id, std::move(AReceiver)});
    Send("content",
         {QByteArray::number(id), AKind == TContent::Text ? QByteArray("text") : "html"});
}

void TWebPreview::StartHelper() {
    FHelperReady = false;
    FHelper = new QProcess(this);
    FHelper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(FHelper, &QProcess::readyReadStandardOutput, this, &TWebPreview::ReadHelperOutput);
    connect(FHelper, &QProcess::finished, this, &TWebPreview::HelperEnded);
    connect(FHelper, &QProcess::errorOccurred, this, [this](QProcess::ProcessError AError) {
        if (AError == QProcess::FailedToStart)
            HelperEnded();
    });
    FHelper->start(HelperProgram(), {});
    if (!FHelper)
        return; // it could not start; HelperEnded has cleaned up
    Send("embed", {QByteArray::number(winId())});
    Send("size", {QByteArray::number(width()), QByteArray::number(height())});
}

void TWebPreview::StopHelper() {
    FIdleTimer.stop();
    if (!FHelper)
        return;
    QProcess* helper = FHelper;
    FHelper = nullptr;
    helper->disconnect(this);
    FailPendingRequests();
    // Closing its input ends the helper; it is killed if it does not end soon.
    helper->closeWriteChannel();
    if (QCoreApplication::closingDown() || !parent()) {
        if (!helper->waitForFinished(HelperEndGraceMs))
            helper->kill(), helper->waitForFinished(HelperEndGraceMs);
        delete helper;
    } else {
        helper->setParent(nullptr);
        connect(helper, &QProcess::finished, helper, &QObject::deleteLater);
        QTimer::singleShot(HelperEndGraceMs, helper, [helper] { helper->kill(); });
    }
    FUrl.clear();
    FTitle.clear();
    Q_EMIT HelperStopped();
}

void TWebPreview::Send(const QByteArray& ACommand, const QList<QByteArray>& AArguments) {
    QByteArray line = ACommand;
    for (const QByteArray& argument : AArguments)
        line += ' ' + argument.toPercentEncoding();
    FHelper->write(line + '\n');
}

void TWebPreview::ReadHelperOutput() {
    // A line handler may end the helper; the process object outlives this call.
    QPointer<QProcess> helper = FHelper;
    while (helper && helper == FHelper && helper->canReadLine())
        HandleLine(helper->readLine().trimmed());
}

void TWebPreview::HandleLine(const QByteArray& ALine) {
    QList<QByteArray> words = ALine.split(' ');
    for (QByteArray& word : words)
        word = QByteArray::fromPercentEncoding(word);
    const QByteArray command = words.value(0);
    if (command == "ready") {
        FHelperReady = true;
    } else if (command == "loaded" && words.size() >= 4) {
        FUrl = QUrl::fromEncoded(words[2]);
        FTitle = QString::fromUtf8(words[3]);
        Q_EMIT Loaded(words[1] == "1");
    } else if (command == "content" && words.size() >= 3) {
        const int id = words[1].toInt();
        for (qsizetype i = 0; i < FRequests.size(); ++i)
            if (FRequests[i].first == id) {
                const auto receiver = FRequests.takeAt(i).second;
                receiver(QString::fromUtf8(words[2]));
                break;
            }
    }
}

void TWebPreview::HelperEnded() {
    if (!FHelper)
        return;
    FHelper->disconnect(this);
    FHelper->deleteLater();
    FHelper = nullptr;
    FailPendingRequests();
    FUrl.clear();
    FTitle.clear();
    // A helper that never got its view up means the engine cannot run here; one that ends
    // later (a crash) is started again by the next page.
    if (!FHelperReady) {
        FUnavailable = true;
        Q_EMIT Unavailable();
    } else {
        Q_EMIT Loaded(false);
    }
}

void TWebPreview::FailPendingRequests() {
    const auto requests = std::exchange(FRequests, {});
    for (const auto& request : requests)
        request.second(QString());
}

void TWebPreview::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    if (FHelper)
        Send("size", {QByteArray::number(width()), QByteArray::number(height())});
}

void TWebPreview::showEvent(QShowEvent* AEvent) {
    QWidget::showEvent(AEvent);
    FIdleTimer.stop();
    // Shown again after the helper ended (the window was minimised for a while, say): the page
    // comes back, unless a new one is being loaded right after this.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && !FHelper && !FUnavailable && FPageUrl.isValid())
            Load(FPageUrl);
    });
}

void TWebPreview::hideEvent(QHideEvent* AEvent) {
    QWidget::hideEvent(AEvent);
    if (FHelper)
        FIdleTimer.start();
}
