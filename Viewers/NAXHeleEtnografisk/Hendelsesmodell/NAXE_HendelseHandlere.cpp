/*
 * Save handlers that write a viewer's events as the user posts rows, all sharing the viewer's
 * IHendInfo so that a HID one handler creates is seen by the others. Object-linked events (total
 * assessment, accession and museum numbers, observation) go through CreateObjectEvent before
 * anything else. It makes the event only while the holder reads "-1", then links it and writes its
 * HID into the row. The base post comes next, and last UPDATEDIVKOLONNERIHEND copies row values
 * into the event's own table. Deposit and loan instead store their new event as the holder's
 * intake HID, which TFlytting::Post then updates.
 */
#include "NAXE_HendelseHandlere.h"

#include "NAXE_HendInfo.h"
#include "NAXE_LagreArgs.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_Lagrekonstanter.h"
#include "NaxException.h"
#include "OracleDataSet.h"

#include <functional>

using namespace NaxLagre;

namespace {

// The holder's mark for an event not yet made. Any other text, empty included, counts as an
// existing event.
const QString kIngenHendelse = QStringLiteral("-1");
const QString kGjenstandensIdentify = QStringLiteral("gjenstandens_identify");
// Table whose "nummer" and "unr" columns hold the numbers of both identify events, addressed by
// the event's HID.
const QString kIdentifyassignment = QStringLiteral("identifyassignment");

// Accession number and museum number share one event type and link table and differ only in role
// and row field. Only the observation is kept out of the accession.
const TNaxObjekthendelse kTotalvurdering{&IHendInfo::GetTotalvurderingHID, &IHendInfo::SetTotalvurderingHID,
                                        QString::fromLatin1(kTypeTotalvurdering), kRolleTotalvurdering, QString(),
                                        QStringLiteral("totalvurderings_hid"), true};
const TNaxObjekthendelse kTilvekstnr{&IHendInfo::GetAksesjonsnrHID, &IHendInfo::SetAksesjonsnrHID,
                                     QString::fromLatin1(kTypeIdentify), kRolleTilvekstnr, kGjenstandensIdentify,
                                     QStringLiteral("mottaksnr_hid"), true};
const TNaxObjekthendelse kMuseumsnr{&IHendInfo::GetMuseumsnrHID, &IHendInfo::SetMuseumsnrHID,
                                    QString::fromLatin1(kTypeIdentify), kRolleMuseumsnr, kGjenstandensIdentify,
                                    QStringLiteral("museumsnr_hid"), true};
const TNaxObjekthendelse kObservasjon{&IHendInfo::GetObservasjonHID, &IHendInfo::SetObservasjonHID,
                                      QString::fromLatin1(kTypeObservasjon), kRolleObservasjon,
                                      QStringLiteral("gjenstandens_observasjon"), QStringLiteral("observasjon_hid"),
                                      false};

// The viewer's dataset while it is being edited or inserted, else null. The Post methods using it
// then do nothing at all, base post included. A missing dataset trips the assertion.
TOracleDataSet* EditedRow(INaxPostArgs& args)
{
    TOracleDataSet* row = args.GetDataset();
    NAX_ASSERT(row);
    return row->State() == dsEdit || row->State() == dsInsert ? row : nullptr;
}

// Makes the object's event when the viewer holds none ("-1"): the event (create gives its
// HID), stored in the viewer's HIDs at once, so that a failure further on leaves it there
// and a retry makes no second event; its place in the accession; the object's link; and
// the row's HID field. True when it made one.
bool CreateObjectEvent(TLaghendelser& laghendelser, IHendInfo& hendInfo, TOracleDataSet& row,
                       const TNaxObjekthendelse& event, const std::function<QString()>& create)
{
    if ((hendInfo.*event.GetHid)() != kIngenHendelse)
        return false;
    // The handler's hook makes the event and returns its HID as text. Storing it right away means
    // a later failure still leaves "-1" replaced, so a retry skips creation.
    const QString hid = create();
    (hendInfo.*event.SetHid)(hid);
    // Sub-event of the intake event named by the holder's intake HID, which must already be set.
    if (event.PartOfAccession)
        laghendelser.DELAVHENDELSE(hid, hendInfo.GetInnkomstHID());
    // Links by the holder's object id, with the event's role and link table.
    laghendelser.NYGJENSTANDTILHENDELSE(hendInfo.GetGjenstandID(), hid, event.RoleId, event.LinkTable);
    row.FieldByName(event.RowHidField)->SetAsString(hid);
    return true;
}

} // namespace

// Makes the intake event with the given HID and type name. Unlike deposit and loan, it stores no
// HID in the holder.
void Tmottak::CreateEvent(const QString& hid, const QString& eventTypeName)
{
    Laghendelser().NYINNKOMST(hid, eventTypeName);
}

// The text argument is not used; Table() supplies the table name.
TFlytting::TFlytting(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo, const QString&,
                     std::unique_ptr<TLaghendelser> laghendelser)
    : TLagreAlt(std::move(services), std::move(hendInfo), std::move(laghendelser))
{
}

// Runs after the base post. It copies the row's number column and "saksnr" into Table() under the
// same column names, for the event named by the holder's intake HID. For a loan, the row's
// "laanenr" goes to laan.laanenr. The dataset is not checked for edit state here.
void TFlytting::Post(INaxPostArgs& args)
{
    TLagreAlt::Post(args);
    TOracleDataSet& row = *args.GetDataset();
    const QString hid = HendInfo().GetInnkomstHID();
    Laghendelser().UPDATEDIVKOLONNERIHEND(NumberColumn(), hid, Table(), FieldText(row, NumberColumn()));
    Laghendelser().UPDATEDIVKOLONNERIHEND(QStringLiteral("saksnr"), hid, Table(), FieldText(row, QStringLiteral("saksnr")));
}

TDeponering::TDeponering(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                         std::unique_ptr<TLaghendelser> laghendelser)
    : TFlytting(std::move(services), std::move(hendInfo), QStringLiteral("deponering"), std::move(laghendelser))
{
}

void TDeponering::CreateEvent(const QString& hid, const QString& eventTypeName)
{
    // The new deposit's HID becomes the intake HID, which TFlytting::Post later addresses.
    HendInfo().SetInnkomstHID(Laghendelser().NY_DEPONERING(hid, eventTypeName).toString());
}

QString TDeponering::Table() const
{
    return QStringLiteral("deponering");
}

QString TDeponering::NumberColumn() const
{
    return QStringLiteral("deponeringsnr");
}

TLaan::TLaan(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
             std::unique_ptr<TLaghendelser> laghendelser)
    : TFlytting(std::move(services), std::move(hendInfo), QStringLiteral("laan"), std::move(laghendelser))
{
}

void TLaan::CreateEvent(const QString& hid, const QString& eventTypeName)
{
    HendInfo().SetInnkomstHID(Laghendelser().NYTT_LAAN(hid, eventTypeName).toString());
}

QString TLaan::Table() const
{
    return QStringLiteral("laan");
}

QString TLaan::NumberColumn() const
{
    return QStringLiteral("laanenr");
}

TGjenstandsbeskrivelse::TGjenstandsbeskrivelse(std::shared_ptr<INaxDBServices> services,
                                               std::shared_ptr<IHendInfo> hendInfo, const QString&,
                                               std::unique_ptr<TLaghendelser> laghendelser)
    : TLagreAlt(std::move(services), std::move(hendInfo), std::move(laghendelser))
{
}

TTotalvurdering::TTotalvurdering(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                                 std::unique_ptr<TLaghendelser> laghendelser)
    : TGjenstandsbeskrivelse(std::move(services), std::move(hendInfo), QStringLiteral("totalvurdering"),
                             std::move(laghendelser))
{
}

// Both arguments are ignored. The event is always made with an empty HID and the total-assessment
// type, and the result goes to the holder's total-assessment slot, where Post's hook reads it
// back.
void TTotalvurdering::CreateEvent(const QString&, const QString&)
{
    HendInfo().SetTotalvurderingHID(
        Laghendelser().NY_TOTALVURDERING(QString(), QString::fromLatin1(kTypeTotalvurdering)).toString());
}

// The "vurdering" write runs on every edited post, not only the first. A later edit to an existing
// assessment therefore updates the event too.
void TTotalvurdering::Post(INaxPostArgs& args)
{
    TOracleDataSet* row = EditedRow(args);
    if (!row)
        return;
    CreateObjectEvent(Laghendelser(), HendInfo(), *row, kTotalvurdering, [this] {
        CreateEvent(QString(), kTotalvurdering.EventType);
        return HendInfo().GetTotalvurderingHID();
    });
    TLagreAlt::Post(args);
    Laghendelser().UPDATEDIVKOLONNERIHEND(QStringLiteral("vurdering"), HendInfo().GetTotalvurderingHID(),
                                          QStringLiteral("totalvurdering"), FieldText(*row, QStringLiteral("vurdering")));
}

TAnnen_beskrivelse::TAnnen_beskrivelse(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                                       std::unique_ptr<TLaghendelser> laghendelser)
    : TGjenstandsbeskrivelse(std::move(services), std::move(hendInfo), QStringLiteral("annen_beskrivelse"),
                             std::move(laghendelser))
{
}

void TAnnen_beskrivelse::CreateEvent(const QString&, const QString&)
{
    // The result goes to the condition-comment slot of the holder.
    HendInfo().SetTilstandskommentarHID(
        Laghendelser().NYANNENBESKRIVELSE(QString(), QString::fromLatin1(kTypeAnnenBeskrivelse)).toString());
}

// numberType tells NYIDENTIFYASSIGNMENT which number the event assigns: the accession or the
// museum number constant.
TIdentify::TIdentify(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                     const QString& numberType, std::unique_ptr<TLaghendelser> laghendelser)
    : TLagreAlt(std::move(services), std::move(hendInfo), std::move(laghendelser))
    , m_numberType(numberType)
{
}

void TIdentify::CreateEvent(const QString& hid, const QString& eventTypeName)
{
    // The result is kept in the handler, not the holder, because the holder slot depends on
    // Event(). CreateObjectEvent stores it through the event's setter.
    m_createdHid = Laghendelser().NYIDENTIFYASSIGNMENT(hid, eventTypeName, m_numberType).toString();
}

void TIdentify::Post(INaxPostArgs& args)
{
    TOracleDataSet* row = EditedRow(args);
    if (!row)
        return;
    // The subclass picks the event description, which fixes the holder slot, role and row HID
    // field.
    const TNaxObjekthendelse& event = Event();
    CreateObjectEvent(Laghendelser(), HendInfo(), *row, event, [&] {
        CreateEvent(QString(), event.EventType);
        return m_createdHid;
    });
    TLagreAlt::Post(args);
    // The HID is read back through the getter, so this works whether the event was just made or
    // already existed.
    WriteNumbers(*row, (HendInfo().*event.GetHid)());
}

TIdentifyAksesjonsnr::TIdentifyAksesjonsnr(std::shared_ptr<INaxDBServices> services,
                                           std::shared_ptr<IHendInfo> hendInfo,
                                           std::unique_ptr<TLaghendelser> laghendelser)
    : TIdentify(std::move(services), std::move(hendInfo), QString::fromLatin1(kNrTilvekst), std::move(laghendelser))
{
}

const TNaxObjekthendelse& TIdentifyAksesjonsnr::Event() const
{
    return kTilvekstnr;
}

// The row's "mottaksnr" goes to identifyassignment.nummer of the accession-number event.
void TIdentifyAksesjonsnr::WriteNumbers(TOracleDataSet& row, const QString& hid)
{
    Laghendelser().UPDATEDIVKOLONNERIHEND(QStringLiteral("nummer"), hid, kIdentifyassignment,
                                          FieldText(row, QStringLiteral("mottaksnr")));
}

TMnr::TMnr(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
           std::unique_ptr<TLaghendelser> laghendelser)
    : TIdentify(std::move(services), std::move(hendInfo), QString::fromLatin1(kNrMuseum), std::move(laghendelser))
{
}

const TNaxObjekthendelse& TMnr::Event() const
{
    return kMuseumsnr;
}

// The row's "museumsnr" goes to "nummer" and its "unr" to "unr", both on the museum-number event.
void TMnr::WriteNumbers(TOracleDataSet& row, const QString& hid)
{
    Laghendelser().UPDATEDIVKOLONNERIHEND(QStringLiteral("nummer"), hid, kIdentifyassignment,
                                          FieldText(row, QStringLiteral("museumsnr")));
    Laghendelser().UPDATEDIVKOLONNERIHEND(QStringLiteral("unr"), hid, kIdentifyassignment,
                                          FieldText(row, QStringLiteral("unr")));
}

TObservasjon::TObservasjon(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                           std::unique_ptr<TLaghendelser> laghendelser)
    : TLagreAlt(std::move(services), std::move(hendInfo), std::move(laghendelser))
{
}

void TObservasjon::CreateEvent(const QString& hid, const QString& eventTypeName)
{
    HendInfo().SetObservasjonHID(Laghendelser().NYOBSERVASJON(hid, eventTypeName).toString());
}

void TObservasjon::Post(INaxPostArgs& args)
{
    TOracleDataSet* row = EditedRow(args);
    if (!row)
        return;
    const bool created = CreateObjectEvent(Laghendelser(), HendInfo(), *row, kObservasjon, [this] {
        CreateEvent(QString(), kObservasjon.EventType);
        return HendInfo().GetObservasjonHID();
    });
    // Only a new observation is written. When one already existed, the handler returns and leaves
    // the row unposted.
    if (!created)
        return;
    // The row's "observasjoner" field goes to column "tilstede" of table observasjoner for the new
    // event.
    Laghendelser().UPDATEDIVKOLONNERIHEND(QStringLiteral("tilstede"), HendInfo().GetObservasjonHID(),
                                          QStringLiteral("observasjoner"),
                                          FieldText(*row, QStringLiteral("observasjoner")));
    // Posts the row itself, now carrying the new "observasjon_hid". The base post is not called
    // here.
    row->Post();
}
