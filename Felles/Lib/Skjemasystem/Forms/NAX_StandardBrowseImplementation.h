#pragma once

#include "NAX_MetaController.h"

#include <functional>
#include <map>
#include <memory>

class INaxDBList;

// The windows that a browse request opens: the meta controller decides what to browse, this
// object chooses the window. A table opens the window of its kind (the search window for an
// object table, the reference-table editor for a reference table), a list of one table's
// objects the search window on that list. Each window's unit registers its opener, so that
// the metadata layer depends on no window.
class TNAXStandardBrowseImplementation final : public INaxStandardBrowseImplementation {
public:
    using TTableOpener = std::function<void(TNAX_MetaController& metaController,
                                            const std::shared_ptr<INaxBrowseTableArguments>& arguments)>;
    using TListOpener = std::function<void(TNAX_MetaController& metaController, const std::shared_ptr<INaxDBList>& list)>;

    // The window of the tables of this kind (the model's table type); replaces an earlier one.
    void RegisterTableOpener(int tableType, TTableOpener opener);
    void RegisterListOpener(TListOpener opener);

    // Opens the window of the kind of the request's table with the request. A kind that no
    // window opens raises a message that says so.
    void BrowseTable(TNAX_MetaController* metaController, std::shared_ptr<INaxBrowseTableArguments> arguments) override;
    // Opens the window of the list when all its objects belong to one table; a list of
    // several tables raises "Heterogene lister er ikke støttet ennå".
    void BrowseList(TNAX_MetaController* metaController, std::shared_ptr<INaxDBList> list) override;

private:
    std::map<int, TTableOpener> m_tableOpeners;
    TListOpener m_listOpener;
};

// The program's one standard browse implementation, where the windows register their
// openers. The first call makes it the meta controllers' standard browse implementation
// unless another is registered, so that browse requests reach those openers.
TNAXStandardBrowseImplementation& NaxStandardBrowseImplementation();
