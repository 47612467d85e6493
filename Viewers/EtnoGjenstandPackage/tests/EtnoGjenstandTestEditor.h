/*
 * Stands in for the object editor over a real session, giving the wiring its datasets, package
 * clients and pages. The constructor binds the three package clients to the session, builds a
 * read-only header dataset and the object dataset as its detail on gjenstandid, then takes the
 * editing role when the user has it. The caller sets the header's gjenstandid variable and opens
 * it; the detail follows, and GetGjenstandID reads the id from the detail row.
 */
#pragma once

#include "EtnoGjenstandEditorAccess.h"
#include "NAXE_GjenstandPackage.h"
#include "NAXE_Laghendelser.h"
#include "NAX_DOADBServices_Imp.h"
#include "OracleDataSet.h"

#include <QWidget>
#include <memory>

// The object editor as the wiring sees it, over a real session: the object's header row
// and editable row, the package clients and the two empty pages.
class TTestEditor : public INaxEtnoGjenstandEditor {
public:
    explicit TTestEditor(TOracleSession* session)
        : services(std::make_shared<TNAXDOADBServices>(session, false))
    {
        // All three clients share the services' session, so their calls and the datasets'
        // statements run in one session.
        for (TOracleCustomPackage* client : std::initializer_list<TOracleCustomPackage*>{&laghendelser, &pakke, &auto_})
            client->SetSession(session);
        katalogisering = new QWidget(&frame);
        proveniens = new QWidget(&frame);
        oracledataset = new TOracleDataSet(&frame);
        oracledataset->SetSession(session);
        oracledataset->SetSQL("SELECT rowid,museumsnr,unr,emisk,gjenstandid FROM  gjenstand where gjenstandid=:gjenstandid");
        oracledataset->DeclareVariable("gjenstandid", otInteger);
        oracledataset->SetReadOnly(true);
        gjenstand = new TOracleDataSet(&frame);
        gjenstand->SetSession(session);
        gjenstand->SetSQL("SELECT rowid,gjenstandid, observasjoner,observasjon_Hid FROM  gjenstand where gjenstandid=:gjenstandid");
        gjenstand->DeclareVariable("gjenstandid", otInteger);
        // The detail is keyed by the header's gjenstandid, so opening the header later fills it
        // with that object's row.
        gjenstand->SetMaster(oracledataset);
        gjenstand->SetMasterFields("gjenstandid");
        gjenstand->Open();
        // As the shell does at logon: the user's editing role, where the user has it.
        if (services->SelectInteger("select case when pg_has_role(current_user, 'naxr_etnografisk_rediger', 'MEMBER') "
                                    "then 1 else 0 end from dual",
                                    0))
            services->ExecSQL("set role naxr_etnografisk_rediger", false);
        // Asked after the set role above, so the answer reflects the role just taken; a non-member
        // keeps false.
        redigeringsrett = services->HasRole("naxr_etnografisk_rediger");
    }

    std::shared_ptr<INaxOracleDOADBServices> GetOracleDBServices() override { return services; }
    TLaghendelser* GetLaghendelser() override { return &laghendelser; }
    TGjenstand_Package_Auto* GetGjenstand_Package_Auto() override { return &auto_; }
    int GetGjenstandID() override
    {
        // Yields 0 while the detail is closed or has no row, for example before the header's
        // gjenstandid is set and opened.
        return gjenstand->Active() && !gjenstand->IsEmpty() ? int(gjenstand->FieldByName("GJENSTANDID")->AsInteger()) : 0;
    }
    TOracleDataSet* GetDset_gjenstand() override { return gjenstand; }
    TOracleDataSet* GetOracledataset() override { return oracledataset; }
    bool HarRedigeringsrett() override { return redigeringsrett; }
    QWidget* GetKatalogiseringPage() override { return katalogisering; }
    QWidget* GetProveniensPage() override { return proveniens; }
    QWidget* GetEditorWidget() override { return &frame; }

    std::shared_ptr<TNAXDOADBServices> services;
    TLaghendelser laghendelser;
    TGjenstandPackage pakke;
    TGjenstand_Package_Auto auto_;
    // Parent of both pages and both datasets, which Qt deletes with it.
    QWidget frame;
    QWidget* katalogisering;
    QWidget* proveniens;
    TOracleDataSet* oracledataset;
    TOracleDataSet* gjenstand;
    bool redigeringsrett = false;
};
