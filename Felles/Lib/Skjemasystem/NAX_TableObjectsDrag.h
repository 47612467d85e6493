#pragma once

#include "NAX_DragControlObject.h"
#include "NAX_TableObjects.h"

// The drag objects that carry table objects and queries between windows. A drop target
// finds the drag object with TNaxDragControlObject::FromMimeData and asks it by
// dynamic_cast what it carries.

// Objects of one table; the dragging control fills the id list.
class TNaxTableObjectsDragObject : public TNaxDragControlObject {
public:
    TNaxTableObjectsDragObject(QWidget* control, TNaxMetaData_Table* sourceTable);

    virtual QStringList& GetObjectIDs() { return m_objectIds; }
    virtual TNaxMetaData_Table* GetSourceTable() { return m_sourceTable; }
    virtual void SetSourceTable(TNaxMetaData_Table* table) { m_sourceTable = table; }

private:
    TNaxMetaData_Table* m_sourceTable;
    QStringList m_objectIds;
};

// Objects of one table, answered from a list of one type.
class TNaxTableObjectsDragObject_SingleType : public TNaxTableObjectsDragObject {
public:
    TNaxTableObjectsDragObject_SingleType(QWidget* control, std::shared_ptr<INaxSingleTypeObjectList> list);

    QStringList& GetObjectIDs() override { return m_singleType->GetObjectIDs(); }
    TNaxMetaData_Table* GetSourceTable() override { return m_singleType->GetObjectType(); }
    // The table is the list's; replacing it is an internal error.
    void SetSourceTable(TNaxMetaData_Table* table) override;

    std::shared_ptr<INaxSingleTypeObjectList> GetSingleTypeObjectList() const { return m_singleType; }
    // None when the list is no list of several types.
    std::shared_ptr<INaxMultiTypeObjectList> GetMultiTypeObjectList() const { return m_multiType; }

private:
    std::shared_ptr<INaxSingleTypeObjectList> m_singleType;
    std::shared_ptr<INaxMultiTypeObjectList> m_multiType;
};

// Objects of any number of tables, or none.
class TNaxObjectsDragObject_SingleOrMultiTypeOrNone : public TNaxDragControlObject {
public:
    TNaxObjectsDragObject_SingleOrMultiTypeOrNone(QWidget* control, std::shared_ptr<INaxMultiTypeObjectList> list);

    // None when the drag carries no list.
    std::shared_ptr<INaxMultiTypeObjectList> GetMultiTypeObjectList() const { return m_multiType; }
    // None unless the list holds exactly one table.
    std::shared_ptr<INaxSingleTypeObjectList> GetSingleTypeObjectList() const { return m_singleType; }

private:
    std::shared_ptr<INaxMultiTypeObjectList> m_multiType;
    std::shared_ptr<INaxSingleTypeObjectList> m_singleType;
};

// A query of a table, as saved-query XML.
class TNaxQueryDragObject : public TNaxDragControlObject {
public:
    using TNaxDragControlObject::TNaxDragControlObject;
    virtual int GetTableID() const = 0;
    virtual QString GetQueryXML() const = 0;
};

class TNaxStandardQueryDragObject final : public TNaxQueryDragObject {
public:
    TNaxStandardQueryDragObject(QWidget* control, int tableId, const QString& queryXml)
        : TNaxQueryDragObject(control), m_tableId(tableId), m_queryXml(queryXml) {}
    int GetTableID() const override { return m_tableId; }
    QString GetQueryXML() const override { return m_queryXml; }

private:
    int m_tableId;
    QString m_queryXml;
};

// Walks the ids of a table-objects drag object; every pair has its source table.
class TNaxTableObjectIterator_DragObjectWrapper final : public TNaxPositionedTableObjectIterator {
public:
    explicit TNaxTableObjectIterator_DragObjectWrapper(TNaxTableObjectsDragObject* dragObject);
    TNaxMetaData_Table* GetCurrentTable() override;
    TNaxMetaData_Table* GetCommonTable() override;
    QString GetObjectID() override;
    bool Eof() override { return Position() >= m_dragObject->GetObjectIDs().size(); }

private:
    TNaxTableObjectsDragObject* m_dragObject;
    bool m_commonTableRead = false;
    TNaxMetaData_Table* m_commonTable = nullptr;
};
