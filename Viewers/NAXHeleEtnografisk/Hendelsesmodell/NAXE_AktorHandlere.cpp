/*
 * Applies the rows of a viewer's actor datasets as links of actor, role and event in
 * hendelse_aktor_rolle. Each handler class is a TAktor bound to one constant TNaxAktorlenke that
 * fixes its role, where its HID comes from, person or organisation, whether address and phone are
 * sent, and its look-up. ApplyRecord refuses an update that only touches register fields, gathers
 * actor id, role, address, phone and HID, calls the BeforeApply hook and then ApplyActor.
 * ApplyActor calls TLaghendelser and marks the row handled. TMagasinforvalter uses the hook to
 * note in the shared IHendInfo whether the row replaced a storage manager.
 */
#include "NAXE_AktorHandlere.h"

#include "NAXE_HendInfo.h"
#include "NAXE_LagreArgs.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_Lagrekonstanter.h"
#include "NAXE_Oppslag.h"
#include "NaxException.h"
#include "OracleDataSet.h"

using namespace NaxLagre;

namespace {

// Role, event, person or organisation, address, empty HID without the event, look-up.
const TNaxAktorlenke kMottaker{kRolleMottaker, &IHendInfo::GetInnkomstHID, true, false, false, TNaxOppslag::Mottaker};
// The only kind with SendsAddress set, so only its rows carry adresse and telefon.
const TNaxAktorlenke kLeverte{kRolleLevertAv, &IHendInfo::GetInnkomstHID, true, true, false, std::nullopt};
const TNaxAktorlenke kMagasinforvalter{kRolleMagasinforvalter, &IHendInfo::GetAksesjonsnrHID, true, false, false,
                                       TNaxOppslag::Magasinforvalter};
// The only kind with EmptyHidWithoutEvent set: a "-1" treatment HID is sent as an empty HID.
const TNaxAktorlenke kKonservator{kRolleKonservator, &IHendInfo::GetBehandlingHID, true, false, true,
                                  TNaxOppslag::Konservator};
// Shares role and event with kDepfraPerson but links organisations and has a look-up; the person
// kind has none.
const TNaxAktorlenke kDepfraOrg{kRolleDeponertFra, &IHendInfo::GetInnkomstHID, false, false, false,
                                TNaxOppslag::DepfraOrg};
const TNaxAktorlenke kDepfraPerson{kRolleDeponertFra, &IHendInfo::GetInnkomstHID, true, false, false, std::nullopt};
const TNaxAktorlenke kSamlingsans{kRolleSamlingsansvarlig, &IHendInfo::GetTotalvurderingHID, true, false, false,
                                  TNaxOppslag::Samlingsans};
const TNaxAktorlenke kTilstandsaktor{kRolleTilstandsaktor, &IHendInfo::GetTilstandskommentarHID, true, false, false,
                                     TNaxOppslag::Tilstandsaktor};
const TNaxAktorlenke kObservasjonssaktor{kRolleObservator, &IHendInfo::GetObservasjonHID, true, false, false,
                                         TNaxOppslag::Observasjonssaktor};
// Role 0 and no HID getter: both kinds read role and event from each record, so one dataset can
// hold links to several events and roles.
const TNaxAktorlenke kHendelsepersonsaktor{0, nullptr, true, false, false, TNaxOppslag::Hendelsepersonsaktor};
const TNaxAktorlenke kHendelseorgsaktor{0, nullptr, false, false, false, TNaxOppslag::Hendelseorgsaktor};

// Hid() compares the getter's result with this text for kinds with EmptyHidWithoutEvent.
const QString kIngenHendelse = QStringLiteral("-1");
const QString kAktorid = QStringLiteral("aktorid");
const QString kRolleid = QStringLiteral("rolleid");
const QString kHid = QStringLiteral("hid");

bool Changed(TOracleDataSet& record, const QString& name)
{
    // A dataset without the field counts as unchanged; otherwise current and old values are
    // compared as QVariants.
    const TOracleField* field = record.FindField(name);
    return field && field->Value() != field->OldValue();
}

} // namespace

TAktor::TAktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
               const TNaxAktorlenke& kind, std::unique_ptr<TLaghendelser> laghendelser)
    : TLagreAlt(std::move(services), std::move(hendInfo), std::move(laghendelser))
    , m_kind(kind)
    , m_roleId(kind.RoleId)
    , m_actorType(QString::fromLatin1(kind.Person ? kPerson : kOrganisasjon))
{
}

QString TAktor::Hid(TOracleDataSet& record) const
{
    // Kinds without a getter take the event from the record's hid field.
    if (!m_kind.GetHid)
        return FieldText(record, kHid);
    const QString hid = (HendInfo().*m_kind.GetHid)();
    // Worked example: TKonservator with GetBehandlingHID returning "-1" gives an empty QString;
    // every other kind passes "-1" on as it is.
    return m_kind.EmptyHidWithoutEvent && hid == kIngenHendelse ? QString() : hid;
}

int TAktor::RoleId(TOracleDataSet& record) const
{
    // A fixed role wins; for role 0 the record's rolleid is parsed by WholeNumber, with "Rollen"
    // as the value's name.
    return m_kind.RoleId ? m_kind.RoleId : int(WholeNumber(FieldText(record, kRolleid), QStringLiteral("Rollen")));
}

void TAktor::ApplyRecord(INaxApplyRecordsArgs& args)
{
    TOracleDataSet& record = *args.GetDataset();
    const QChar action = args.GetAction();
    // The same link with another name, address or phone: the row shows the register's
    // values, which a link row cannot change.
    if (action == u'U' && !Changed(record, kAktorid) && (m_kind.RoleId || !Changed(record, kRolleid))
        && (m_kind.GetHid || !Changed(record, kHid))
        && (Changed(record, QStringLiteral("navn")) || Changed(record, QStringLiteral("orgnavn"))
            || Changed(record, QStringLiteral("adresse")) || Changed(record, QStringLiteral("telefon"))))
        throw Exception(QStringLiteral("Navn, adresse og telefon endres i aktørregisteret, ikke her."));
    // The refusal above applies only when the link keys stay the same: the actor, plus role and
    // hid where the record supplies them. An update that also changes a key goes on as a relink.
    m_actorId = FieldText(record, kAktorid);
    m_roleId = RoleId(record);
    // On delete no address or phone is carried, even for the kind that sends them.
    const bool sendsAddress = m_kind.SendsAddress && action != u'D';
    m_address = sendsAddress ? FieldText(record, QStringLiteral("adresse")) : QString();
    m_phone = sendsAddress ? FieldText(record, QStringLiteral("telefon")) : QString();
    // The HID is read before the hook runs, so it reflects IHendInfo as it was before BeforeApply.
    const QString hid = Hid(record);
    BeforeApply(args);
    ApplyActor(args, hid, m_kind.Person);
}

void TAktor::BeforeApply(INaxApplyRecordsArgs&)
{
}

void TAktor::ApplyActor(INaxApplyRecordsArgs& args, const QString& hid, bool person)
{
    TOracleDataSet& record = *args.GetDataset();
    // Any action other than I, U or D leaves the row unhandled.
    switch (args.GetAction().unicode()) {
    case 'I':
        if (person) {
            m_name = FieldText(record, QStringLiteral("navn"));
            // The record's aktorid is passed as it stands; the returned id replaces m_actorId and
            // is used to find the new link.
            m_actorId = Laghendelser().NYPERSON(m_name, m_address, m_phone, m_actorId, m_roleId, hid).toString();
        } else {
            m_name = FieldText(record, QStringLiteral("orgnavn"));
            m_actorId = Laghendelser().NYORGANISASJON(m_name, m_actorId, m_roleId, hid).toString();
        }
        args.SetHandled(true);
        // The new link's rowid is found by actor, event and role and handed back to the dataset;
        // an empty HID binds as 0, since QString().toLongLong() is 0.
        args.SetRowId(SelectText(QStringLiteral("select rowid from hendelse_aktor_rolle where aktorid = :aktorid "
                                              "and hid = :hid and rolleid = :rolleid"),
                               {{kAktorid, m_actorId.toLongLong()}, {kHid, hid.toLongLong()}, {kRolleid, m_roleId}}));
        break;
    case 'U': {
        // A row of the event viewer may have had another role or event: its old link goes.
        const QString oldHid = m_kind.GetHid ? hid : OldFieldText(record, kHid);
        // For fixed-role kinds the old role is the fixed one; otherwise it is the old value of the
        // rolleid field.
        const QVariant oldRole = m_kind.RoleId ? QVariant(m_roleId) : record.FieldByName(kRolleid)->OldValue();
        // The old link is removed first, then the new one is made from the current record's
        // values.
        Laghendelser().FJERNAKTORFRAHENDELSE(oldHid, OldFieldText(record, kAktorid), oldRole);
        Laghendelser().LEGGTILHIDROLLEAKTOR(hid, m_roleId, m_actorId);
        args.SetHandled(true);
        break;
    }
    case 'D':
        // Delete uses the record's current aktorid, role and HID, not their old values.
        Laghendelser().FJERNAKTORFRAHENDELSE(hid, m_actorId, m_roleId);
        args.SetHandled(true);
        break;
    }
}

void TAktor::ButtonClick(INaxPostArgs& args)
{
    // kLeverte and kDepfraPerson have no look-up, so their button does nothing.
    if (m_kind.Lookup)
        ShowSearchBox(args, *m_kind.Lookup);
}

void TAktor::QueryRequest(QString& searchText, QString& sql)
{
    // Without a look-up sql is left as the caller passed it.
    if (m_kind.Lookup)
        sql = NaxOppslagSQL(*m_kind.Lookup, searchText, QString());
}

void TAktor::CustomButtonClick(TNaxSearchDialog* sender, TNaxSearchDialogCustomButton*, TNaxSearchDialogAction& action)
{
    NAX_ASSERT(sender);
    // The new actor is registered as person or organisation according to m_actorType, which is
    // fixed at construction.
    AddNewActor(m_actorType, *sender, action);
}

// Each subclass only binds its constant kind to TAktor.
Tmottaker::Tmottaker(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                    std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kMottaker, std::move(laghendelser))
{
}

Tleverte::Tleverte(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                  std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kLeverte, std::move(laghendelser))
{
}

TKonservator::TKonservator(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                          std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kKonservator, std::move(laghendelser))
{
}

TDepfraOrg::TDepfraOrg(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                      std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kDepfraOrg, std::move(laghendelser))
{
}

TDepfraPerson::TDepfraPerson(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                            std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kDepfraPerson, std::move(laghendelser))
{
}

TSamlingsans::TSamlingsans(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                          std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kSamlingsans, std::move(laghendelser))
{
}

TTilstandsaktor::TTilstandsaktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                                std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kTilstandsaktor, std::move(laghendelser))
{
}

TObservasjonssaktor::TObservasjonssaktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                                        std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kObservasjonssaktor, std::move(laghendelser))
{
}

// Event-viewer kinds: role and event come from each row, with no look-up default.
THendelsepersonsaktor::THendelsepersonsaktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                                            std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kHendelsepersonsaktor, std::move(laghendelser))
{
}

THendelseorgsaktor::THendelseorgsaktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                                      std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kHendelseorgsaktor, std::move(laghendelser))
{
}

TMagasinforvalter::TMagasinforvalter(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                                     std::unique_ptr<TLaghendelser> laghendelser)
    : TAktor(std::move(services), std::move(hendInfo), kMagasinforvalter, std::move(laghendelser))
{
}

void TMagasinforvalter::BeforeApply(INaxApplyRecordsArgs& args)
{
    // An update notes that the storage manager was replaced and which actor it was before; an
    // insert clears the flag; a delete leaves IHendInfo unchanged.
    if (args.GetAction() == u'U') {
        HendInfo().SetMagasinforvalterEndret(true);
        // OldFieldText gives the aktorid as it was before the edit.
        HendInfo().SetGammelMagasinforvalter(OldFieldText(*args.GetDataset(), QStringLiteral("aktorid")));
    } else if (args.GetAction() == u'I') {
        HendInfo().SetMagasinforvalterEndret(false);
    }
}
