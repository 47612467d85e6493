/*
 * Prints barcode labels through a set of package routines and resolves the id of a storage tree
 * node. SkrivStrekkode asks whether an existing barcode should be printed again, rejects ids with
 * no label type, and makes and commits a new barcode id when none exists. It then prints the
 * server's label text and names the file when the printer wrote to one. StrekkodeNodeId turns a
 * tree node into a numeric id or raises an exception.
 */
#include "NAXE_Strekkode.h"

#include "MessageDlg.h"
#include "NAXE_DataMaxPrinter.h"
#include "NAX_Basis.h"
#include "NAX_Treeview.h"
#include "NaxException.h"

#include <QDir>

void SkrivStrekkode(INaxStrekkodeRutiner& rutiner, const QVariant& id, const std::function<void()>& commitChanges,
                    const std::function<bool()>& hasUnsavedChanges, const TNaxDataMaxPrinter& printer,
                    const QString& printerName)
{
    NAX_ASSERT(commitChanges && hasUnsavedChanges);
    QVariant strekkodeid;
    // When no barcode exists, strekkodeid stays a null variant unless the routine filled it, and
    // the null value leads to a new id below.
    if (rutiner.SjekkOmStrekkodeFinnes(id, strekkodeid)) {
        if (MessageDlg(QStringLiteral("Det finnes allerede en strekkode. Vil du skrive ut en ny?"), TMsgDlgType::mtConfirmation,
                       TMsgDlgBtn::mbYes | TMsgDlgBtn::mbNo)
            != mrYes)
            return;
        // An existing barcode must have a real id, not the value "-1".
        NAX_ASSERT(strekkodeid.toString() != QStringLiteral("-1"));
    }
    const QVariant objekttype = rutiner.StrekkodeObjekttype(id);
    // Only objects, boxes and moving containers have a kind of label; in the storage tree
    // that leaves the boxes and containers.
    if (objekttype.isNull())
        throw Exception(QStringLiteral("Bare bokser og flyttekontainere kan få strekkodelapp her. "
                                       "Velg en boks eller en flyttekontainer i treet."));
    if (strekkodeid.isNull()) {
        // The new barcode id is committed with whatever else the user changed: never unasked.
        if (hasUnsavedChanges()
            && !ConfirmYesNoCancel(QStringLiteral("Du har endringer som ikke er lagret. De lagres sammen med den nye "
                                                  "strekkodeid-en. Vil du lagre endringene og skrive strekkode?")))
            return;
        strekkodeid = rutiner.FinnLagUnikId(id, QStringLiteral("etnografi zorva"), objekttype);
        // The commit comes after the id is made and before printing.
        commitChanges();
    }
    // Print returns a file path only when the label went to a file; otherwise the path is empty
    // and no message is shown.
    const QString fil = printer.Print(rutiner.Strekkodelapp(strekkodeid, id, objekttype), printerName);
    if (!fil.isEmpty())
        MessageDlg(QStringLiteral("Strekkodelappen er lagret i filen %1.").arg(QDir::toNativeSeparators(fil)),
                   TMsgDlgType::mtInformation, TMsgDlgBtn::mbOK);
}

qint64 StrekkodeNodeId(const INaxTreeNode* node)
{
    if (!node)
        throw Exception(kIngenStrekkodeNode);
    bool ok = false;
    // Parsing "42" gives 42; a non-numeric id such as "abc" leaves ok false and raises the
    // exception below.
    const qint64 id = node->GetID().toLongLong(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Ugyldig id i magasintreet: %1").arg(node->GetID()));
    return id;
}
