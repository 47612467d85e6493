#include "NAXE_DataMaxPrinter.h"

#include "F_NAX_HTMLPrint.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAX_Registry.h"
#include "NaxException.h"
#include "NaxRawPrint.h"
#include "NaxSaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace {

const QString kFileSink = QStringLiteral("file:");

[[noreturn]] void RaiseNotPrinted(const QString& reason)
{
    throw Exception(QStringLiteral("Strekkodelappen ble ikke skrevet ut: ") + reason);
}

// A name in the folder that is taken, by a file or by a link (a dangling one too).
bool NameTaken(const QString& path)
{
    const QFileInfo entry(path);
    return entry.exists() || entry.isSymLink();
}

// A file made new for each job, in the folder itself: a name that is taken, by a file that a
// printer's spooler may be reading or by a link out of the folder, is never opened (the
// system refuses it), and the job takes the next free name.
QString WriteToFolder(const QString& folderPath, const QByteArray& bytes)
{
    const QDir folder(folderPath);
    if (!folder.exists())
        RaiseNotPrinted(QStringLiteral("Mappen %1 finnes ikke.").arg(QDir::toNativeSeparators(folderPath)));
    const QString stem = QStringLiteral("strekkode-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile file(folder.filePath(stem + QStringLiteral(".prn")));
    for (int n = 2; !file.open(QIODevice::WriteOnly | QIODevice::NewOnly); ++n) {
        if (!NameTaken(file.fileName()))
            RaiseNotPrinted(file.errorString());
        file.setFileName(folder.filePath(QStringLiteral("%1-%2.prn").arg(stem).arg(n)));
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.remove();
        RaiseNotPrinted(reason);
    }
    file.close();
    return file.fileName();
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
