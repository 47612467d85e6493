#pragma once

#include <memory>

class QWidget;
class INaxOracleDOADBServices;
class TGjenstand_Package_Auto;
class TLaghendelser;
class TOracleDataSet;

// What the wiring of the object editor's property groups (TEtnoGjenstandsViewer_Auto) uses
// of its editor. The editor implements it; the wiring holds it for the editor's life and
// never owns anything it hands out. Every dataset, pick dialog and package call of the
// groups runs on the editor's session, in the editor's transaction: nothing here commits.
class INaxEtnoGjenstandEditor {
public:
    virtual ~INaxEtnoGjenstandEditor() = default;

    // The editor's database services, on the host window's session.
    virtual std::shared_ptr<INaxOracleDOADBServices> GetOracleDBServices() = 0;
    // The editor's event-package client, on that session (the description group calls
    // UPDATEGJGJBESKR through it).
    virtual TLaghendelser* GetLaghendelser() = 0;
    // The editor's property-group package client, on that session: the value groups'
    // inserts, updates and deletes.
    virtual TGjenstand_Package_Auto* GetGjenstand_Package_Auto() = 0;
    // GJENSTANDID of the current row of Dset_gjenstand; 0 when there is none.
    virtual int GetGjenstandID() = 0;
    // The editable object row; the master of every group's main dataset.
    virtual TOracleDataSet* GetDset_gjenstand() = 0;
    // The read-only header row of the object (Oracledataset); the "Katalogisering" page
    // shows its field EMISK.
    virtual TOracleDataSet* GetOracledataset() = 0;
    // The session has the role naxr_etnografisk_rediger.
    virtual bool HarRedigeringsrett() = 0;

    // The empty pages the wiring fills with the groups' widgets: "Katalogisering" and
    // "Proveniens" (the wiring makes its sub-pages "Produksjon", "Typisk bruk",
    // "Faktisk bruk" and "Innkomst"). They belong to the editor's widget tree, so that the
    // editor's save and undo reach the groups' datasets, which live below them.
    virtual QWidget* GetKatalogiseringPage() = 0;
    virtual QWidget* GetProveniensPage() = 0;
    // The editor's frame: the owner of the pick dialog and of questions.
    virtual QWidget* GetEditorWidget() = 0;
};
