#pragma once

#include <functional>
#include <map>
#include <memory>

class INaxBrowseTableArguments;
class INaxDBList;
class TNAX_MetaController;
class TNaxMetaData_Table;

// The windows that a browse request opens: the meta controller decides what to browse, this
// object chooses the window. A table opens the window of its kind (the search window for an
// object table, the reference-table editor for a reference table), a list of one table's
// objects the search window on that list. Each window's unit registers its opener, so that
// the metadata layer depends on no window.
class TNAXStandardBrowseImplementation {
public:
    using TTableOpener = std::function<void(TNAX_MetaController& metaController,
                                            const std::shared_ptr<INaxBrowseTableArguments>& arguments)>;
    using TListOpener = std::function<void(TNAX_MetaController& metaController, const std::shared_ptr<INaxDBList>& list)>;

    // The window of the tables of this kind (the model's table type); replaces an earlier one.
    void RegisterTableOpener(int tableType, TTableOpener opener);
    void RegisterListOpener(TListOpener opener);

    // Opens the window of the table's kind with the request; the table is the request's.
    // A kind that no window opens raises a message that says so.
    void BrowseTable(TNAX_MetaController* metaController, const TNaxMetaData_Table* table,
                     const std::shared_ptr<INaxBrowseTableArguments>& arguments);
    // Opens the window of the list when all its objects belong to one table; a list of
    // several tables raises "Heterogene lister er ikke støttet ennå".
    void BrowseList(TNAX_MetaController* metaController, const std::shared_ptr<INaxDBList>& list);

private:
    std::map<int, TTableOpener> m_tableOpeners;
    TListOpener m_listOpener;
};

// The program's one standard browse implementation.
TNAXStandardBrowseImplementation& NaxStandardBrowseImplementation();
