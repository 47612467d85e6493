#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class INaxTreeNode;
class TNaxDataMaxPrinter;

// The four barcode routines that the storage-revision package and the event package both
// have, so that one command prints labels in the storage-revision and accession viewers.
class INaxStrekkodeRutiner {
public:
    virtual ~INaxStrekkodeRutiner() = default;
    // Whether the object or place has a barcode id, and which.
    virtual bool SjekkOmStrekkodeFinnes(const QVariant& id, QVariant& strekkodeid) = 0;
    virtual QVariant StrekkodeObjekttype(const QVariant& id) = 0;
    // The id's barcode id, made (uncommitted) when it has none.
    virtual QVariant FinnLagUnikId(const QVariant& id, const QString& samling, const QVariant& objekttype) = 0;
    virtual QString Strekkodelapp(const QVariant& strekkodeid, const QVariant& id, const QVariant& objekttype) = 0;
};

// The routines of a package client whose methods carry the server's names.
template <class TPakke>
class TNaxStrekkodeRutiner final : public INaxStrekkodeRutiner {
public:
    explicit TNaxStrekkodeRutiner(TPakke& pakke)
        : m_pakke(pakke)
    {
    }
    bool SjekkOmStrekkodeFinnes(const QVariant& id, QVariant& strekkodeid) override
    {
        return m_pakke.SJEKKOMSTREKKODEFINNES(id, strekkodeid).toBool();
    }
    QVariant StrekkodeObjekttype(const QVariant& id) override { return m_pakke.GETSTREKKODEOBJEKTTYPE(id); }
    QVariant FinnLagUnikId(const QVariant& id, const QString& samling, const QVariant& objekttype) override
    {
        return m_pakke.FINNLAGUNIKIDFOROBJEKT(id, samling, QVariant(), objekttype);
    }
    QString Strekkodelapp(const QVariant& strekkodeid, const QVariant& id, const QVariant& objekttype) override
    {
        return m_pakke.LAGSTREKKODELAPP(strekkodeid, id, objekttype).toString();
    }

private:
    TPakke& m_pakke;
};

// The storage page's label command needs a node of the storage tree.
inline const QString kIngenStrekkodeNode = QStringLiteral("Ingen boks/flyttkontainer node valgt i treet");
// The id of the storage tree's node whose label is printed; no node, or one whose id is no
// number, is refused.
qint64 StrekkodeNodeId(const INaxTreeNode* node);

// Prints the barcode label of an object, box or container (its id). When the id has a
// barcode already the user is asked whether to print it again ("No" ends the command);
// otherwise a barcode id is made and committed through commitChanges (the viewer's commit,
// with its other pending changes) before the label is printed, so that no printed label
// names an id that a later rollback would take back. When the viewer has unsaved changes
// (hasUnsavedChanges) the user is asked first whether they may be saved with it; "No" ends
// the command before the id is made, leaving the changes pending. The label is the server's,
// unchanged; server errors stop the command before anything is printed. A label written to a
// file sink is named to the user.
void SkrivStrekkode(INaxStrekkodeRutiner& rutiner, const QVariant& id, const std::function<void()>& commitChanges,
                    const std::function<bool()>& hasUnsavedChanges, const TNaxDataMaxPrinter& printer,
                    const QString& printerName);
