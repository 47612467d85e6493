#include "NaxStatusLine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

QStatusBar* NaxStatusLine()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget))
            // statusBar() would give every window one; only a window that shows one has it.
            if (auto* bar = window->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly))
                return bar;
    return nullptr;
}

void NaxTellFileWritten(const QString& path)
{
    // Told in passing: the user reads it now, and it does not stay on as news later.
    if (QStatusBar* bar = NaxStatusLine())
        bar->showMessage(
            QStringLiteral("Lagret i filen %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
            kNaxPassingMessageTime);
}
