/*
 * Maps field layouts onto rows of SKJEMA__FELT_OPPSETT through the injected database services.
 * Reads go straight through the services, while every insert, update and delete goes through
 * NaxExecSQLCommittedOnClone. LayoutBinds and RowBinds build the bind values, so their keys must
 * match the :NAMES in each SQL text. SaveLayout and DeleteLayout first ask LayoutExists, a count
 * query. SaveLayout uses its answer to choose between update and insert, and DeleteLayout uses it
 * to refuse a missing row.
 */
#include "NAX_FieldLayoutManager.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_FieldLayouts.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyDBMisc.h"

namespace {

TZyBindValues LayoutBinds(int layoutId)
{
    return {{QStringLiteral("FELT_OPPSETT_ID"), layoutId}};
}

// Every column of the row. An empty name, text or sorting is stored as NULL, as Oracle
// stores an empty text; an empty sorting thus reads back as the primary key.
TZyBindValues RowBinds(const TNaxMetaData_FieldLayoutInfo& info)
{
    return {{QStringLiteral("FELT_OPPSETT_ID"), info.ID},
            {QStringLiteral("NAVN"), info.Name},
            {QStringLiteral("TABELL_ID"), info.TableID},
            {QStringLiteral("FELT_OPPSETT_INNHOLD"), info.LayoutXML},
            {QStringLiteral("VIS_ALLE"), BoolToFlagString(info.ShowAll)},
            {QStringLiteral("SORTERING"), info.Sorting}};
}

} // namespace

TNaxMetaData_OracleFieldLayoutManager::TNaxMetaData_OracleFieldLayoutManager(std::shared_ptr<INaxDBServices> services)
    : m_services(std::move(services))
{
    // Every method dereferences m_services without a check, so a null pointer is caught here.
    NAX_ASSERT(m_services);
}

TNaxMetaData_FieldLayoutInfo TNaxMetaData_OracleFieldLayoutManager::LoadLayout(int layoutId)
{
    const INaxWait wait = NaxWaitManager().CreateWait();
    const std::unique_ptr<TOracleDataSet> dataSet = m_services->OpenDataSet(
        QStringLiteral("SELECT * FROM SKJEMA__FELT_OPPSETT WHERE FELT_OPPSETT_ID=:FELT_OPPSETT_ID"), LayoutBinds(layoutId));
    // The defaults are filled in before the Eof check, so an id without a row returns exactly
    // these values, with TableID 0, no name and no XML.
    TNaxMetaData_FieldLayoutInfo info;
    info.ID = layoutId;
    info.ShowAll = true;
    info.Sorting = kNaxSortingPrimaryKey;
    if (dataSet->Eof())
        return info;
    info.TableID = ZyFieldInteger(*dataSet, "TABELL_ID");
    info.Name = ZyFieldText(*dataSet, "NAVN");
    info.LayoutXML = ZyFieldText(*dataSet, "FELT_OPPSETT_INNHOLD");
    // True is passed as the fallback, matching the show-all default set above.
    info.ShowAll = ZyFieldAsBoolean(dataSet->FieldByName(QStringLiteral("VIS_ALLE")), true);
    // Only a non-null SORTERING replaces the primary-key default set above.
    const TOracleField* sorting = dataSet->FieldByName(QStringLiteral("SORTERING"));
    if (!sorting->IsNull())
        info.Sorting = sorting->AsString();
    return info;
}

void TNaxMetaData_OracleFieldLayoutManager::SaveLayout(TNaxMetaData_FieldLayoutInfo& info)
{
    // An id of 0 skips the existence query. With a stored row 42, id 42 updates it. Without that
    // row, id 42 is inserted under 42. Id 0 takes the next sequence value and is then inserted.
    if (info.ID != 0 && LayoutExists(info.ID)) {
        NaxExecSQLCommittedOnClone(*m_services,
                                   QStringLiteral("UPDATE SKJEMA__FELT_OPPSETT SET NAVN=:NAVN, TABELL_ID=:TABELL_ID, "
                                                  "VIS_ALLE=:VIS_ALLE, SORTERING=:SORTERING, "
                                                  "FELT_OPPSETT_INNHOLD=:FELT_OPPSETT_INNHOLD WHERE "
                                                  "FELT_OPPSETT_ID=:FELT_OPPSETT_ID"),
                                   RowBinds(info));
        return;
    }
    // A layout with an id of its own that is not stored (deleted meanwhile, or made
    // elsewhere) is stored under that id.
    if (info.ID == 0)
        info.ID = int(m_services->SelectInteger(QStringLiteral("select SKJEMA__FELT_OPPSETT_SEQ.nextval from dual"), 0));
    NaxExecSQLCommittedOnClone(*m_services,
                               QStringLiteral("INSERT INTO SKJEMA__FELT_OPPSETT (FELT_OPPSETT_ID, NAVN, TABELL_ID, "
                                              "FELT_OPPSETT_INNHOLD, VIS_ALLE, SORTERING) VALUES(:FELT_OPPSETT_ID, :NAVN, "
                                              ":TABELL_ID, :FELT_OPPSETT_INNHOLD, :VIS_ALLE, :SORTERING)"),
                               RowBinds(info));
}

int TNaxMetaData_OracleFieldLayoutManager::GetLayoutList(int tableId, QStringList& names, QList<qint64>& ids)
{
    // Table 0 is what LoadLayout gives a missing layout, so it is no valid table to list.
    NAX_ASSERT(tableId != 0);
    const INaxWait wait = NaxWaitManager().CreateWait();
    // The query has no ORDER BY, so names and ids come in whatever order the database returns. The
    // two lists stay paired by position.
    return m_services->FillStrings(
        QStringLiteral("SELECT NAVN, FELT_OPPSETT_ID FROM SKJEMA__FELT_OPPSETT WHERE TABELL_ID=:TABELL_ID"),
        {{QStringLiteral("TABELL_ID"), tableId}}, names, &ids, 0);
}

void TNaxMetaData_OracleFieldLayoutManager::DeleteLayout(int layoutId)
{
    // A missing row raises an Exception naming the id, instead of letting a DELETE of zero rows
    // pass silently.
    if (!LayoutExists(layoutId))
        throw Exception(QStringLiteral("Ble bedt om å slette layout med ID=%1, men ingen slik layout finnes i databasen. "
                                       "Derfor ingenting slettet.")
                            .arg(layoutId));
    NaxExecSQLCommittedOnClone(*m_services,
                               QStringLiteral("DELETE FROM SKJEMA__FELT_OPPSETT WHERE FELT_OPPSETT_ID=:FELT_OPPSETT_ID"),
                               LayoutBinds(layoutId));
}

bool TNaxMetaData_OracleFieldLayoutManager::LayoutExists(int layoutId) const
{
    // The count is compared to zero, so any number of matching rows counts as present. The 0 is
    // the value used when nothing is selected.
    return m_services->SelectInteger(
               QStringLiteral("select Count(*) from SKJEMA__FELT_OPPSETT WHERE FELT_OPPSETT_ID=:FELT_OPPSETT_ID"),
               LayoutBinds(layoutId), 0)
        != 0;
}
