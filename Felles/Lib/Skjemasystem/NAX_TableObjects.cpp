/*
 * Converts object ids and gathers or walks (table, object id) pairs for the declarations in
 * NAX_TableObjects.h. The combined list keeps one entry per table in order of first use, and its
 * single-type accessors work only when there is exactly one entry. The dataset iterator moves the
 * dataset's own cursor and reads the key field by name on each call. The simple iterator stores
 * the pairs itself and keeps track of their common table as pairs are added.
 */
#include "NAX_TableObjects.h"

#include "NAX_Basis.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "OracleDataSet.h"

#include <QRegularExpression>
#include <algorithm>

qint64 NaxObjectIDToInteger(const QString& objectId, const TNaxMetaData_Table& table)
{
    // The pattern allows only digits with an optional leading minus, so " 12" and "+12" fail it
    // and inRange stays false.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    bool inRange = false;
    // A digit string that passes the pattern but does not fit in qint64, such as twenty nines,
    // makes toLongLong clear inRange, so it raises as well.
    const qint64 value = wholeNumber.match(objectId).hasMatch() ? objectId.toLongLong(&inRange) : 0;
    if (!inRange)
        throw Exception(QStringLiteral("Objekt-ID '%1' er ikke et heltall, men nøkkelen til tabellen %2 er et tall.")
                            .arg(objectId, table.GetQualifiedName()));
    return value;
}

QStringList& TNaxCombinedSingleAndMultiTypeObjectList::GetObjectIDs()
{
    // An empty list has zero entries and also raises here, so front() is never reached on an empty
    // deque.
    RequireSingleType();
    return m_entries.front().objectIds;
}

TNaxMetaData_Table* TNaxCombinedSingleAndMultiTypeObjectList::GetObjectType()
{
    RequireSingleType();
    return m_entries.front().table;
}

void TNaxCombinedSingleAndMultiTypeObjectList::RequireSingleType() const
{
    if (m_entries.size() != 1)
        RaiseInternalError(QStringLiteral("Forventet én objekttype i lista, men fant %1.").arg(m_entries.size()),
                           QStringLiteral("TNaxCombinedSingleAndMultiTypeObjectList.GetObjectIDs"));
}

TNaxMetaData_Table* TNaxCombinedSingleAndMultiTypeObjectList::GetObjectType(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetObjectTypeCount());
    return m_entries[size_t(index)].table;
}

int TNaxCombinedSingleAndMultiTypeObjectList::AddObject(TNaxMetaData_Table* table, const QString& objectId)
{
    NAX_ASSERT(table);
    // Entries are matched by pointer identity, not by table name.
    QStringList* objectIds = FindObjectIDsFor(table, false);
    if (!objectIds)
        objectIds = &m_entries.emplace_back(TEntry{table, {}}).objectIds;
    objectIds->append(objectId);
    // The index counts within this table's ids only: adding (A,x), then (B,y), then (A,z) returns
    // 0, 0 and 1.
    return int(objectIds->size()) - 1;
}

QStringList* TNaxCombinedSingleAndMultiTypeObjectList::FindObjectIDsFor(const TNaxMetaData_Table* table, bool mustExist)
{
    const auto entry =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const TEntry& candidate) { return candidate.table == table; });
    if (entry != m_entries.end())
        return &entry->objectIds;
    if (mustExist)
        RaiseInternalError(QStringLiteral("Klarte ikke finne tabellen: ") + table->GetQualifiedName(),
                           QStringLiteral("TNaxCombinedSingleAndMultiTypeObjectList.FindObjectIDsFor"));
    return nullptr;
}

TNaxDatasetTableObjectIterator::TNaxDatasetTableObjectIterator(TOracleDataSet* dataSet, TNaxMetaData_Table* table)
    : m_dataSet(dataSet), m_table(table)
{
    NAX_ASSERT(dataSet && table);
    m_keyFieldName = table->PrimaryKeyFieldName();
    dataSet->FieldByName(m_keyFieldName);
}

QString TNaxDatasetTableObjectIterator::GetObjectID()
{
    NAX_ASSERT(m_dataSet && !Eof());
    return m_dataSet->FieldByName(m_keyFieldName)->AsString();
}

bool TNaxDatasetTableObjectIterator::First()
{
    m_dataSet->First();
    return !Eof();
}

bool TNaxDatasetTableObjectIterator::Next()
{
    m_dataSet->Next();
    return !Eof();
}

bool TNaxDatasetTableObjectIterator::Eof()
{
    return m_dataSet->Eof();
}

TNaxMetaData_Table* TNaxSimpleTableObjectIterator::GetCurrentTable()
{
    NAX_ASSERT(!Eof());
    return m_entries[size_t(Position())].table;
}

QString TNaxSimpleTableObjectIterator::GetObjectID()
{
    NAX_ASSERT(!Eof());
    return m_entries[size_t(Position())].objectId;
}

int TNaxSimpleTableObjectIterator::AddObject(TNaxMetaData_Table* table, const QString& objectId)
{
    NAX_ASSERT(table);
    // The table is asserted non-null, so once the common table is cleared it never matches again:
    // with A, A, B it becomes A, stays A, and ends as none.
    if (m_entries.empty())
        m_commonTable = table;
    else if (table != m_commonTable)
        m_commonTable = nullptr;
    m_entries.push_back(TEntry{objectId, table});
    return int(m_entries.size()) - 1;
}

void TNaxSimpleTableObjectIterator::CreateFromIterator(INaxTableObjectIterator& source)
{
    // When this list is empty, the first AddObject overwrites this value, so it lasts only for an
    // empty source or when pairs were already held.
    m_commonTable = source.GetCommonTable();
    for (source.First(); !source.Eof(); source.Next())
        AddObject(source.GetCurrentTable(), source.GetObjectID());
}

int NaxListTypeOfQuery(const QString& query)
{
    if (query.isEmpty())
        return 0;
    // The test ignores case after trimming: "  <query>..." gives 2, but "<Query id=1>" gives 1,
    // because its first seven characters are "<QUERY ". Text that is only blanks also gives 1.
    return query.trimmed().left(7).toUpper() == QLatin1String("<QUERY>") ? 2 : 1;
}
