#pragma once

#include "NaxStatusLine.h"

#include <QPointer>
#include <QString>

class QProgressBar;
class QStatusBar;

// Reports the progress of some work through one small set of operations; the base reports
// nowhere.
class TZyStatusReporter {
public:
    virtual ~TZyStatusReporter() = default;
    virtual void SetPosition(int) {}
    virtual int GetPosition() { return 0; }
    virtual void SetCaption(const QString&) {}
    virtual QString GetCaption() { return {}; }
    virtual void StartProgress(int) {}
    virtual void EndProgress() {}
};

// A reporter that also has a status text.
class TZyAbstractProgressBarStatusReporter : public TZyStatusReporter {
public:
    virtual QString GetStatusText() { return {}; }
    virtual void SetStatusText(const QString&) {}
};

// Reports on a progress bar and a status bar, both optional and not owned. The status text
// is the status bar's message. As the program's status line it tells messages in passing on
// the same status bar.
class TZyProgressBarStatusReporter : public TZyAbstractProgressBarStatusReporter, public INaxStatusLine {
public:
    void SetPosition(int position) override;
    int GetPosition() override;
    void SetCaption(const QString& caption) override { Caption = caption; }
    QString GetCaption() override { return Caption; }
    // The bar counts from 0 to stepCount - 1; the status bar shows the caption until
    // EndProgress puts its earlier text back.
    void StartProgress(int stepCount) override;
    void EndProgress() override;
    QString GetStatusText() override;
    // Shows the text at once, also in a loop that does not return to the event loop, until
    // another text replaces it.
    void SetStatusText(const QString& text) override;
    // Shows the message at once and for a while only.
    void TellInPassing(const QString& message) override;

    QPointer<QProgressBar> ProgressBar;
    QPointer<QStatusBar> StatusBar;
    QString SavedStatusText;
    QString Caption;

private:
    // Shows the text at once; 0 milliseconds: until another text replaces it.
    void show(const QString& text, int milliseconds);
};

// The process-wide reporter, made on first use without bars.
TZyProgressBarStatusReporter& ZyStatusReporter();

// Makes the bar (not owned) the process-wide reporter's and the reporter the program's status
// line: the main window calls it with its own.
void ZyReportOnStatusBar(QStatusBar* bar);
