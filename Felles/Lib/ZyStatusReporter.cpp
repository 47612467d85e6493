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
    if (ProgressBar)
        ProgressBar->setMaximum(stepCount - 1);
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
    if (!StatusBar)
        return;
    StatusBar->showMessage(text);
    StatusBar->repaint();
}

TZyProgressBarStatusReporter& ZyStatusReporter()
{
    static TZyProgressBarStatusReporter reporter;
    return reporter;
}
