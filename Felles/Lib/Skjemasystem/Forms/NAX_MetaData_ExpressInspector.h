#pragma once

#include "NAX_QuerySystem.h"
#include "NaxInspectorRow.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class INaxDBServices;
class INaxSearchTreeLayout_Field;
class INaxSearchTreeLayout_FieldGroup;
class TNaxInspector;
class TOracleDataSet;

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

// The base of the binding's rows: a row of the inspector that knows the node field it
// searches. Its search text is the shown value, as typed or picked.
class TNaxInspectorBoundRow : public TNaxInspectorRow, public INaxInspectorRow {
public:
    explicit TNaxInspectorBoundRow(Editor editor);

    std::shared_ptr<INaxNodeField> GetNodeField() const override { return m_nodeField; }
    void SetNodeField(const std::shared_ptr<INaxNodeField>& nodeField) override { m_nodeField = nodeField; }
    QString GetSearchText() override { return value(); }
    void SetSearchText(const QString& text) override { setValue(text); }
    void FocusRow() override;

private:
    std::shared_ptr<INaxNodeField> m_nodeField;
};

// A free-text row, and the category rows (which search nothing).
class TNAX_dxInspectorTextRow : public TNaxInspectorBoundRow {
public:
    TNAX_dxInspectorTextRow() : TNaxInspectorBoundRow(Editor::Text) {}
};

// A row with a list from its field's POPUP_QUERY, loaded at its first need and never again.
// A list that fails to load leaves the row a free-text row: the error is shown once, where
// the load was asked for, and the user can still type the value.
class TNAX_dxInspectorTextPickRow : public TNaxInspectorBoundRow {
public:
    TNAX_dxInspectorTextPickRow(Editor editor, std::shared_ptr<INaxDBServices> services);

    // Without services, or for a field without a pop-up, the list stays empty.
    void LoadPickList();

protected:
    // Reads the open lookup dataset from its current row to its end.
    virtual void FillPickList(TOracleDataSet& dataSet) = 0;
    bool PickListFailed() const { return m_pickListFailed; }

private:
    std::shared_ptr<INaxDBServices> m_services;
    bool m_pickListLoaded = false;
    bool m_pickListFailed = false;
};

// Text that may also be picked from the TEKST values of the lookup query; the list is read
// when the user first opens it.
class TNAX_dxInspectorTextPickRow_SimplePick final : public TNAX_dxInspectorTextPickRow {
public:
    explicit TNAX_dxInspectorTextPickRow_SimplePick(std::shared_ptr<INaxDBServices> services);
    void prepareDropDown() override;

protected:
    void FillPickList(TOracleDataSet& dataSet) override;
};

// A choice among the TEKST values of the lookup query that searches the ID behind the chosen
// text; the list is read when the editor opens or a stored id is shown.
class TNAX_dxInspectorTextPickRow_LookupPick final : public TNAX_dxInspectorTextPickRow {
public:
    explicit TNAX_dxInspectorTextPickRow_LookupPick(std::shared_ptr<INaxDBServices> services);

    // The id behind the shown text; a text that is not in the list raises.
    QString GetSearchText() override;
    // Shows the text of the id; an id that is no longer listed is told to the user and
    // leaves the row empty.
    void SetSearchText(const QString& text) override;
    void prepareEditor() override;

protected:
    void FillPickList(TOracleDataSet& dataSet) override;

private:
    // The k-th id belongs to the k-th pick item.
    QStringList m_lookupIds;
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
    TNaxInspector& Inspector() const;
    // The group's field rows, then a category row per subgroup with the subgroup's rows.
    void AddGroupRows(const INaxSearchTreeLayout_FieldGroup& group, TNaxInspectorRow* parent);
    void AddFieldRow(const INaxSearchTreeLayout_Field& element, TNaxInspectorRow* parent);
    void SaveRows(const QList<TNaxInspectorRow*>& rows, INaxSearchTreeLayout_FieldGroup& group);
    INaxInspectorRow* FindRowWhere(const std::function<bool(const INaxNodeField&)>& matches, bool raiseWhenMissing);

    std::shared_ptr<INaxDBServices> m_services;
    TNaxInspector* m_inspector = nullptr;
};

// A new row of the same kind, caption and category mark as a bound row; a row that searches
// a field gets a node field of its own over the same table node and field. Rows under it
// are not copied.
std::unique_ptr<TNaxInspectorRow> NAX_CopyInspectorRow(TNaxInspectorRow& row,
                                                      const std::shared_ptr<INaxDBServices>& services);
// The row's binding interface; a row without one raises "Ukjent/ubehandlet radtype: ".
INaxInspectorRow& NAX_GetInspectorRow(TNaxInspectorRow* row);
// The same, nullptr instead of the error.
INaxInspectorRow* NAX_QueryInspectorRow(TNaxInspectorRow* row);
void NAX_SetInspectorRowNodeField(TNaxInspectorRow* row, const std::shared_ptr<INaxNodeField>& nodeField);
std::shared_ptr<INaxNodeField> NAX_GetInspectorRowNodeField(TNaxInspectorRow* row);
QString NAX_GetInspectorRowSearchText(TNaxInspectorRow* row);
void NAX_SetInspectorRowSearchText(TNaxInspectorRow* row, const QString& text);
// True when the row searches a field (the search window paints such rows).
bool NAX_InspectorRowHasNodeField(TNaxInspectorRow* row);
// Empties the search text of the row and of every row below it, depth first.
void NAX_ClearInspectorNodeSearchTexts(TNaxInspectorRow* row);
// The same for every top-level row: the clear-search-values actions.
void NAX_ClearInspectorSearchTexts(TNaxInspector& inspector);
