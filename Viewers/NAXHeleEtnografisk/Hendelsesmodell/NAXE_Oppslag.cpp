#include "NAXE_Oppslag.h"

#include "NAX_QueryValues.h"
#include "NaxException.h"

#include <array>

namespace {

const QString kNavn = QStringLiteral("Navn");
const QString kOrgnavn = QStringLiteral("orgnavn");
const QString kAktorid = QStringLiteral("aktorid");
const QString kStedtekst = QStringLiteral("stedtekst");
const QString kStedid = QStringLiteral("stedid");
const QString kPerson = QStringLiteral("person");
const QString kOrganisasjon = QStringLiteral("organisasjon");

// In the order of TNaxOppslag.
const std::array<TNaxOppslagsboks, 14> kBokser{{
    {kNavn, kAktorid, QStringLiteral("Mottaker"), true, kPerson},
    {kNavn, kAktorid, QStringLiteral("Magasinforvalter/reg. av"), true, kPerson},
    {kNavn, kAktorid, QStringLiteral("Konservator"), true, kPerson},
    {kNavn, kAktorid, QStringLiteral("Samlingsansvarlig"), true, kPerson},
    {kNavn, kAktorid, QStringLiteral("Aktør"), true, kPerson},
    {kNavn, kAktorid, QStringLiteral("Hvem som observerte"), true, kPerson},
    {kNavn, kAktorid, QStringLiteral("Aktør"), true, kPerson},
    {kOrgnavn, kAktorid, QStringLiteral("Organisasjon"), true, kOrganisasjon},
    {kOrgnavn, kAktorid, QStringLiteral("Organisasjon"), true, kOrganisasjon},
    {QStringLiteral("Behandling"), QStringLiteral("behandlingid"), QStringLiteral("Behandling"), false, {}},
    {QStringLiteral("Tilstandsbeskrivelse"), QStringLiteral("tilstandsbeskrID"), QStringLiteral("Tilstandsbeskrivelse"),
     false, {}},
    {kStedtekst, kStedid, QStringLiteral("Sted"), false, {}},
    {kStedtekst, kStedid, QStringLiteral("Sted"), true, QStringLiteral("flyttested")},
    {kStedtekst, kStedid, QStringLiteral("Sted"), true, QStringLiteral("utlaansted")},
}};

} // namespace

const TNaxOppslagsboks& NaxOppslagsboks(TNaxOppslag kind)
{
    const auto index = size_t(kind);
    NAX_ASSERT(index < kBokser.size());
    return kBokser[index];
}

bool NaxOppslagErSted(TNaxOppslag kind)
{
    return kind == TNaxOppslag::Sted || kind == TNaxOppslag::TilSted || kind == TNaxOppslag::UtlaanTilSted;
}

QString NaxOppslagSQL(TNaxOppslag kind, const QString& searchText, const QString& placeType)
{
    const QString text = NaxTextLiteral(searchText);
    switch (kind) {
    case TNaxOppslag::Hendelseorgsaktor:
        return QStringLiteral("select orgnavn ,aktorid from organisasjoner where orgnavn like ") + text
            + QStringLiteral(" order by orgnavn");
    case TNaxOppslag::DepfraOrg:
        return QStringLiteral("select orgnavn,aktorid from organisasjoner where orgnavn like ") + text
            + QStringLiteral(" order by orgnavn");
    case TNaxOppslag::Konservering:
        return QStringLiteral("select behandling,behandlingid from behandlinger where behandling like ") + text
            + QStringLiteral(" order by behandling");
    case TNaxOppslag::Tilstandsbeskr:
        return QStringLiteral("select tilstandsbeskrivelse,tilstandsbeskrid from tilstandsbeskrivelser "
                              "where tilstandsbeskrivelse like ")
            + text + QStringLiteral(" and skjule is null order by tilstandsbeskrivelse");
    case TNaxOppslag::Sted:
    case TNaxOppslag::TilSted:
    case TNaxOppslag::UtlaanTilSted:
        return QStringLiteral("select stedtekst,stedid from sted where stedtekst like ") + text
            + QStringLiteral(" and stedstype in(") + NaxTextLiteral(placeType) + QStringLiteral(") order by stedtekst");
    default:
        return QStringLiteral("select navn,adresse,aktorid from person where navn like ") + text
            + QStringLiteral(" order by navn");
    }
}
