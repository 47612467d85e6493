/*
 * Routes browse requests to openers that window units register. BrowseTable looks up an opener by
 * the type of the request's table, and BrowseList uses the single list opener.
 * NaxStandardBrowseImplementation holds the one instance and registers it on first use, so openers
 * must be registered on that instance before a request arrives.
 */
#include "NAX_StandardBrowseImplementation.h"

#include "NAX_MetaDataTable.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"

void TNAXStandardBrowseImplementation::RegisterTableOpener(int tableType, TTableOpener opener)
{
    // operator[] inserts or overwrites, so the latest opener for a table type wins. BrowseTable
    // treats an empty function the same as no opener.
    m_tableOpeners[tableType] = std::move(opener);
}

void TNAXStandardBrowseImplementation::RegisterListOpener(TListOpener opener)
{
    m_listOpener = std::move(opener);
}

void TNAXStandardBrowseImplementation::BrowseTable(TNAX_MetaController* metaController,
                                                   std::shared_ptr<INaxBrowseTableArguments> arguments)
{
    NAX_ASSERT(metaController);
    NAX_ASSERT(arguments);
    const TNaxMetaData_Table* table = arguments->GetTable();
    NAX_ASSERT(table);
    const auto opener = m_tableOpeners.find(table->GetTableType());
    // A user who asked to see a table is told why nothing opens.
    if (opener == m_tableOpeners.end() || !opener->second)
        throw Exception(QStringLiteral("Tabellen %1 kan ikke åpnes, fordi ikke noe vindu viser tabeller av type %2.")
                            .arg(table->GetDisplayName())
                            .arg(table->GetStoredTableType()));
    // The opener gets the controller by reference and shares ownership of the arguments.
    opener->second(*metaController, arguments);
}

void TNAXStandardBrowseImplementation::BrowseList(TNAX_MetaController* metaController,
                                                  std::shared_ptr<INaxDBList> list)
{
    NAX_ASSERT(list);
    if (list->GetTableId() == 0)
        throw Exception(QStringLiteral("Heterogene lister er ikke støttet ennå"));
    if (!m_listOpener)
        throw Exception(QStringLiteral("Lista %1 kan ikke åpnes, fordi ikke noe vindu viser lister.").arg(list->GetName()));
    NAX_ASSERT(metaController);
    m_listOpener(*metaController, list);
}

TNAXStandardBrowseImplementation& NaxStandardBrowseImplementation()
{
    // Created once, on the first call. The registration check runs on every call, so this instance
    // is registered only while no other one is.
    static const auto implementation = std::make_shared<TNAXStandardBrowseImplementation>();
    if (!RegisteredStandardBrowseImplementation())
        SetRegisteredStandardBrowseImplementation(implementation);
    return *implementation;
}
