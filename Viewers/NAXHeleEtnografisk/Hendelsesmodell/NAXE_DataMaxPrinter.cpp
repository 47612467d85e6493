#include "NAXE_DataMaxPrinter.h"

#include "F_NAX_HTMLPrint.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAX_Registry.h"
#include "NaxException.h"
#include "NaxRawPrint.h"
#include "NaxSaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace {

const QString kFileSink = QStringLiteral("file:");

[[noreturn]] void RaiseNotPrinted(const QString& reason)
{
    throw Exception(QStringLiteral("Strekkodelappen ble ikke skrevet ut: ") + reason);
}

// A new file in the folder for each job, never one that a printer's spooler may be reading.
QString WriteToFolder(const QString& folderPath, const QByteArray& bytes)
{
    const QDir folder(folderPath);
    if (!folder.exists())
        RaiseNotPrinted(QStringLiteral("Mappen %1 finnes ikke.").arg(QDir::toNativeSeparators(folderPath)));
    const QString stem = QStringLiteral("strekkode-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder.filePath(stem + QStringLiteral(".prn"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1-%2.prn").arg(stem).arg(n));
    TNaxSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.FlushAndCommit())
        RaiseNotPrinted(file.FailureReason().isEmpty() ? file.errorString() : file.FailureReason());
    return path;
}

} // namespace

QString TNaxDataMaxPrinter::ConfiguredPrinter()
{
    const QString configured =
        OpenUserRegistry()->value(RegistryKeyToSettingsGroup(kTilvekstKey) + QLatin1Char('/') + kPrinterValue).toString().trimmed();
    if (!configured.isEmpty())
        return configured;
    const QString queue = NaxPrinter().printerName();
    return queue.isEmpty() ? kFileSink + NaxUserDocumentsFolder() : queue;
}

QString TNaxDataMaxPrinter::Print(const QString& text, const QString& printer) const
{
    const QByteArray bytes = text.toUtf8();
    if (printer.startsWith(kFileSink))
        return WriteToFolder(printer.mid(kFileSink.size()), bytes);
    try {
        NaxPrintRaw(printer, QStringLiteral("NAX strekkode"), bytes);
    } catch (const Exception& e) {
        RaiseNotPrinted(e.message());
    }
    return QString();
}
