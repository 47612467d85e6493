/*
 * Holds the foreign-key side of the model: lists of field pairs and of keys, keys read from one
 * row each and resolved against the model's tables and fields, and a per-table index of keys
 * grouped by the other table. Each key gets its own pair list when it is constructed.
 * LoadFromDataset needs the referenced tables and their fields to exist already, because it looks
 * them up by id and by name and throws on a miss. The related-table index keeps its entries sorted
 * by a text key, so that Obtain and Find can use a binary search.
 */
#include "NAX_MetaDataForeignKeys.h"

#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "ZyStrings.h"

#include <algorithm>

namespace {

// The entries are in the text order of their keys, the other tables' ids.
template <typename Entries>
auto EntryPosition(Entries& entries, const QString& key)
{
    // Keys are compared as text, so "10" sorts before "9". Insert and lookup use the same
    // ordering, so only equality matters for correctness. Example: with entries "10" and "2",
    // searching for "9" lands at the end and finds nothing.
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const auto& entry, const QString& value) { return entry.key < value; });
}

} // namespace

std::shared_ptr<INaxMetaData_FieldPair> TNaxMetaData_FieldPairs::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_pairs[size_t(index)];
}

int TNaxMetaData_FieldPairs::Add(const std::shared_ptr<INaxMetaData_FieldPair>& pair)
{
    NAX_ASSERT(pair);
    m_pairs.push_back(pair);
    // Returns the new item's index: 0 for the first item, then 1, and so on.
    return GetCount() - 1;
}

std::shared_ptr<INaxMetaData_FieldPair> TNaxMetaData_FieldPairs::AddPair(TNaxMetaData_Field* fromField,
                                                                         TNaxMetaData_Field* toField)
{
    // The pair is made even when either field is null; Add checks only that the pair itself
    // exists.
    auto pair = std::make_shared<TNaxMetaData_FieldPair>(fromField, toField);
    Add(pair);
    return pair;
}

TNaxMetaData_ForeignKey* TNaxMetaData_ForeignKeys::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_keys[size_t(index)];
}

int TNaxMetaData_ForeignKeys::Add(TNaxMetaData_ForeignKey* key)
{
    NAX_ASSERT(key);
    m_keys.push_back(key);
    return GetCount() - 1;
}

TNaxMetaData_ForeignKey::TNaxMetaData_ForeignKey(TNAXMetaData* metaData, const QString& name)
    : m_metaData(metaData), m_name(name), m_fieldPairs(std::make_shared<TNaxMetaData_FieldPairs>())
{
}

TNaxMetaData_ForeignKey::~TNaxMetaData_ForeignKey() = default;

void TNaxMetaData_ForeignKey::LoadFromDataset(const TOracleDataSet& dataSet)
{
    NAX_ASSERT(m_metaData);
    const auto column = [&](const char* name) { return dataSet.FieldByName(QLatin1String(name)); };
    m_keyId = int(column("NOKKEL_ID")->AsInteger());
    m_name = column("NAVN")->AsString();
    m_displayName = column("DISPLAY_NAVN")->AsString();
    const int fromTableId = int(column("FRA_TABELL_ID")->AsInteger());
    const int toTableId = int(column("TIL_TABELL_ID")->AsInteger());
    m_useInverse = ZyVariantIsOne(column("BRUK_INVERS")->Value());
    const QString fieldPairs = column("FELT_PAR")->AsString();

    // Both tables are resolved before any field pair is read. A missing one throws with the key's
    // name, and the key then has no pairs.
    m_fromTable = m_metaData->FindTableByID(fromTableId);
    m_toTable = m_metaData->FindTableByID(toTableId);
    const QString whileReading = QStringLiteral(" under innlesing av fremmednøkkel: ") + m_name;
    if (!m_fromTable)
        throw Exception(QStringLiteral("Klarte ikke finne fra-tabell med ID: %1").arg(fromTableId) + whileReading);
    if (!m_toTable)
        throw Exception(QStringLiteral("Klarte ikke finne til-tabell med ID: %1").arg(toTableId) + whileReading);
    // An empty display name falls back to the target table's display name.
    if (m_displayName.isEmpty())
        m_displayName = m_toTable->GetDisplayName();

    QStringList names;
    // FELT_PAR alternates from-names and to-names separated by '#'. Example: "A#B#C#D" gives the
    // pairs A→B and C→D, while "A#B#C" throws at C. Pairs added in earlier rounds stay on the key
    // after a throw.
    ZySplitString(names, fieldPairs, QLatin1Char('#'));
    const QString ofKey = whileReading + QStringLiteral(" med ID:%1").arg(m_keyId);
    for (int i = 0; i < names.size(); i += 2) {
        const QString& fromName = names[i];
        if (i + 1 >= names.size())
            throw Exception(QStringLiteral("Fant ikke ToField for FromField: ") + fromName
                            + QStringLiteral(" (FELT_PAR har et ulikt antall feltnavn)") + ofKey);
        const QString& toName = names[i + 1];
        TNaxMetaData_Field* toField = m_toTable->FindFieldByName(toName);
        TNaxMetaData_Field* fromField = m_fromTable->FindFieldByName(fromName);
        AddFieldPair(fromField, toField);
        if (!fromField)
            throw Exception(QStringLiteral("Fant ikke FromField: ") + fromName + QStringLiteral(" i tabell: ")
                            + m_fromTable->GetQualifiedName() + ofKey);
        if (!toField)
            throw Exception(QStringLiteral("Fant ikke ToField: ") + toName + QStringLiteral(" i tabell: ")
                            + m_toTable->GetQualifiedName() + ofKey);
    }
}

std::shared_ptr<INaxMetaData_FieldPair> TNaxMetaData_ForeignKey::AddFieldPair(TNaxMetaData_Field* fromField,
                                                                              TNaxMetaData_Field* toField)
{
    return m_fieldPairs->AddPair(fromField, toField);
}

std::shared_ptr<INAXMetaData> TNaxMetaData_ForeignKey::GetMetaData() const
{
    // Gives null when the key has no model. Otherwise shared_from_this requires the model to be
    // held by a shared_ptr, as Create makes it.
    return m_metaData ? m_metaData->shared_from_this() : nullptr;
}

QString TNaxMetaData_ForeignKey::GetDebugText() const
{
    // A table that is not resolved, for example before LoadFromDataset, shows as an empty name
    // instead of failing.
    return QStringLiteral("ID: %1 Navn: %2 DisplayNavn: %3, FraTabell: %4 TilTabell: %5 BrukInvers: %6")
        .arg(QString::number(m_keyId), m_name, m_displayName, m_fromTable ? m_fromTable->GetName() : QString(),
             m_toTable ? m_toTable->GetName() : QString(),
             m_useInverse ? QStringLiteral("Ja") : QStringLiteral("Nei"));
}

TNaxMetaData_ForeignKeysToRelatedTables::TEntry& TNaxMetaData_ForeignKeysToRelatedTables::Obtain(TNaxMetaData_Table* otherTable)
{
    // The entry key is the other table's id written as decimal text.
    const QString key = QString::number(otherTable->GetTableID());
    auto position = EntryPosition(m_entries, key);
    // Inserting at the lower-bound position keeps the entries sorted. An existing entry is reused,
    // so each other table has at most one entry, and a new entry starts with an empty key list.
    if (position == m_entries.end() || position->key != key)
        position = m_entries.insert(position, TEntry{key, otherTable, std::make_shared<TNaxMetaData_ForeignKeys>()});
    // The reference points into the vector, so a later Obtain that inserts can move the entries
    // and invalidate it.
    return *position;
}

const TNaxMetaData_ForeignKeysToRelatedTables::TEntry* TNaxMetaData_ForeignKeysToRelatedTables::Find(
    const TNaxMetaData_Table* otherTable) const
{
    const QString key = QString::number(otherTable->GetTableID());
    const auto position = EntryPosition(m_entries, key);
    // Null when no entry exists for that table.
    return position != m_entries.end() && position->key == key ? &*position : nullptr;
}
