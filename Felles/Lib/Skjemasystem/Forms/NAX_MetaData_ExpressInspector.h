#pragma once

#include "NAX_QuerySystem.h"

#include <QString>
#include <memory>

class INaxDBServices;
class NaxInspector;
class NaxInspectorRow;

// What every row of a search inspector knows: the node field it searches (none for a
// category) and the text it searches for.
class INaxInspectorRow {
public:
    virtual ~INaxInspectorRow() = default;
    virtual std::shared_ptr<INaxNodeField> GetNodeField() const = 0;
    virtual void SetNodeField(const std::shared_ptr<INaxNodeField>& nodeField) = 0;
    // The value to search for: the text as shown, or the id behind a looked-up text.
    virtual QString GetSearchText() = 0;
    // Shows a stored search value in the row.
    virtual void SetSearchText(const QString& text) = 0;
    // Makes the row the inspector's focused row.
    virtual void FocusRow() = 0;
};

// The search inspector binding. Pick rows run their lookup queries through the services
// given here; a binding without services never loads a pick list.
class TNaxQueryInspector final : public INaxQueryInspector {
public:
    explicit TNaxQueryInspector(std::shared_ptr<INaxDBServices> services);
    ~TNaxQueryInspector() override;

    QWidget* GetInspector() const override;
    void SetInspector(QWidget* control) override;
    void ReadFromQuery(INaxQueryBuilder& builder) override;
    void WriteToQuery(INaxQueryBuilder& builder) override;
    void SaveToLayout(INaxSearchTreeLayout& layout) override;
    void LoadFromLayout(INaxSearchTreeLayout& layout) override;
    INaxInspectorRow* FindRow(const INaxNodeField& nodeField, bool raiseWhenMissing) override;
    INaxInspectorRow* FindRowEx(const INaxTableNode& tableNode, const TNaxMetaData_Field& field,
        bool raiseWhenMissing) override;
    void SetRowSearchText(const INaxNodeField& nodeField, const QString& text) override;
    QString GetRowSearchText(const INaxNodeField& nodeField) override;

private:
    std::shared_ptr<INaxDBServices> m_services;
    NaxInspector* m_inspector = nullptr;
};

// The row's binding interface; a row without one raises "Ukjent/ubehandlet radtype: ".
INaxInspectorRow& NAX_GetInspectorRow(NaxInspectorRow* row);
// The same, nullptr instead of the error.
INaxInspectorRow* NAX_QueryInspectorRow(NaxInspectorRow* row);
void NAX_SetInspectorRowNodeField(NaxInspectorRow* row, const std::shared_ptr<INaxNodeField>& nodeField);
std::shared_ptr<INaxNodeField> NAX_GetInspectorRowNodeField(NaxInspectorRow* row);
QString NAX_GetInspectorRowSearchText(NaxInspectorRow* row);
void NAX_SetInspectorRowSearchText(NaxInspectorRow* row, const QString& text);
// True when the row searches a field (the search window paints such rows).
bool NAX_InspectorRowHasNodeField(NaxInspectorRow* row);
// Empties the search text of the row and of every row below it, depth first.
void NAX_ClearInspectorNodeSearchTexts(NaxInspectorRow* row);
// The same for every top-level row: the clear-search-values actions.
void NAX_ClearInspectorSearchTexts(NaxInspector& inspector);
