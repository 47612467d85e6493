#pragma once

#include <QString>

// The storage's label printer. The server writes the whole label in the printer's own
// command language; the client sends its bytes (UTF-8, as received) unchanged as one raw
// job, so nothing here knows the label format.
//
// A printer is a CUPS queue by name, or "file:" followed by a folder: there each job is
// written whole into a new file, for a printer shared as a folder, or for testing labels
// without one.
class TNaxDataMaxPrinter {
public:
    // The registry value under the ethnographic key that names the label printer.
    static inline const QString kPrinterValue = QStringLiteral("Etikettskriver");
    // Where labels go on this workstation: the queue of the registry value; without one, the
    // program's printer (the user's default queue); with no queue at all, a file sink in the
    // user's documents folder.
    static QString ConfiguredPrinter();

    // Sends the label. A failure (an unknown queue, a refused job, bytes that did not all go
    // out) raises "Strekkodelappen ble ikke skrevet ut: " and the reason, since the barcode id
    // is committed by then and the user must know the label is missing. Gives the file
    // written when the printer is a file sink, otherwise an empty text.
    QString Print(const QString& text, const QString& printer) const;
};
