#pragma once

#include "NAX_Explorer.h"

class TNAX_DOAMetaController;
class TNaxMetaData_Table;
class TNaxMetaData_TableCategory;

inline const QString NaxExplorerMenuBrowseTableObjects = QStringLiteral("NaxExplorerMenuBrowseTableObjects");
// Followed by the name of the metadata operation that a drop offers.
inline const QString NaxExplorerMetaDataOperationPrefix = QStringLiteral("NaxExplorerMetaDataOperation_");

// "Datakilder" and its folders: the metadata's table categories, each folder holding one
// search form per table of its category. Only categories that hold tables, at any depth, show.
class TNaxDBSearchSystemDirectoryObject final : public TNaxDirectoryObject {
public:
    // metaController: none takes the parent folder's.
    TNaxDBSearchSystemDirectoryObject(TNaxMetaData_TableCategory* category, TNAX_DOAMetaController* metaController);

    TNAX_DOAMetaController* GetMetaController() const;
    TNaxMetaData_TableCategory* GetCategory() const { return m_category; }

    bool LoadSubDirectories() override;
    bool LoadContents() override;
    bool Delete() override { return false; }

private:
    TNaxMetaData_TableCategory* m_category;
    TNAX_DOAMetaController* m_metaController;
};

// The search form of one table: opening it browses the table. Objects of the table dropped on
// it show in a new search window; other objects offer the metadata's operations that take
// them into the table.
class TNaxDBSearchSystemDirectoryContentObject final : public TNaxDirectoryContentObject {
public:
    TNaxDBSearchSystemDirectoryContentObject(int tableId, const QString& caption, int imageIndex);

    int GetTableId() const { return m_tableId; }
    TNAX_DOAMetaController* GetMetaController() const;

    bool Delete() override { return false; }
    bool CanDrop(QObject* source, quint8 shift) override;
    void BuildDropOperations(TNaxDirectoryOperations& operations, const TNaxDropped& dropped, quint8 shift) override;
    void ExecuteDropOperation(QObject* sender, TNaxDirectoryOperation& operation, const TNaxDropped& dropped) override;

private:
    TNaxMetaData_Table* Table() const;

    int m_tableId;
};
