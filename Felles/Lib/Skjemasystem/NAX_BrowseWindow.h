#pragma once

// What a window that browses a table or a saved list tells the main window, so that opening
// the same table or list again brings that window forward instead of opening another.
class INaxBrowseWindow {
public:
    virtual ~INaxBrowseWindow() = default;

    virtual int GetBrowsedTableId() const = 0;
    // The saved list the window shows; 0 when it searches the whole table.
    virtual int GetBrowsedListId() const = 0;
};
