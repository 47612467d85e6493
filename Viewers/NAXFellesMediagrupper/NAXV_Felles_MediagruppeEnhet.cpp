/*
 * Registers TfraMediaGruppeEnhet_Enkel under its own class name with the package's init object
 * while static initialisers run.
 */
#include "Fra_MediaGruppeEnhet.h"
#include "NAXV_Felles_MediagrupperInit.h"

namespace {

const bool registered = NAXV_Felles_MediagrupperInit::PackageInit().RegisterViewer<TfraMediaGruppeEnhet_Enkel>(
    QStringLiteral("TfraMediaGruppeEnhet_Enkel"));

} // namespace
