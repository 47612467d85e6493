/*
 * Describes each event group of a museum object by one constant row. The row holds the
 * controller's class name, its copy, link and find routines in the object package, the server name
 * of the find routine, and the object's column that points at the current event. Two generic
 * controllers, DataAwareHID and Egenskap, do their group work through the row's member pointers. A
 * macro stamps out one constructor per named group controller and hands each its row.
 * NyHendelseKopierGammel binds the row's copy and link to the controller's package and passes them
 * to the base's CopyAndLink. Egenskap controllers also find the current event id, either by
 * calling the find routine or by a select that calls it on the server.
 */
#include "NAXE_GjenstandKontrollere.h"

#include "NAXE_GjenstandPackage.h"
#include "NaxException.h"
#include "OracleDataSet.h"

// Member pointers let one controller class call a different package routine per group without a
// switch.
struct TNaxEtnoGjenstandGruppe {
    const char* className;
    QVariant (TGjenstand_Package_Auto::*copy)(const QVariant&, const QVariant&);
    void (TGjenstand_Package_Auto::*link)(const QVariant&, const QVariant&, const QVariant&, const QVariant&);
    // Only Egenskap controllers read find and findName.
    QVariant (TGjenstand_Package_Auto::*find)(const QVariant&); // none for a DataAwareHID group
    // The server's name of find, for a select that calls it beside the other groups' selects.
    const char* findName;
    // The column of the object row that points at the group's current event.
    const char* pointer;
};

namespace {

using P = TGjenstand_Package_Auto;

// A group's find routine, as a member to call and as the name a select calls it by.
#define FINDER(group) &P::group##_GJELDENDEHID, #group "_GJELDENDEHID"

// One row per group, in the object editor's order.
const TNaxEtnoGjenstandGruppe kFaktiskBruk{"TNaxEtnoHendelsesKontroller_Faktisk_Bruk", &P::FAKTISK_BRUK_NYKOPIERGAMMEL, &P::FAKTISK_BRUK_KNYTTTILGJENSTAND, nullptr, nullptr, "faktisk_bruk_hid"};
// Each className is what ClassName reports and names the controller class stamped out below for
// that row.
const TNaxEtnoGjenstandGruppe kTypiskBruk{"TNaxEtnoHendelsesKontroller_Typisk_Bruk", &P::TYPISK_BRUK_NYKOPIERGAMMEL, &P::TYPISK_BRUK_KNYTTTILGJENSTAND, nullptr, nullptr, "typisk_bruk_hid"};
const TNaxEtnoGjenstandGruppe kMaal{"TNaxEtnoHendelsesKontroller_Maal", &P::MAAL_NYKOPIERGAMMEL, &P::MAAL_KNYTTTILGJENSTAND, nullptr, nullptr, "maal_hid"};
const TNaxEtnoGjenstandGruppe kGjenstandsbeskrivelse{"TNaxEtnoHendelsesKontroller_Gjenstandsbeskrivelse", &P::GJBESKR_NYKOPIERGAMMEL, &P::GJBESKR_KNYTTTILGJENSTAND, nullptr, nullptr, "gjenstandsbeskrivelse_hid"};
const TNaxEtnoGjenstandGruppe kProduksjon{"TNaxEtnoHendelsesKontroller_Produksjon", &P::PRODUKSJON_NYKOPIERGAMMEL, &P::PRODUKSJON_KNYTTTILGJENSTAND, nullptr, nullptr, "produksjon_hid"};
// FINDER fills both find fields: FINDER(GJTYPE) gives &P::GJTYPE_GJELDENDEHID and
// "GJTYPE_GJELDENDEHID". The Egenskap rows use the NYEKOPIERGAMLE routines; the DataAwareHID rows
// above use NYKOPIERGAMMEL.
const TNaxEtnoGjenstandGruppe kGjenstandEmisk{"TNaxEtnoHendelsesKontroller_GjenstandEmisk", &P::GJEMISK_NYEKOPIERGAMLE, &P::GJEMISK_KNYTTTILGJENSTAND, FINDER(GJEMISK), "gjemisk_hid"};
const TNaxEtnoGjenstandGruppe kMaterialeEmisk{"TNaxEtnoHendelsesKontroller_MaterialeEmisk", &P::MATREMISK_NYEKOPIERGAMLE, &P::MATREMISK_KNYTTTILGJENSTAND, FINDER(MATREMISK), "matremisk_hid"};
const TNaxEtnoGjenstandGruppe kGjenstandstype{"TNaxEtnoHendelsesKontroller_Gjenstandstype", &P::GJTYPE_NYEKOPIERGAMLE, &P::GJTYPE_KNYTTTILGJENSTAND, FINDER(GJTYPE), "gjtype_hid"};
const TNaxEtnoGjenstandGruppe kGjenstandsterm{"TNaxEtnoHendelsesKontroller_Gjenstandsterm", &P::GJTERM_NYEKOPIERGAMLE, &P::GJTERM_KNYTTTILGJENSTAND, FINDER(GJTERM), "gjterm_hid"};
const TNaxEtnoGjenstandGruppe kOCM{"TNaxEtnoHendelsesKontroller_OCM", &P::OCM_NYEKOPIERGAMLE, &P::OCM_KNYTTTILGJENSTAND, FINDER(OCM), "ocm_hid"};
const TNaxEtnoGjenstandGruppe kEpokestil{"TNaxEtnoHendelsesKontroller_Epokestil", &P::EPOKESTIL_NYEKOPIERGAMLE, &P::EPOKESTIL_KNYTTTILGJENSTAND, FINDER(EPOKESTIL), "epokestil_hid"};
const TNaxEtnoGjenstandGruppe kMateriale{"TNaxEtnoHendelsesKontroller_Materiale", &P::MATERIALE_NYEKOPIERGAMLE, &P::MATERIALE_KNYTTTILGJENSTAND, FINDER(MATERIALE), "materiale_hid"};
const TNaxEtnoGjenstandGruppe kInnskripsjon{"TNaxEtnoHendelsesKontroller_Innskripsjon", &P::INNSKRIPSJON_NYEKOPIERGAMLE, &P::INNSKRIPSJON_KNYTTTILGJENSTAND, FINDER(INNSKRIPSJON), "innskripsjon_hid"};
const TNaxEtnoGjenstandGruppe kReligion{"TNaxEtnoHendelsesKontroller_Religion", &P::RELIGION_NYEKOPIERGAMLE, &P::RELIGION_KNYTTTILGJENSTAND, FINDER(RELIGION), "religion_hid"};
const TNaxEtnoGjenstandGruppe kSpraak{"TNaxEtnoHendelsesKontroller_Spraak", &P::SPRAAK_NYEKOPIERGAMLE, &P::SPRAAK_KNYTTTILGJENSTAND, FINDER(SPRAAK), "spraak_hid"};
const TNaxEtnoGjenstandGruppe kVariant{"TNaxEtnoHendelsesKontroller_Variant", &P::VARIANT_NYEKOPIERGAMLE, &P::VARIANT_KNYTTTILGJENSTAND, FINDER(VARIANT), "variant_hid"};

#undef FINDER

// The row is captured by reference, so it must outlive the returned function.
TNaxEtnoHendelsesKontroller::TCopy GroupCopy(TGjenstand_Package_Auto* pakke, const TNaxEtnoGjenstandGruppe& gruppe)
{
    // Calls the row's copy routine on the package with the old event id and the second value
    // unchanged.
    return [pakke, &gruppe](const QVariant& old, const QVariant& add) { return (pakke->*gruppe.copy)(old, add); };
}

TNaxEtnoHendelsesKontroller::TLink GroupLink(TGjenstand_Package_Auto* pakke, const TNaxEtnoGjenstandGruppe& gruppe)
{
    // The four values reach the row's link routine in the order given.
    return [pakke, &gruppe](const QVariant& o, const QVariant& p, const QVariant& n, const QVariant& c) {
        (pakke->*gruppe.link)(o, p, n, c);
    };
}

} // namespace

TNaxEtnoGjenstandGruppeKontroller_DataAwareHID::TNaxEtnoGjenstandGruppeKontroller_DataAwareHID(
    const TNaxEtnoGjenstandGruppe& gruppe, TNaxEtnoHendelser_DBKobling* kobling, const QList<TOracleDataSet*>& datasets,
    QAction* nyAction, QCheckBox* avsluttBox, const QString& groupName)
    : TNaxEtnoHendelsesKontroller_DataAwareHID(kobling, datasets, nyAction, avsluttBox, groupName)
    , m_gruppe(gruppe)
{
}

double TNaxEtnoGjenstandGruppeKontroller_DataAwareHID::NyHendelseKopierGammel(const QVariant& oldHID)
{
    // A new package pointer is fetched for each routine, and the number CopyAndLink gives is
    // returned unchanged.
    return CopyAndLink(oldHID, GroupCopy(GetGjenstandPackageAuto(), m_gruppe), GroupLink(GetGjenstandPackageAuto(), m_gruppe));
}

QString TNaxEtnoGjenstandGruppeKontroller_DataAwareHID::PointerColumn() const
{
    // The DataAwareHID rows give columns such as "maal_hid".
    return QString::fromLatin1(m_gruppe.pointer);
}

QString TNaxEtnoGjenstandGruppeKontroller_DataAwareHID::ClassName() const
{
    return QString::fromLatin1(m_gruppe.className);
}

TNaxEtnoGjenstandGruppeKontroller_Egenskap::TNaxEtnoGjenstandGruppeKontroller_Egenskap(
    const TNaxEtnoGjenstandGruppe& gruppe, TNaxEtnoHendelser_DBKobling* kobling, const QList<TOracleDataSet*>& datasets,
    QAction* nyAction, QCheckBox* avsluttBox, const QString& groupName)
    : TNaxEtnoHendelsesKontroller_Egenskap(kobling, datasets, nyAction, avsluttBox, groupName)
    , m_gruppe(gruppe)
{
}

double TNaxEtnoGjenstandGruppeKontroller_Egenskap::NyHendelseKopierGammel(const QVariant& oldHID)
{
    return CopyAndLink(oldHID, GroupCopy(GetGjenstandPackageAuto(), m_gruppe), GroupLink(GetGjenstandPackageAuto(), m_gruppe));
}

double TNaxEtnoGjenstandGruppeKontroller_Egenskap::InternalFindHID(int gjenstandID)
{
    // Only Egenskap rows, each with a find routine, reach this class through the constructors
    // below.
    const QVariant hid = (GetGjenstandPackageAuto()->*m_gruppe.find)(gjenstandID);
    // A null id raises an error with the group's class name, so the caller never gets 0 for a
    // missing event.
    if (hid.isNull())
        throw Exception(QStringLiteral("Kan ikke gjøre Null om til et tall (gjeldende HID i %1).").arg(ClassName()));
    return hid.toDouble();
}

QString TNaxEtnoGjenstandGruppeKontroller_Egenskap::CurrentHIDSelect() const
{
    // For the Gjenstandstype row this gives "select
    // gjenstand_package_auto.GJTYPE_GJELDENDEHID(:gjenstandid) as hid from dual", which binds the
    // object id as :gjenstandid.
    return QStringLiteral("select gjenstand_package_auto.%1(:gjenstandid) as hid from dual").arg(QLatin1String(m_gruppe.findName));
}

QString TNaxEtnoGjenstandGruppeKontroller_Egenskap::PointerColumn() const
{
    return QString::fromLatin1(m_gruppe.pointer);
}

QString TNaxEtnoGjenstandGruppeKontroller_Egenskap::ClassName() const
{
    return QString::fromLatin1(m_gruppe.className);
}

// For (TNaxEtnoHendelsesKontroller_Maal, DataAwareHID, kMaal) this defines a Maal constructor that
// forwards its arguments to TNaxEtnoGjenstandGruppeKontroller_DataAwareHID with the kMaal row
// first.
#define NAX_GJENSTAND_GRUPPE_KONTROLLER(NAME, FAMILY, ROW)                                                          \
    NAME::NAME(TNaxEtnoHendelser_DBKobling* kobling, const QList<TOracleDataSet*>& datasets, QAction* nyAction,       \
               QCheckBox* avsluttBox, const QString& groupName)                                                       \
        : TNaxEtnoGjenstandGruppeKontroller_##FAMILY(ROW, kobling, datasets, nyAction, avsluttBox, groupName)         \
    {                                                                                                                 \
    }

// Five groups use DataAwareHID and the eleven after them use Egenskap. The family named here must
// match the row, since an Egenskap controller calls the row's find routine.
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Faktisk_Bruk, DataAwareHID, kFaktiskBruk)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Typisk_Bruk, DataAwareHID, kTypiskBruk)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Maal, DataAwareHID, kMaal)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Gjenstandsbeskrivelse, DataAwareHID, kGjenstandsbeskrivelse)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Produksjon, DataAwareHID, kProduksjon)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_GjenstandEmisk, Egenskap, kGjenstandEmisk)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_MaterialeEmisk, Egenskap, kMaterialeEmisk)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Gjenstandstype, Egenskap, kGjenstandstype)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Gjenstandsterm, Egenskap, kGjenstandsterm)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_OCM, Egenskap, kOCM)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Epokestil, Egenskap, kEpokestil)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Materiale, Egenskap, kMateriale)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Innskripsjon, Egenskap, kInnskripsjon)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Religion, Egenskap, kReligion)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Spraak, Egenskap, kSpraak)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Variant, Egenskap, kVariant)

#undef NAX_GJENSTAND_GRUPPE_KONTROLLER
