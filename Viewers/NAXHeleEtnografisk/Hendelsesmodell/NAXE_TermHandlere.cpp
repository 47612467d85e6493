/*
 * Saves the term rows of two event handlers, conservation treatment and condition description, by
 * calling the event package instead of writing the rows directly. A descriptor per kind holds the
 * term column, the link tables, the event type, the role, and member pointers to the HID accessors
 * and the package's add call. ApplyTerm dispatches on the record action. On the first insert it
 * makes the kind's event and links it to the object and, when required, to the accession. Each
 * handler remembers the HID it created, so an event lost with a failed apply can be detected and
 * made again.
 */
#include "NAXE_TermHandlere.h"

#include "NAXE_HendInfo.h"
#include "NAXE_LagreArgs.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_Lagrekonstanter.h"
#include "NAXE_Oppslag.h"
#include "NAX_DBServices.h"
#include "OracleDataSet.h"

using namespace NaxLagre;

namespace {

struct TNaxTermlenke {
    QString TermField; // of the record, and the column named to the server
    // These are member pointers into IHendInfo that read and set the HID of this kind's event, so
    // one code path serves both kinds.
    QString (IHendInfo::*GetHid)() const;
    void (IHendInfo::*SetHid)(const QString&);
    QString EventType;
    bool PartOfAccessionAlways; // otherwise only when the viewer shows an accession
    int RoleId;
    QString ObjectLinkTable;
    QString ObjectColumn; // the object row's column that records the event
    QString EventTermTable;
    QString ObjectTermTable;
    // This is the package method that links the object to a term; each kind names its own.
    void (TLaghendelser::*AddObjectTerm)(const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                                         const QVariant&);
};

// Conservation is always attached to the accession.
const TNaxTermlenke kBehandling{QStringLiteral("behandlingid"), &IHendInfo::GetBehandlingHID, &IHendInfo::SetBehandlingHID,
                                QString::fromLatin1(kTypeKonservering), true, kRolleKonservering,
                                QStringLiteral("gjenstandens_konservering"), QStringLiteral("behandling_hid"),
                                QStringLiteral("konservering_behandling"), QStringLiteral("gjenstand_behandling"),
                                &TLaghendelser::LEGGTILGJSTANDBEHANDLING};
// A condition description is attached to the accession only when one is shown.
const TNaxTermlenke kTilstand{QStringLiteral("tilstandsbeskrid"), &IHendInfo::GetTilstandskommentarHID,
                              &IHendInfo::SetTilstandskommentarHID,
                              QString::fromLatin1(kTypeAnnenBeskrivelse), false, kRolleTilstand,
                              QStringLiteral("gjenstandens_annen_beskr"), QStringLiteral("tilstandskommentar_hid"),
                              QStringLiteral("annen_beskrivelse_tilstand"), QStringLiteral("gjenstand_tilstand"),
                              &TLaghendelser::LEGGTILGJSTANDTILSTAND};

// This value marks that the object has no event of the kind; ApplyTerm and ForgetUndoneEvent
// compare against it.
const QString kIngenHendelse = QStringLiteral("-1");

// The event of the kind, made the first time a term is added to an object without it.
void CreateTermEvent(const TNaxTermlenke& term, IDatasethandling& handler, TLaghendelser& laghendelser,
                     IHendInfo& hendInfo)
{
    // The handler's CreateEvent stores the new HID through its setter, so the HID is read only
    // after this call.
    handler.CreateEvent(QString(), term.EventType);
    const QString hid = (hendInfo.*term.GetHid)();
    const QString accession = hendInfo.GetInnkomstHID();
    // With accession "-1", conservation is still passed to DELAVHENDELSE, while a condition
    // description is not.
    if (term.PartOfAccessionAlways || accession != kIngenHendelse)
        laghendelser.DELAVHENDELSE(hid, accession);
    const QString object = hendInfo.GetGjenstandID();
    laghendelser.NYGJENSTANDTILHENDELSE(object, hid, term.RoleId, term.ObjectLinkTable);
    // The HID is recorded in the object row's column for this kind.
    laghendelser.UPDATEDIVKOLONNEIGJSTAND(term.ObjectColumn, object, hid);
}

void AddTerm(const TNaxTermlenke& term, TLaghendelser& laghendelser, const QString& object, const QString& hid,
             const QString& termId)
{
    // The link is added to the event first and to the object second; RemoveTerm removes them in
    // the reverse order.
    laghendelser.INSERTHENDMANGEFORHOLD(hid, termId, term.EventTermTable, term.TermField);
    (laghendelser.*term.AddObjectTerm)(object, termId, hid, term.ObjectTermTable, term.TermField);
}

void RemoveTerm(const TNaxTermlenke& term, TLaghendelser& laghendelser, const QString& object, const QString& hid,
                const QString& termId)
{
    laghendelser.FJERNREFERANSEFRAGJSTAND(object, termId, hid, term.ObjectTermTable, term.TermField);
    laghendelser.FJERNREFERANSEFRAHENDELSEN(termId, hid, term.EventTermTable, term.TermField);
}

// The event this handler made is gone when the dataset's apply that made it failed and was
// undone as a whole: the object has none again.
void ForgetUndoneEvent(const TNaxTermlenke& term, IHendInfo& hendInfo, INaxDBServices& services,
                       const QString& created)
{
    const QString hid = (hendInfo.*term.GetHid)();
    // Only the HID this handler created is checked; an empty HID or one from elsewhere is left as
    // it is.
    if (hid.isEmpty() || hid != created)
        return;
    // The query returns the default empty string when the event row no longer exists, and the HID
    // is then reset to "-1" so the insert makes a new event.
    if (services.SelectString(QStringLiteral("select hid from hendelser where hid = :hid"),
                              {{QStringLiteral("hid"), hid.toLongLong()}}, QString())
            .isEmpty())
        (hendInfo.*term.SetHid)(kIngenHendelse);
}

// The HID is read at each use: the insert may just have made it.
void ApplyTerm(INaxApplyRecordsArgs& args, const TNaxTermlenke& term, IDatasethandling& handler,
               TLaghendelser& laghendelser, IHendInfo& hendInfo, INaxDBServices& services, QString& created)
{
    TOracleDataSet& record = *args.GetDataset();
    TOracleField& field = *record.FieldByName(term.TermField);
    const QString termId = field.AsString();
    const QString object = hendInfo.GetGjenstandID();
    // Only the actions 'I', 'U' and 'D' are handled; any other action leaves the record unhandled.
    switch (args.GetAction().unicode()) {
    case 'I': {
        // Runs before the "-1" test, so a HID from an undone apply is cleared and a fresh event is
        // made.
        ForgetUndoneEvent(term, hendInfo, services, created);
        if ((hendInfo.*term.GetHid)() == kIngenHendelse) {
            CreateTermEvent(term, handler, laghendelser, hendInfo);
            // The stored HID lets a later insert tell whether this event was undone.
            created = (hendInfo.*term.GetHid)();
        }
        const QString hid = (hendInfo.*term.GetHid)();
        AddTerm(term, laghendelser, object, hid, termId);
        args.SetHandled(true);
        // The term is part of the key: an object has several terms in the same event.
        args.SetRowId(services.SelectString(QStringLiteral("select rowid from %1 where gjenstandid = :gjenstandid "
                                                           "and hid = :hid and %2 = :termid")
                                                .arg(term.ObjectTermTable, term.TermField),
                                            {{QStringLiteral("gjenstandid"), object.toLongLong()},
                                             {QStringLiteral("hid"), hid.toLongLong()},
                                             {QStringLiteral("termid"), termId.toLongLong()}},
                                            QString()));
        break;
    }
    case 'U': {
        const QString hid = (hendInfo.*term.GetHid)();
        // The update keeps the HID and swaps the term: changing term 5 to 7 removes 5 (the old
        // value) and adds 7.
        RemoveTerm(term, laghendelser, object, hid, field.OldValue().toString());
        AddTerm(term, laghendelser, object, hid, termId);
        args.SetHandled(true);
        break;
    }
    case 'D':
        // On delete, the field still holds the term being removed.
        RemoveTerm(term, laghendelser, object, (hendInfo.*term.GetHid)(), termId);
        args.SetHandled(true);
        break;
    }
}

} // namespace

TKonservering::TKonservering(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                             std::unique_ptr<TLaghendelser> laghendelser)
    : TLagreAlt(std::move(services), std::move(hendInfo), std::move(laghendelser))
{
}

void TKonservering::CreateEvent(const QString& hid, const QString& eventTypeName)
{
    // The HID returned by NYKONSERVERING becomes the treatment HID that kBehandling's getter
    // reads.
    HendInfo().SetBehandlingHID(Laghendelser().NYKONSERVERING(hid, eventTypeName).toString());
}

void TKonservering::ApplyRecord(INaxApplyRecordsArgs& args)
{
    // m_createdHid belongs to this handler instance and lasts across its ApplyRecord calls.
    ApplyTerm(args, kBehandling, *this, Laghendelser(), HendInfo(), DBServices(), m_createdHid);
}

void TKonservering::ButtonClick(INaxPostArgs& args)
{
    ShowSearchBox(args, TNaxOppslag::Konservering);
}

void TKonservering::QueryRequest(QString& searchText, QString& sql)
{
    // The lookup SQL is built from the typed search text; the third argument is left empty.
    sql = NaxOppslagSQL(TNaxOppslag::Konservering, searchText, QString());
}

void TTilstandsbeskr::ApplyRecord(INaxApplyRecordsArgs& args)
{
    ApplyTerm(args, kTilstand, *this, Laghendelser(), HendInfo(), DBServices(), m_createdHid);
}

void TTilstandsbeskr::ButtonClick(INaxPostArgs& args)
{
    ShowSearchBox(args, TNaxOppslag::Tilstandsbeskr);
}

void TTilstandsbeskr::QueryRequest(QString& searchText, QString& sql)
{
    sql = NaxOppslagSQL(TNaxOppslag::Tilstandsbeskr, searchText, QString());
}
