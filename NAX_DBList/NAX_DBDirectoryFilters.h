#pragma once

#include "NAX_ExplorerWindow.h"

class INAXMetaData;

// The type filters of the database tree that the open and save dialogs offer. A restricting
// filter shows only search forms and lists (with their shortcuts) whose table the metadata
// above the object knows, and directory shortcuts; directories and other objects are hidden.
class TNaxDBDirectoryFilter : public TNaxDirectoryFilter {
public:
    TNaxDBDirectoryFilter(const TNaxDBDirectoryFilter&) = delete;
    TNaxDBDirectoryFilter& operator=(const TNaxDBDirectoryFilter&) = delete;
    virtual ~TNaxDBDirectoryFilter() = default;

    virtual bool Accepts(TNaxDirectoryContentObject* object) const = 0;

protected:
    explicit TNaxDBDirectoryFilter(const QString& caption);
};

// "All objekter": everything.
class TNaxDirectoryFilterDisplayAllObjects final : public TNaxDBDirectoryFilter {
public:
    TNaxDirectoryFilterDisplayAllObjects();
    bool Accepts(TNaxDirectoryContentObject*) const override { return true; }
};

// "Kjente objekter": known search forms; lists, list shortcuts and search-form shortcuts of
// known tables; directory shortcuts.
class TNaxDirectoryFilterDisplayKnownObjects final : public TNaxDBDirectoryFilter {
public:
    TNaxDirectoryFilterDisplayKnownObjects();
    bool Accepts(TNaxDirectoryContentObject* object) const override;
};

// "Kjente listetyper": lists and list shortcuts of known tables; directory shortcuts.
class TNaxDirectoryFilterDisplayKnownLists final : public TNaxDBDirectoryFilter {
public:
    TNaxDirectoryFilterDisplayKnownLists();
    bool Accepts(TNaxDirectoryContentObject* object) const override;
};

// "Kjente søkeskjema": known search forms and search-form shortcuts; directory shortcuts.
class TNaxDirectoryFilterDisplayAllSearchObjects final : public TNaxDBDirectoryFilter {
public:
    TNaxDirectoryFilterDisplayAllSearchObjects();
    bool Accepts(TNaxDirectoryContentObject* object) const override;
};

// The lists one can save into: lists and list shortcuts of one table and kind ("Plukkliste"
// for kind 0, "Søkeliste" for kind 2), and directory shortcuts. A shortcut is judged by its own
// row.
class TNaxDirectoryFilterSaveInListOfTableType final : public TNaxDBDirectoryFilter {
public:
    TNaxDirectoryFilterSaveInListOfTableType();

    int GetTableId() const { return m_tableId; }
    void SetTableId(int value) override { m_tableId = value; }
    int GetListType() const { return m_listType; }
    // Kinds 0 and 2 also set the caption.
    void SetListType(int value);
    bool Accepts(TNaxDirectoryContentObject* object) const override;

private:
    int m_tableId = 0;
    int m_listType = 0;
};

// The metadata of the meta controller above the object; none when there is none.
std::shared_ptr<INAXMetaData> NaxMetaDataAbove(TNaxDirectoryContentObject* object);
