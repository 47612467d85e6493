#pragma once

// Registers the viewer packages compiled into the program with the application of the viewer
// definitions and adds them to the package list, in this order: NAXFellesViewer,
// NAXBibliografi, NAXTranslationPackage, NAXSystemSakPackage, NAXHeleEtnografisk,
// NAXEtnoObjektPackage, EtnoMottakPackage, EtnoGjenstandPackage, NAXEtnografisk and
// NAXMagasinPackage.
void NaxLinkViewerPackages();
