/*
 * Holds one pointer to the installed status line, which it does not own; messages go to it and are
 * dropped while none is installed.
 */
#include "NaxStatusLine.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

INaxStatusLine* installedLine = nullptr;

} // namespace

INaxStatusLine* NaxSetStatusLine(INaxStatusLine* line)
{
    return std::exchange(installedLine, line);
}

void NaxTellInPassing(const QString& message)
{
    if (installedLine)
        installedLine->TellInPassing(message);
}

void NaxTellFileWritten(const QString& path)
{
    NaxTellInPassing(QStringLiteral("Lagret i filen %1").arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}
