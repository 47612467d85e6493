/*
 * Holds the two start-up lists of the program. The first is the viewer packages compiled in, each
 * handed to NaxLinkPackage under the file name it is listed by. The second is the framework
 * services installed once at start. NaxLinkPackage asserts that the viewer-definitions state
 * exists, so NaxLinkViewerPackages may run only after InitializeViewerDefinitions.
 */
#include "NAXP_StaticLinkPackages.h"

#include "F_ObjektRedigering.h"
#include "F_ReferanseTabellRedigering.h"
#include "NAXF_UViewerDefinitions.h"
#include "NAX_DBListView.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_Reports_Imp.h"
#include "NAX_Treeview.h"
#include "OracleQuestionFilter.h"
#include "NAXP_InitEtnoGjenstandPackage.h"
#include "NAXP_InitEtnoMottakPackage.h"
#include "NAXP_InitNAXEtnoObjektPackage.h"
#include "NAXP_InitNAXEtnografisk.h"
#include "NAXP_InitNAXHeleEtnografisk.h"
#include "NAXP_InitNAXMagasinPackage.h"
#include "NAXP_InitNAXTranslationPackage.h"
#include "NAXV_SystemSakInit.h"
#include "U_BibliografiInit.h"
#include "U_ViewFellesInit.h"

// These names are the keys that connections look packages up by: FindPackage compares them
// exactly, case included, with pakke_id from app__tabell_viewer.
void NaxLinkViewerPackages()
{
    NaxLinkPackage(U_ViewFellesInit::PackageInit(), QStringLiteral("NAXFellesViewer.bpl"));
    NaxLinkPackage(U_BibliografiInit::PackageInit(), QStringLiteral("NAXBibliografi.bpl"));
    NaxLinkPackage(NAXP_InitNAXTranslationPackage::PackageInit(), QStringLiteral("NAXTranslationPackage.bpl"));
    NaxLinkPackage(NAXV_SystemSakInit::PackageInit(), QStringLiteral("NAXSystemSakPackage.bpl"));
    NaxLinkPackage(NAXP_InitNAXHeleEtnografisk::PackageInit(), QStringLiteral("NAXHeleEtnografisk.bpl"));
    NaxLinkPackage(NAXP_InitNAXEtnoObjektPackage::PackageInit(), QStringLiteral("NAXEtnoObjektPackage.bpl"));
    NaxLinkPackage(NAXP_InitEtnoMottakPackage::PackageInit(), QStringLiteral("EtnoMottakPackage.bpl"));
    NaxLinkPackage(NAXP_InitEtnoGjenstandPackage::PackageInit(), QStringLiteral("EtnoGjenstandPackage.bpl"));
    // One link for the storage-revision package and the storage package it needs.
    NaxLinkPackage(NAXP_InitNAXEtnografisk::PackageInit(), QStringLiteral("NAXEtnografisk.bpl"));
    NaxLinkPackage(NAXP_InitNAXMagasinPackage::PackageInit(), QStringLiteral("NAXMagasinPackage.bpl"));
}

void NaxInstallFrameworkServices()
{
    OracleInstallQuestionFilter();
    NaxInstallGraphicSymbols();
    NaxInstallOperations();
    NaxInstallReports();
    // The object trees of the storage-revision and event viewers are read from the metadata.
    NaxInstallTreeViews();
    NaxRegisterSearchWindow();
    NaxRegisterReferenceTableEditor();
    NaxRegisterDBListViewForm();
}
