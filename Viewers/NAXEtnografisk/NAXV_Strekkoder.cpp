#include "NAXE_Bokser.h"
#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_Magasinsted.h"
#include "NAXE_Strekkode.h"
#include "NAXV_Etnografisk.h"
#include "NAX_Basis.h"
#include "NAX_DBListDialogs.h"
#include "NAX_DBSelection.h"
#include "NAX_DBServices.h"
#include "NAX_MetaController.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjects.h"
#include "NAX_Treeview.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleSession.h"

// Labels, boxes and the list the merged objects are saved to.

void TNAXEtnografisk::PrintLabel(const QVariant& id)
{
    NAX_ASSERT(m_gyldigrevitapakke);
    TNaxStrekkodeRutiner<TGyldigrevitapakke> rutiner(*m_gyldigrevitapakke);
    SkrivStrekkode(rutiner, id, [this] { CommitChanges(); }, [this] { return HasUnsavedChanges(); }, m_printer,
                   TNaxDataMaxPrinter::ConfiguredPrinter());
}

void TNAXEtnografisk::PrintObjectLabel()
{
    if (!m_editRight || !Dset_mnr->Active() || Dset_mnr->IsEmpty())
        return;
    PrintLabel(Dset_mnr->FieldByName(QStringLiteral("GJENSTANDID"))->Value());
}

// Whatever node is selected: the server's object type of its id decides the label.
void TNAXEtnografisk::PrintPlaceLabel()
{
    if (!m_editRight)
        return;
    NAX_ASSERT(m_tree);
    const INaxTreeNodePtr node = m_tree->GetSelectedNode();
    if (!node)
        throw Exception(kIngenStrekkodeNode);
    bool ok = false;
    const qint64 id = node->GetID().toLongLong(&ok);
    if (!ok)
        throw Exception(QStringLiteral("Ugyldig id i magasintreet: %1").arg(node->GetID()));
    PrintLabel(id);
}

void TNAXEtnografisk::CreateBoxes()
{
    if (!m_editRight)
        return;
    const auto services = std::dynamic_pointer_cast<INaxOracleDOADBServices>(GetDBServices());
    NAX_ASSERT(services);
    OpprettBokser(this, services, [this] { CommitChanges(); }, [this](qint64 place) {
        if (m_tree)
            LesMagasinStedPaaNytt(*m_tree, *m_gyldigrevitapakke, place);
    });
}

// The objects a merge made go to a pick list of the table, chosen or named in the list save
// dialog, which starts in the user's navigator directory, and that list opens in a search
// window. The merge is committed already: cancelling here leaves the objects made but in no
// list.
void TNAXEtnografisk::SaveToList(const QStringList& ids)
{
    auto* metaController = qobject_cast<TNAX_DOAMetaController*>(GetMetaController());
    NAX_ASSERT(metaController && metaController->GetSession());
    TOracleSession* session = metaController->GetSession();
    TNaxDBListSaveDialog dialog;
    dialog.SetSession(session);
    dialog.SetMetaController(metaController);
    dialog.SetTableId(GetTable().GetTableID());
    dialog.SetAppendAllowed(true);
    dialog.SetTitle(QStringLiteral("Lagre nyopprettede objekter til liste"));
    if (const int navigator = NaxDBNavigatorDirectoryId(session); navigator > 0)
        dialog.SetStartDirId(navigator);
    const bool saved = dialog.ExecuteAndSave([&](const std::shared_ptr<INaxDBList>& list) {
        if (!list)
            throw Exception(QStringLiteral("Internt problem, fant ikke INaxDBList"));
        QStringList added;
        list->AddObjects(GetTable().GetTableID(), ids, added);
        session->Commit();
    });
    if (!saved)
        return;
    const auto browser = RegisteredStandardBrowseImplementation();
    NAX_ASSERT(browser);
    browser->BrowseList(metaController, dialog.GetList());
}
