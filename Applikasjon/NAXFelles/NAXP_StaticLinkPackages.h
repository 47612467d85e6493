#pragma once

// Registers the viewer packages compiled into the program with the application of the viewer
// definitions and adds them to the package list, in this order: NAXFellesViewer,
// NAXBibliografi, NAXTranslationPackage, NAXSystemSakPackage, NAXHeleEtnografisk,
// NAXEtnoObjektPackage, EtnoMottakPackage, EtnoGjenstandPackage, NAXEtnografisk and
// NAXMagasinPackage.
void NaxLinkViewerPackages();

// What every metadata model and browse request of the program relies on, installed before
// its start-up: the question filter, graphic symbols, operations, reports, the search window
// and the reference-table editor.
void NaxInstallFrameworkServices();
