/*
 * Closes the storage revisions of the targeted objects, and turns a search value on the
 * storage-revision view into SQL. Execute collects each distinct object ID from the targets and
 * asks for confirmation unless the arguments are already confirmed. On its first run it makes a
 * cloned session with its own package, closes every object's revision there, and commits once; any
 * failure rolls back the whole batch. It then tells the callback which objects were closed.
 * TMagasinRevConstraint maps the view's field to a warehouse column and builds a subquery on the
 * row's primary key. Its reader is registered while the program starts, so saved queries of type
 * "MagasinRev" can be read back.
 */
#include "NAXV_AvsluttRevisjon.h"

#include "NAXE_Gyldigrevitapakke.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QuerySystem.h"
#include "NAX_QueryValues.h"
#include "NAX_TableNodes.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"

#include <QHash>
#include <QLocale>

// The services must be non-null (asserted). The callback may be left empty, in which case no one
// is told about the closed objects.
TAvsluttMagasinRevisjonOperasjon::TAvsluttMagasinRevisjonOperasjon(std::shared_ptr<INaxDBServices> services,
                                                                   TClosed closed)
    : m_services(std::move(services))
    , m_closed(std::move(closed))
{
    NAX_ASSERT(m_services);
}

TAvsluttMagasinRevisjonOperasjon::~TAvsluttMagasinRevisjonOperasjon() = default;

void TAvsluttMagasinRevisjonOperasjon::Execute(INaxOperationArguments& arguments)
{
    // An object may stand on several rows of the view: it is counted and closed once.
    QList<qint64> objects;
    // A null iterator is treated like an empty one: the loop never runs, the list stays empty and
    // Execute returns without asking anything.
    const std::shared_ptr<INaxTableObjectIterator> targets = arguments.GetTargetObjects();
    for (bool more = targets && targets->First(); more; more = targets->Next()) {
        // Each row's ID is converted through that row's own table, so rows from different tables
        // still yield comparable numbers.
        const qint64 id = NaxObjectIDToInteger(targets->GetObjectID(), *targets->GetCurrentTable());
        if (!objects.contains(id))
            objects.append(id);
    }
    if (objects.isEmpty())
        return;
    // Worked example for the count text: 1 object gives "1 gjenstand"; 1500 objects give the
    // number formatted by the default locale followed by " gjenstander".
    if (!arguments.IsConfirmed()) {
        const std::shared_ptr<INaxOperation> operation = arguments.GetOperation();
        const QString count = objects.size() == 1 ? QStringLiteral("1 gjenstand")
                                                  : QLocale().toString(objects.size()) + QStringLiteral(" gjenstander");
        if (!ConfirmYesNoCancel(
                QStringLiteral("Er du sikker på at du ønsker å utføre operasjonen «%1» på %2?")
                    .arg(operation ? operation->GetTitle() : QStringLiteral("Avslutt magasinrevisjon"), count)))
            return;
    }
    // The clone and its package are kept for later runs. Because the package is bound to the
    // clone's connection, its calls and the commit run in that session, apart from any session the
    // caller uses.
    if (!m_clone) {
        m_clone = m_services->Clone();
        m_pakke = std::make_unique<TGyldigrevitapakke>();
        m_clone->AssignConnectionTo(m_pakke.get());
    }
    try {
        // Every revision is closed before the single commit, so a failure on any object undoes all
        // of them.
        for (const qint64 id : objects)
            m_pakke->AVSLUTTGJSTANDREVITAHENDELSER(id);
        m_clone->Commit();
    } catch (const std::exception& e) {
        m_clone->Rollback();
        // The database library's Exception carries its own message; any other std::exception is
        // reported through what().
        const auto* error = dynamic_cast<const Exception*>(&e);
        throw Exception(QStringLiteral("Fikk ikke redigert objektene. ")
                        + (error ? error->message() : QString::fromUtf8(e.what())));
    }
    // The callback runs only after a successful commit; a failure has already left through the
    // throw above.
    if (m_closed)
        m_closed(objects);
}

QString TMagasinRevConstraint::GetSQLConstraint() const
{
    struct TColumn {
        const char* column;
        const char* suffix;
    };
    // Each field of the view is mapped to its warehouse column and to a suffix that is glued after
    // the value. The placement fields all search one combined column. OCMTEKST has no column and
    // is matched through the OCM tables instead.
    static const QHash<QString, TColumn> columns = {
        {QStringLiteral("MUSEUMSNR"), {"museumsnr", ""}},
        {QStringLiteral("UNR"), {"unr", ""}},
        {QStringLiteral("GJENSTANDSTERM"), {"gjenstandsterm", ""}},
        {QStringLiteral("MATERIALE_TRIPPEL"), {"materiale_trippel", ""}},
        {QStringLiteral("GJENSTANDSTYPE"), {"gjenstandstype", ""}},
        {QStringLiteral("OCMKODE"), {"ocmkode", ""}},
        {QStringLiteral("TILSTANDSKODE"), {"tilstandskode", ""}},
        {QStringLiteral("TILSTANDSBESKRIVELSE"), {"tilstandsbeskrivelse", ""}},
        {QStringLiteral("BEHANDLING"), {"behandling", ""}},
        {QStringLiteral("MAG_BYGNING"), {"mag_plassering", ",BYGNING"}},
        {QStringLiteral("MAG_BOKS"), {"mag_plassering", ",BOKS"}},
        {QStringLiteral("MAG_OMRAADE"), {"mag_plassering", ""}},
        {QStringLiteral("MAG_MAGASIN"), {"mag_plassering", ""}},
        {QStringLiteral("MAG_SEKSJON"), {"mag_plassering", ""}},
        {QStringLiteral("MAG_REOL"), {"mag_plassering", ""}},
        {QStringLiteral("MAG_HYLLE"), {"mag_plassering", ""}},
        {QStringLiteral("OCMTEKST"), {nullptr, ""}},
    };
    // Field names are upper-cased, so the lookup ignores the case the metadata uses.
    const QString field = GetMetaField()->GetName().toUpper();
    const auto found = columns.constFind(field);
    TNaxMetaData_Table* table = GetNode()->GetTable();
    // The constraint is only meaningful on the revision view and on a mapped field; anything else
    // raises an internal error.
    if (!table || table->GetNameWithoutSchema().compare(QStringLiteral("VIEW_ETNO_MAGASINREVISJON"), Qt::CaseInsensitive) != 0
        || found == columns.constEnd())
        RaiseInternalError(QStringLiteral("Umulig tilfelle"), QStringLiteral("TMagasinRevConstraint.GetSQLConstraint"));
    const QString value = GetValue().trimmed();
    const QString suffix = QString::fromLatin1(found->suffix);
    // The match is expressed as the row's primary key being in a set of object IDs, qualified with
    // the node's alias.
    const QString key = GetNode()->GetAlias() + QLatin1Char('.') + table->PrimaryKeyFieldName();
    const auto like = [](const QString& column, const QString& pattern) {
        return QStringLiteral("lower(") + column + QStringLiteral(") like lower(") + NaxTextLiteral(pattern)
            + QLatin1Char(')');
    };
    // The view's OCM text joins the texts of the current classification's codes: one of
    // them matches.
    if (!found->column)
        return key
            + QStringLiteral(" in (select go.gjenstandid from gjenstand_ocm go, ocm o, gjenstand g"
                             " where go.ocmid = o.ocmid and g.gjenstandid = go.gjenstandid"
                             " and go.hid = g.klassifikasjon_hid and ")
            + like(QStringLiteral("o.ocmtekst"), value) + QLatin1Char(')');
    const QString column = QString::fromLatin1(found->column);
    // Worked example: MAG_BYGNING with value "A1" gives the patterns "A1", "A1,BYGNING/%",
    // "%/A1,BYGNING" and "%/A1,BYGNING/%". The bare value matches the whole text; the other three
    // match it as the first, last or a middle part of a "/"-separated text.
    return key + QStringLiteral(" in (select objectid from dwh_klassifikasjon_etno  where ") + like(column, value)
        + QStringLiteral(" or ") + like(column, value + suffix + QStringLiteral("/%")) + QStringLiteral(" or ")
        + like(column, QStringLiteral("%/") + value + suffix) + QStringLiteral(" or ")
        + like(column, QStringLiteral("%/") + value + suffix + QStringLiteral("/%")) + QLatin1Char(')');
}

std::shared_ptr<INaxQueryConstraint> TMagasinRevConstraintReader::CreateConstraint(std::shared_ptr<INaxTableNode> node,
                                                                                  TNaxMetaData_Field* field,
                                                                                  const QString& value) const
{
    // Each saved constraint becomes a TMagasinRevConstraint on the given node and field, holding
    // the saved value.
    return std::make_shared<TMagasinRevConstraint>(std::move(node), value, field);
}

namespace {

// Runs once during static initialisation, so the reader is known before any saved query is read.
[[maybe_unused]] const bool registered = [] {
    NaxRegisterConstraintReader(std::make_shared<TMagasinRevConstraintReader>());
    return true;
}();

} // namespace
