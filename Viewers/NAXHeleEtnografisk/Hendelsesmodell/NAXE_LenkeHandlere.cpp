/*
 * Applies the rows of place, time and document grids as event links, through the event package's
 * routines. Each ApplyRecord branches on the record's action ('I', 'U' or 'D') and sends the
 * matching add or remove calls. Where a new link row is made, it gives the record that row's id,
 * then marks the record handled. TDato keeps an end value that SetValue or a subclass sets before
 * ApplyTime reads it. TDokument fixes the order of a document's steps and leaves its link to
 * CheckLink, RemoveLink, AddLink and DocumentOfRow, which the event and object variants override.
 */
#include "NAXE_LenkeHandlere.h"

#include "NAXE_HendInfo.h"
#include "NAXE_LagreArgs.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_Lagrekonstanter.h"
#include "NAXE_Oppslag.h"
#include "NAX_DBServices.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleEditorSupport.h"

#include <QDateTime>
#include <QLocale>

using namespace NaxLagre;

namespace {

const QString kStedid = QStringLiteral("stedid");
const QString kTidid = QStringLiteral("tidid");
const QString kDateStart = QStringLiteral("date_start");
const QString kDokid = QStringLiteral("dokid");
const QString kHid = QStringLiteral("hid");
const QString kGjenstandid = QStringLiteral("gjenstandid");
const QString kHendelsen = QStringLiteral("Hendelsen");
const QString kDokumentet = QStringLiteral("Dokumentet");

// A field's value as an id, or null when the record has none.
QVariant IdOrNull(TOracleDataSet& record, const QString& field, const QString& what)
{
    // An empty text gives a null QVariant, so the package receives null rather than 0. Any other
    // text goes through WholeNumber, which names `what` when it refuses the text.
    const QString text = record.FieldByName(field)->AsString();
    return text.isEmpty() ? QVariant() : QVariant(TLagreAlt::WholeNumber(text, what));
}

// The start of a time row as its grid shows it: a date field in the user's short format.
QString DateText(TOracleDataSet& record)
{
    const TOracleField& field = *record.FieldByName(kDateStart);
    const QVariant value = field.Value();
    // A date-typed value is formatted with the editors' short date format, so the text stored with
    // the time matches what the grid shows. Any other value is taken as its raw string.
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return QLocale().toString(value.toDate(), OracleDateFormat());
    return field.AsString();
}

// The day a text names, read as the editors read a typed date; null for an empty text.
QVariant DateOf(const QString& text)
{
    const QVariant typed = OracleTypedDate(text);
    // A null result stays null. A date becomes midnight of that day, so the package always gets a
    // QDateTime with no time part.
    return typed.isNull() ? typed : QVariant(typed.toDate().startOfDay());
}

} // namespace

// Places ---------------------------------------------------------------------------------

void TSted::ButtonClick(INaxPostArgs& args)
{
    ShowSearchBox(args, TNaxOppslag::Sted);
}

void TSted::QueryRequest(QString& searchText, QString& sql)
{
    // PlaceType is empty until a subclass sets it, and the SQL is built with whatever it holds.
    sql = NaxOppslagSQL(TNaxOppslag::Sted, searchText, m_placeType);
}

void TSted::ApplyPlace(INaxApplyRecordsArgs& args, const QVariant& roleId)
{
    TOracleDataSet& record = *args.GetDataset();
    // This may be null for a name typed without a chosen place. On insert, NYTTSTED then receives
    // the typed text.
    const QVariant placeId = IdOrNull(record, kStedid, QStringLiteral("Stedet"));
    // The shown event's HID is checked before any package call is sent.
    const qint64 hid = WholeNumber(HendInfo().GetHendelseHID(), kHendelsen);
    switch (args.GetAction().unicode()) {
    case 'I': {
        // The row id select uses the place id NYTTSTED returns, not placeId, because a place
        // registered from a typed name only gets its id here.
        const QVariant linked = Laghendelser().NYTTSTED(FieldText(record, QStringLiteral("stedtekst")), placeId, roleId,
                                                        hid, m_placeType);
        args.SetHandled(true);
        args.SetRowId(SelectText(QStringLiteral("select rowid from hendelse_sted_rolle where stedid = :stedid "
                                              "and hid = :hid and rolleid = :rolleid"),
                               {{kStedid, linked.toLongLong()}, {kHid, hid}, {QStringLiteral("rolleid"), roleId.toLongLong()}}));
        break;
    }
    case 'U':
        // The link is moved. The place the field held before the edit is unlinked first, then the
        // current place is linked in the same role.
        Laghendelser().FJERNSTEDFRAHENDELSE(hid, record.FieldByName(kStedid)->OldValue(), roleId);
        Laghendelser().LEGGTILHENDSTEDROLLE(hid, placeId, roleId);
        args.SetHandled(true);
        break;
    case 'D':
        Laghendelser().FJERNSTEDFRAHENDELSE(hid, placeId, roleId);
        args.SetHandled(true);
        break;
    }
}

void TTilSted::ApplyRecord(INaxApplyRecordsArgs& args)
{
    // A shown event without a whole-number HID is refused before the role is looked up.
    WholeNumber(HendInfo().GetHendelseHID(), kHendelsen);
    // The role id is looked up by name each time rather than kept, so it always comes from the
    // server.
    ApplyPlace(args, Laghendelser().FINNROLLEID(QString::fromLatin1(kRolleTilSted)));
}

void TTilSted::ButtonClick(INaxPostArgs& args)
{
    // The look-up's preset place type is stored before the search box opens, so QueryRequest and
    // CustomButtonClick use the same type. For TutlaanTilSted, Lookup() gives UtlaanTilSted, so
    // that look-up's preset is the one used.
    SetPlaceType(NaxOppslagsboks(Lookup()).PresetType);
    ShowSearchBox(args, Lookup());
}

void TTilSted::QueryRequest(QString& searchText, QString& sql)
{
    sql = NaxOppslagSQL(Lookup(), searchText, PlaceType());
}

void TTilSted::CustomButtonClick(TNaxSearchDialog* sender, TNaxSearchDialogCustomButton*,
                                 TNaxSearchDialogAction& action)
{
    NAX_ASSERT(sender);
    // AddNewPlace registers the new place under the type set by the last ButtonClick.
    AddNewPlace(PlaceType(), *sender, action);
}

TNaxOppslag TTilSted::Lookup() const
{
    return TNaxOppslag::TilSted;
}

TNaxOppslag TutlaanTilSted::Lookup() const
{
    return TNaxOppslag::UtlaanTilSted;
}

// Times ------------------------------------------------------------------------------------

void TDato::SetValue(const QString& value)
{
    m_endValue = value;
}

void TDato::ApplyRecord(INaxApplyRecordsArgs& args)
{
    ApplyTime(args, HendInfo().GetHendelseHID());
    // Kept while the record is refused, so that the retry stores the same end.
    m_endValue.clear();
}

void TDato::ApplyTime(INaxApplyRecordsArgs& args, const QString& hidText)
{
    const qint64 hid = WholeNumber(hidText, kHendelsen);
    // WholeNumber runs first, so a text that is not a number is refused before the -1 check.
    if (hid == -1)
        throw Exception(QStringLiteral("Tidspunktet kan ikke lagres før hendelsen er opprettet."));
    TOracleDataSet& record = *args.GetDataset();
    const QChar action = args.GetAction();
    // The link row the record shows names its time: after an insert or an update the
    // record's own time id is none or the replaced one.
    QVariant timeId = IdOrNull(record, kTidid, QStringLiteral("Tidspunktet"));
    // Only updates and deletes with a row id ask the link row. If that select finds nothing, the
    // record's own tidid is kept.
    if ((action == u'U' || action == u'D') && !args.GetRowId().isEmpty()) {
        const QString linked = SelectText(QStringLiteral("select tidid from hendelse_tid_rolle where rowid = :r"),
                                        {{QStringLiteral("r"), args.GetRowId().toLongLong()}});
        if (!linked.isEmpty())
            timeId = linked.toLongLong();
    }
    // The dates are read before anything is sent: a text that is no date changes nothing.
    const QString start = DateText(record);
    const QString end = m_endValue.toString();
    const bool writes = action == u'I' || action == u'U';
    // For a delete, DateOf is never called, so an unreadable date text cannot block removing the
    // time.
    const QVariant startDate = writes ? DateOf(start) : QVariant();
    const QVariant endDate = writes ? DateOf(end) : QVariant();
    // An update does not edit the time row. It unlinks the old time here and creates a new one
    // below.
    if (action == u'U' || action == u'D')
        Laghendelser().FJERNTIDFRAHENDELSE(hid, timeId, kRolleTid);
    if (writes) {
        // The end text is null when m_endValue was never set or was cleared, and an empty string
        // when it was set to "". For example, TTilstandsdato with no SetValue sends a null end
        // date and a null end text.
        const QVariant newTime = Laghendelser().NYSTARTTID(hid, startDate, endDate, start,
                                                          m_endValue.isNull() ? QVariant() : QVariant(end));
        args.SetRowId(SelectText(QStringLiteral("select rowid from hendelse_tid_rolle where tidid = :tidid "
                                              "and hid = :hid and rolleid = :rolleid"),
                               {{kTidid, newTime.toLongLong()}, {kHid, hid}, {QStringLiteral("rolleid"), kRolleTid}}));
    }
    // Every action is marked handled here, a delete included. Only a refusal thrown above leaves
    // the record unapplied.
    args.SetHandled(true);
}

void TLevertdato::ApplyRecord(INaxApplyRecordsArgs& args)
{
    // The start text is copied as the end before ApplyTime, giving a one-day time. This override
    // never clears the end value; the next apply overwrites it.
    SetEndValue(DateText(*args.GetDataset()));
    ApplyTime(args, HendInfo().GetInnkomstHID());
}

void TTilvekstdato::ApplyRecord(INaxApplyRecordsArgs& args)
{
    SetEndValue(DateText(*args.GetDataset()));
    ApplyTime(args, HendInfo().GetAksesjonsnrHID());
    // Only an update sets the flag, and only after ApplyTime returns. A refused record or an
    // insert leaves it as it was.
    if (args.GetAction() == u'U')
        HendInfo().SetTilvekstdatoEndret(true);
}

void TTilstandsdato::ApplyRecord(INaxApplyRecordsArgs& args)
{
    // There is no end value of its own here. Because TDato::ApplyRecord is overridden, the value
    // set earlier is not cleared after the apply.
    ApplyTime(args, HendInfo().GetTilstandskommentarHID());
}

void TObservasjonsdato::ApplyRecord(INaxApplyRecordsArgs& args)
{
    ApplyTime(args, HendInfo().GetObservasjonHID());
}

// Documents ----------------------------------------------------------------------------------

void TDokument::ApplyRecord(INaxApplyRecordsArgs& args)
{
    TOracleDataSet& record = *args.GetDataset();
    switch (args.GetAction().unicode()) {
    case 'D': {
        // The document id is read before RemoveLink runs. For the event variant, DocumentOfRow
        // selects from the link row, which RemoveLink deletes.
        const qint64 document = WholeNumber(FieldOrOfRow(args, kDokid, DocumentOfRow()), kDokumentet);
        RemoveLink(args);
        Laghendelser().FJERNDOKUMENT(document);
        break;
    }
    case 'I':
        // The link's ids are checked before LAGDOKUMENT, so a record without them is refused
        // before any document exists.
        CheckLink(record);
        m_createdDocumentId = Laghendelser()
                                  .LAGDOKUMENT(FieldText(record, QStringLiteral("doktype")),
                                               FieldText(record, QStringLiteral("tittel")),
                                               FieldText(record, QStringLiteral("oppbevaringssted")))
                                  .toLongLong();
        // The row id first names the dokumenter row. TDokumentHendelse::AddLink replaces it with
        // the link row's id; the other variants keep it.
        args.SetRowId(SelectText(QStringLiteral("select rowid from dokumenter where dokid = :dokid"),
                               {{kDokid, m_createdDocumentId}}));
        AddLink(args, m_createdDocumentId);
        break;
    case 'U':
        // An update rewrites the document's three texts directly and leaves its link as it is.
        DBServices().ExecSQL(QStringLiteral("update dokumenter set doktype = :doktype, tittel = :tittel, "
                                            "oppbevaringssted = :oppbevaringssted where dokid = :dokid"),
                             {{QStringLiteral("doktype"), FieldText(record, QStringLiteral("doktype"))},
                              {QStringLiteral("tittel"), FieldText(record, QStringLiteral("tittel"))},
                              {QStringLiteral("oppbevaringssted"), FieldText(record, QStringLiteral("oppbevaringssted"))},
                              {kDokid, WholeNumber(FieldOrOfRow(args, kDokid, DocumentOfRow()), kDokumentet)}},
                             true);
        break;
    }
    // Any action is marked handled, even a letter that none of the cases takes.
    args.SetHandled(true);
}

// A plain document has no link, so there is nothing to check.
void TDokument::CheckLink(TOracleDataSet&)
{
}

void TDokument::RemoveLink(INaxApplyRecordsArgs&)
{
}

QString TDokument::DocumentOfRow() const
{
    // For the base kind, the record's row id names the dokumenter row itself, as the insert sets
    // it.
    return QStringLiteral("select dokid from dokumenter where rowid = :r");
}

void TDokument::AddLink(INaxApplyRecordsArgs&, qint64)
{
}

void TDokumentHendelse::CheckLink(TOracleDataSet& record)
{
    // Only checks that the record's hid is a whole number; the number is not kept.
    WholeNumber(FieldText(record, kHid), kHendelsen);
}

void TDokumentHendelse::RemoveLink(INaxApplyRecordsArgs& args)
{
    // The link is removed by its own id, taken from the dokHidRolleID field or from the link row
    // the record's row id names.
    Laghendelser().FJERNDOKUMENTFRAHENDELSE(
        WholeNumber(FieldOrOfRow(args, QStringLiteral("dokHidRolleID"),
                                 QStringLiteral("select dokhidrolleid from dokument_hendelse_rolle where rowid = :r")),
                    QStringLiteral("Dokumentlenken")));
}

QString TDokumentHendelse::DocumentOfRow() const
{
    // In this variant, AddLink gives the record the link row's id, so the document id is read from
    // dokument_hendelse_rolle.
    return QStringLiteral("select dokid from dokument_hendelse_rolle where rowid = :r");
}

void TDokumentHendelse::AddLink(INaxApplyRecordsArgs& args, qint64 documentId)
{
    // The event comes from the record's hid field, not from the shown event's HID.
    const qint64 hid = WholeNumber(FieldText(*args.GetDataset(), kHid), kHendelsen);
    Laghendelser().LEGGTILDOKUMENTHENDROLLE(documentId, hid, kRolleDokument);
    args.SetRowId(SelectText(QStringLiteral("select rowid from dokument_hendelse_rolle where dokid = :dokid "
                                          "and hid = :hid and rolleid = :rolleid"),
                           {{kDokid, documentId}, {kHid, hid}, {QStringLiteral("rolleid"), kRolleDokument}}));
}

void TDokumentGjstand::CheckLink(TOracleDataSet& record)
{
    WholeNumber(FieldText(record, kGjenstandid), QStringLiteral("Gjenstanden"));
}

void TDokumentGjstand::RemoveLink(INaxApplyRecordsArgs& args)
{
    // The object link is removed by the pair of object id and document id; the row id still names
    // the dokumenter row.
    Laghendelser().FJERNGJENSTANDDOKUMENT(
        WholeNumber(FieldText(*args.GetDataset(), kGjenstandid), QStringLiteral("Gjenstanden")),
        WholeNumber(FieldOrOfRow(args, kDokid, DocumentOfRow()), kDokumentet));
}

void TDokumentGjstand::AddLink(INaxApplyRecordsArgs& args, qint64 documentId)
{
    Laghendelser().INSERTGJENSTANDDOKUMENT(
        WholeNumber(FieldText(*args.GetDataset(), kGjenstandid), QStringLiteral("Gjenstanden")), documentId);
}
