/*
 * Builds the drag objects that carry table objects and walks their ids. The single-type object
 * answers its table and ids from a shared single-type list, and also keeps that list as a
 * multi-type list when it is one. The single-or-multi object does the reverse, but only when its
 * list reports exactly one type. The iterator wrapper reads the ids of a table-objects drag object
 * by position and pairs each id with the drag object's source table.
 */
#include "NAX_TableObjectsDrag.h"

#include "NAX_Basis.h"
#include "NaxException.h"

TNaxTableObjectsDragObject::TNaxTableObjectsDragObject(QWidget* control, TNaxMetaData_Table* sourceTable)
    : TNaxDragControlObject(control), m_sourceTable(sourceTable)
{
    NAX_ASSERT(sourceTable);
}

namespace {

// Runs in the base initializer, before list is moved into m_singleType.
TNaxMetaData_Table* SingleTypeOf(const std::shared_ptr<INaxSingleTypeObjectList>& list)
{
    NAX_ASSERT(list);
    return list->GetObjectType();
}

} // namespace

TNaxTableObjectsDragObject_SingleType::TNaxTableObjectsDragObject_SingleType(
    QWidget* control, std::shared_ptr<INaxSingleTypeObjectList> list)
    : TNaxTableObjectsDragObject(control, SingleTypeOf(list))
    , m_singleType(std::move(list))
    , m_multiType(std::dynamic_pointer_cast<INaxMultiTypeObjectList>(m_singleType))
{
}

void TNaxTableObjectsDragObject_SingleType::SetSourceTable(TNaxMetaData_Table*)
{
    RaiseInternalError(QStringLiteral("Ikke meningen å kalles"),
                       QStringLiteral("TNaxTableObjectsDragObject_SingleType.SetSourceTable"));
}

TNaxObjectsDragObject_SingleOrMultiTypeOrNone::TNaxObjectsDragObject_SingleOrMultiTypeOrNone(
    QWidget* control, std::shared_ptr<INaxMultiTypeObjectList> list)
    : TNaxDragControlObject(control), m_multiType(std::move(list))
{
    // A null list leaves both views empty.
    if (m_multiType && m_multiType->GetObjectTypeCount() == 1)
        m_singleType = std::dynamic_pointer_cast<INaxSingleTypeObjectList>(m_multiType);
}

TNaxTableObjectIterator_DragObjectWrapper::TNaxTableObjectIterator_DragObjectWrapper(TNaxTableObjectsDragObject* dragObject)
    : m_dragObject(dragObject)
{
    NAX_ASSERT(dragObject);
}

TNaxMetaData_Table* TNaxTableObjectIterator_DragObjectWrapper::GetCurrentTable()
{
    NAX_ASSERT(!Eof());
    return m_dragObject->GetSourceTable();
}

TNaxMetaData_Table* TNaxTableObjectIterator_DragObjectWrapper::GetCommonTable()
{
    // The table is read once, so a later SetSourceTable does not change the answer.
    if (!m_commonTableRead) {
        m_commonTable = m_dragObject->GetSourceTable();
        m_commonTableRead = true;
    }
    return m_commonTable;
}

QString TNaxTableObjectIterator_DragObjectWrapper::GetObjectID()
{
    NAX_ASSERT(!Eof());
    return m_dragObject->GetObjectIDs().at(Position());
}

