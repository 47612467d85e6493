/*
 * Drives the optional progress and status bars behind the reporter interface and the program's
 * status line. A bar that is missing or already destroyed turns each call into a no-op, and reads
 * then give 0 or an empty text. StartProgress and EndProgress pair up around a run, with the
 * caption replacing the status text in between.
 */
#include "ZyStatusReporter.h"

#include <QProgressBar>
#include <QStatusBar>

void TZyProgressBarStatusReporter::SetPosition(int position)
{
    if (ProgressBar)
        ProgressBar->setValue(position);
}

int TZyProgressBarStatusReporter::GetPosition()
{
    return ProgressBar ? ProgressBar->value() : 0;
}

void TZyProgressBarStatusReporter::StartProgress(int stepCount)
{
    // The last step is the maximum, so five steps give a range of 0 to 4.
    if (ProgressBar)
        ProgressBar->setMaximum(stepCount - 1);
    // Saved before the caption replaces it, so that EndProgress can put it back.
    SavedStatusText = GetStatusText();
    SetStatusText(Caption);
}

void TZyProgressBarStatusReporter::EndProgress()
{
    SetStatusText(SavedStatusText);
    SetPosition(0);
}

QString TZyProgressBarStatusReporter::GetStatusText()
{
    return StatusBar ? StatusBar->currentMessage() : QString();
}

void TZyProgressBarStatusReporter::SetStatusText(const QString& text)
{
    show(text, 0);
}

void TZyProgressBarStatusReporter::TellInPassing(const QString& message)
{
    show(message, kNaxPassingMessageTime);
}

void TZyProgressBarStatusReporter::show(const QString& text, int milliseconds)
{
    if (!StatusBar)
        return;
    StatusBar->showMessage(text, milliseconds);
    // Repaint draws the message now, without waiting for the event loop to come round.
    StatusBar->repaint();
}

TZyProgressBarStatusReporter& ZyStatusReporter()
{
    static TZyProgressBarStatusReporter reporter;
    return reporter;
}

void ZyReportOnStatusBar(QStatusBar* bar)
{
    ZyStatusReporter().StatusBar = bar;
    NaxSetStatusLine(&ZyStatusReporter());
}
