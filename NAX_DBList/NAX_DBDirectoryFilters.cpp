/*
 * Decides which objects of the database directory tree each type filter shows. The base
 * constructor routes the inherited OnFilter callback to the virtual Accepts, so the tree asks each
 * filter per object. The helpers recognise an object's kind by dynamic_cast. They treat a table as
 * known when its id is found in the metadata reached through the nearest selection or
 * search-system ancestor, and table id 0 is never known. The save filter skips the metadata and
 * instead matches a list's table id and list kind against the values set on the filter.
 */
#include "NAX_DBDirectoryFilters.h"

#include "NAX_DBSearchSystem.h"
#include "NAX_DBSelection.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"

namespace {

// These strings are compared with GetShortcutType; the filters also pass an empty QString, which
// stands for a plain list rather than a shortcut.
const QString kDirectoryShortcut = QStringLiteral("KATALOG");
const QString kListShortcut = QStringLiteral("LISTE");
const QString kSearchFormShortcut = QStringLiteral("SOKJESKJEMA");

// Table 0 stands for several tables, which no metadata knows as one.
bool KnownTable(TNaxDirectoryContentObject* object, int tableId)
{
    if (tableId == 0)
        return false;
    // Without a meta controller above the object there is no metadata, so no table counts as
    // known.
    const auto metaData = NaxMetaDataAbove(object);
    return metaData && metaData->FindTableByID(tableId);
}

bool KnownSearchForm(TNaxDirectoryContentObject* object)
{
    // Only search-system content objects count as search forms; any other object fails the cast
    // and is rejected.
    auto* form = dynamic_cast<TNaxDBSearchSystemDirectoryContentObject*>(object);
    return form && KnownTable(form, form->GetTableId());
}

// A list or shortcut whose type is one of types and whose table is known, or a directory
// shortcut.
bool KnownListOfTypes(TNaxDirectoryContentObject* object, const QStringList& types)
{
    auto* list = dynamic_cast<TNaxDBSelectionObject*>(object);
    if (!list)
        return false;
    // Directory shortcuts are accepted before any table check, so their table id is never looked
    // up.
    if (list->GetShortcutType() == kDirectoryShortcut)
        return true;
    // For example, with types {empty, "LISTE"} a "SOKJESKJEMA" shortcut is rejected whatever its
    // table, while a plain list of table 12 passes only if the metadata finds table 12.
    return types.contains(list->GetShortcutType()) && KnownTable(list, list->GetTableId());
}

} // namespace

// A selection-directory ancestor wins over a search-system one; the result is null when neither
// exists or the found directory has no meta controller.
std::shared_ptr<INAXMetaData> NaxMetaDataAbove(TNaxDirectoryContentObject* object)
{
    TNAX_DOAMetaController* metaController = nullptr;
    if (auto* selection = object->FindAncestorOfClass<TNaxDBSelectionDirectoryObject>())
        metaController = selection->GetMetaController();
    else if (auto* sources = object->FindAncestorOfClass<TNaxDBSearchSystemDirectoryObject>())
        metaController = sources->GetMetaController();
    return metaController ? metaController->GetMetaData() : nullptr;
}

TNaxDBDirectoryFilter::TNaxDBDirectoryFilter(const QString& caption)
{
    Caption = caption;
    // The lambda captures this, so the callback is valid only while the filter lives; because
    // Accepts is virtual, each subclass's own rule decides.
    OnFilter = [this](QObject*, TNaxDirectoryContentObject* object, bool& accept) { accept = Accepts(object); };
}

TNaxDirectoryFilterDisplayAllObjects::TNaxDirectoryFilterDisplayAllObjects()
    : TNaxDBDirectoryFilter(QStringLiteral("All objekter"))
{
}

TNaxDirectoryFilterDisplayKnownObjects::TNaxDirectoryFilterDisplayKnownObjects()
    : TNaxDBDirectoryFilter(QStringLiteral("Kjente objekter"))
{
}

bool TNaxDirectoryFilterDisplayKnownObjects::Accepts(TNaxDirectoryContentObject* object) const
{
    // The empty string admits plain lists, and the two shortcut types admit list and search-form
    // shortcuts.
    return KnownSearchForm(object) || KnownListOfTypes(object, {QString(), kListShortcut, kSearchFormShortcut});
}

TNaxDirectoryFilterDisplayKnownLists::TNaxDirectoryFilterDisplayKnownLists()
    : TNaxDBDirectoryFilter(QStringLiteral("Kjente listetyper"))
{
}

bool TNaxDirectoryFilterDisplayKnownLists::Accepts(TNaxDirectoryContentObject* object) const
{
    return KnownListOfTypes(object, {QString(), kListShortcut});
}

TNaxDirectoryFilterDisplayAllSearchObjects::TNaxDirectoryFilterDisplayAllSearchObjects()
    : TNaxDBDirectoryFilter(QStringLiteral("Kjente søkeskjema"))
{
}

bool TNaxDirectoryFilterDisplayAllSearchObjects::Accepts(TNaxDirectoryContentObject* object) const
{
    return KnownSearchForm(object) || KnownListOfTypes(object, {kSearchFormShortcut});
}

TNaxDirectoryFilterSaveInListOfTableType::TNaxDirectoryFilterSaveInListOfTableType()
    : TNaxDBDirectoryFilter(QStringLiteral("Plukkliste"))
{
}

void TNaxDirectoryFilterSaveInListOfTableType::SetListType(int value)
{
    m_listType = value;
    // Any kind other than 0 or 2 stores the kind but keeps whatever caption was already set.
    if (value == 0)
        Caption = QStringLiteral("Plukkliste");
    else if (value == 2)
        Caption = QStringLiteral("Søkeliste");
}

bool TNaxDirectoryFilterSaveInListOfTableType::Accepts(TNaxDirectoryContentObject* object) const
{
    auto* list = dynamic_cast<TNaxDBSelectionObject*>(object);
    if (!list)
        return false;
    const QString& type = list->GetShortcutType();
    // A plain list or list shortcut must match both values: a filter set to table 12, kind 2
    // rejects a kind-0 list of table 12.
    if (type.isEmpty() || type == kListShortcut)
        return list->GetTableId() == m_tableId && list->GetListType() == m_listType;
    // Every other shortcut type, such as a search-form shortcut, is rejected.
    return type == kDirectoryShortcut;
}
