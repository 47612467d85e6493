/*
 * Keeps one fixed description per look-up kind in a static table indexed by the enum value, and
 * builds each kind's search select from the typed text. NaxOppslagsboks returns a reference into
 * that table, so a caller may keep it. The three place kinds are the ones NaxOppslagErSted picks
 * out and the only ones whose select adds a place-type filter.
 */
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
const QString kOrganisasjonCaption = QStringLiteral("Organisasjon");
const QString kSted = QStringLiteral("Sted");
// Persons of the same name are told apart by their address.
const QList<TNaxSearchDialogHeader> kAdresse{{QStringLiteral("adresse"), QStringLiteral("Adresse")}};

// Every person kind allows a new entry, shows the address column and presets the actor type
// person.
TNaxOppslagsboks Person(const QString& caption)
{
    return {kNavn, kAktorid, caption, true, kPerson, kNavn, kAdresse};
}

// Both organisation kinds share one caption and preset the type organisasjon, the type for which
// the new-actor dialog asks only the name.
TNaxOppslagsboks Organisasjon()
{
    return {kOrgnavn, kAktorid, kOrganisasjonCaption, true, kOrganisasjon, kOrganisasjonCaption, {}};
}

// Sted(false, {}) is the plain place kind, with no new entry and no preset type; the move and loan
// kinds allow a new place of their own type.
TNaxOppslagsboks Sted(bool allowNew, const QString& placeType)
{
    return {kStedtekst, kStedid, kSted, allowNew, placeType, kSted, {}};
}

// In the order of TNaxOppslag.
const std::array<TNaxOppslagsboks, 14> kBokser{{
    Person(QStringLiteral("Mottaker")),
    Person(QStringLiteral("Magasinforvalter/reg. av")),
    Person(QStringLiteral("Konservator")),
    Person(QStringLiteral("Samlingsansvarlig")),
    Person(QStringLiteral("Aktør")),
    Person(QStringLiteral("Hvem som observerte")),
    Person(QStringLiteral("Aktør")),
    Organisasjon(),
    Organisasjon(),
    {QStringLiteral("Behandling"), QStringLiteral("behandlingid"), QStringLiteral("Behandling"), false, {},
     QStringLiteral("Behandling"), {}},
    {QStringLiteral("Tilstandsbeskrivelse"), QStringLiteral("tilstandsbeskrID"), QStringLiteral("Tilstandsbeskrivelse"),
     false, {}, QStringLiteral("Tilstandsbeskrivelse"), {}},
    Sted(false, {}),
    Sted(true, QStringLiteral("flyttested")),
    Sted(true, QStringLiteral("utlaansted")),
}};

} // namespace

const TNaxOppslagsboks& NaxOppslagsboks(TNaxOppslag kind)
{
    // The index is the enum's underlying value, so kBokser must keep the enumerators' order and
    // count: with 14 of each, Mottaker is 0 and UtlaanTilSted is 13.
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
    // The text is quoted once and used in whichever select the kind chooses.
    const QString text = NaxTextLiteral(searchText);
    switch (kind) {
    // The two organisation kinds give the same select, apart from the spacing before the comma.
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
        // The place type goes into in(...) as one quoted literal, so only places of exactly that
        // type are found.
        return QStringLiteral("select stedtekst,stedid from sted where stedtekst like ") + text
            + QStringLiteral(" and stedstype in(") + NaxTextLiteral(placeType) + QStringLiteral(") order by stedtekst");
    default:
        // Every person kind falls to the default; its three columns, name, address and id, match
        // the address column that the person boxes show.
        return QStringLiteral("select navn,adresse,aktorid from person where navn like ") + text
            + QStringLiteral(" order by navn");
    }
}
