/*
 * Builds the search inspector's rows from a search-tree layout and carries search texts between
 * those rows and a query builder's constraints. Each field row is a bound row that holds a node
 * field, and its class follows the field's pop-up type: plain text, a simple pick list, or a
 * lookup whose shown texts stand for ids. TNaxQueryInspector fills the inspector from a layout,
 * writes non-empty row texts as constraints, reads constraints back into rows, and saves the rows
 * to a layout again. A row's pick list is read from a stored query the first time it is needed.
 * The free NAX_ functions reach a row's bound interface by dynamic_cast.
 */
#include "NAX_MetaData_ExpressInspector.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_SearchTreeLayout.h"
#include "NAX_TableNodes.h"
#include "NaxException.h"
#include "NaxInspector.h"
#include "OracleDataSet.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace {

// Codes other than upper and lower give normal case.
TNaxInspectorRow::CharCase RowCharCase(int charCase)
{
    switch (charCase) {
    case kNaxCharCaseUpper:
        return TNaxInspectorRow::CharCase::Upper;
    case kNaxCharCaseLower:
        return TNaxInspectorRow::CharCase::Lower;
    default:
        return TNaxInspectorRow::CharCase::Normal;
    }
}

// The row class of the field's pop-up: none, a lookup, or a simple pick list.
std::unique_ptr<TNaxInspectorBoundRow> NewFieldRow(TNaxMetaData_Field& field,
                                                   const std::shared_ptr<INaxDBServices>& services)
{
    // Type 1 gives a lookup row, which shows texts but searches ids; type 2 gives a pick list
    // whose chosen text is searched as it stands; type 0 gives a plain text row.
    const int popupType = field.GetPopupType();
    NAX_ASSERT(popupType >= 0 && popupType <= 2);
    if (popupType == 1)
        return std::make_unique<TNAX_dxInspectorTextPickRow_LookupPick>(services);
    if (popupType == 2)
        return std::make_unique<TNAX_dxInspectorTextPickRow_SimplePick>(services);
    return std::make_unique<TNAX_dxInspectorTextRow>();
}

// A row that searches the node field, of the kind its field's pop-up asks for.
std::unique_ptr<TNaxInspectorBoundRow> NewNodeFieldRow(const std::shared_ptr<INaxNodeField>& nodeField,
                                                       const std::shared_ptr<INaxDBServices>& services)
{
    NAX_ASSERT(nodeField && nodeField->GetField());
    TNaxMetaData_Field& field = *nodeField->GetField();
    std::unique_ptr<TNaxInspectorBoundRow> row = NewFieldRow(field, services);
    row->setCharCase(RowCharCase(field.GetCharCase()));
    row->setHint(field.GetShortDescription());
    row->SetNodeField(nodeField);
    return row;
}

// The row's caption as a layout title: empty while it is the field's own caption, so that
// the layout follows later changes of the field's display name.
QString TitleOfCaption(TNaxMetaData_Field& field, const QString& caption)
{
    // A caption equal to the field's own yields an empty title; any other caption goes through
    // RemoveCaptionSuffix before it is stored.
    return caption == field.GetCaption() ? QString() : RemoveCaptionSuffix(field, caption);
}

QString ClassNameOf(const TNaxInspectorRow& row)
{
    // Names the dynamic class of the row for the error in NAX_GetInspectorRow. A failed demangle
    // (status not 0) falls back to the mangled name, and free accepts the null that such a failure
    // leaves.
    const char* mangled = typeid(row).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

TOracleField& LookupColumn(TOracleDataSet& dataSet, const char* name)
{
    // The pop-up query must yield a column of this name; the result is dereferenced without a
    // check.
    return *dataSet.FieldByName(QString::fromLatin1(name));
}

} // namespace

TNaxInspectorBoundRow::TNaxInspectorBoundRow(Editor editor)
    : TNaxInspectorRow(editor)
{
}

void TNaxInspectorBoundRow::FocusRow()
{
    // Sets the focused row only when another row holds the focus.
    TNaxInspector* owner = inspector();
    NAX_ASSERT(owner);
    if (owner->focusedRow() != this)
        owner->setFocusedRow(this);
}

TNAX_dxInspectorTextPickRow::TNAX_dxInspectorTextPickRow(Editor editor, std::shared_ptr<INaxDBServices> services)
    : TNaxInspectorBoundRow(editor)
    , m_services(std::move(services))
{
}

void TNAX_dxInspectorTextPickRow::LoadPickList()
{
    // Marked first: a list that fails is not asked for again.
    if (m_pickListLoaded)
        return;
    m_pickListLoaded = true;
    // Rows built without services, and fields whose pop-up type is 0, keep an empty list and never
    // query.
    if (!m_services)
        return;
    NAX_ASSERT(GetNodeField() && GetNodeField()->GetField());
    TNaxMetaData_Field& field = *GetNodeField()->GetField();
    if (field.GetPopupType() == 0)
        return;
    try {
        // The wait and the update guard live to the end of the try block, so they span both the
        // query and the filling of the list.
        const INaxWait wait = NaxWaitManager().CreateWait();
        const std::unique_ptr<TOracleDataSet> dataSet = m_services->OpenStoredDataSet(field.GetPopupQuery());
        NAX_ASSERT(inspector());
        const TNaxInspectorUpdate update(*inspector());
        FillPickList(*dataSet);
    } catch (...) {
        // After a failure the row becomes a plain text editor and reports PickListFailed, so its
        // value is then searched as typed; the error still reaches the caller.
        m_pickListFailed = true;
        setEditor(Editor::Text);
        throw;
    }
}

TNAX_dxInspectorTextPickRow_SimplePick::TNAX_dxInspectorTextPickRow_SimplePick(std::shared_ptr<INaxDBServices> services)
    : TNAX_dxInspectorTextPickRow(Editor::Pick, std::move(services))
{
}

void TNAX_dxInspectorTextPickRow_SimplePick::prepareDropDown()
{
    LoadPickList();
}

void TNAX_dxInspectorTextPickRow_SimplePick::FillPickList(TOracleDataSet& dataSet)
{
    // Appends one TEKST value per dataset row, in query order, to the items the row already holds.
    TOracleField& text = LookupColumn(dataSet, "TEKST");
    QStringList items = pickItems();
    for (; !dataSet.Eof(); dataSet.Next())
        items.append(text.AsString());
    setPickItems(items);
}

TNAX_dxInspectorTextPickRow_LookupPick::TNAX_dxInspectorTextPickRow_LookupPick(std::shared_ptr<INaxDBServices> services)
    : TNAX_dxInspectorTextPickRow(Editor::List, std::move(services))
{
}

void TNAX_dxInspectorTextPickRow_LookupPick::prepareEditor()
{
    LoadPickList();
}

void TNAX_dxInspectorTextPickRow_LookupPick::FillPickList(TOracleDataSet& dataSet)
{
    // Both lists are rebuilt in step, so item k stands for id k. Example: rows (TEKST "Oslo", ID
    // "3") and ("Bergen", "7") give items [Oslo, Bergen] and ids [3, 7].
    setPickItems({});
    m_lookupIds.clear();
    TOracleField& text = LookupColumn(dataSet, "TEKST");
    TOracleField& id = LookupColumn(dataSet, "ID");
    QStringList items;
    for (; !dataSet.Eof(); dataSet.Next()) {
        items.append(text.AsString());
        m_lookupIds.append(id.AsString());
    }
    setPickItems(items);
}

QString TNAX_dxInspectorTextPickRow_LookupPick::GetSearchText()
{
    // Turns the shown text into its id: "Bergen" gives "7" in the example above. An empty value
    // returns empty, so WriteToQuery skips the row; a failed list returns the text as typed.
    const QString shown = value();
    if (shown.isEmpty() || PickListFailed())
        return shown;
    // indexOf finds the first match, so two rows with the same text both search the first one's
    // id.
    const qsizetype k = pickItems().indexOf(shown);
    if (k < 0 || k >= m_lookupIds.size())
        throw Exception(QStringLiteral("Kan ikke søke ved hjelp av verdien: ") + shown
                        + QStringLiteral(" fordi denne verdien ikke finnes i oppslaget"));
    return m_lookupIds[k];
}

void TNAX_dxInspectorTextPickRow_LookupPick::SetSearchText(const QString& text)
{
    // An empty text clears the row without loading the list.
    if (text.isEmpty()) {
        setValue({});
        return;
    }
    // The ids are needed to find the text, so the list is loaded here; an error from the load goes
    // on to the caller.
    LoadPickList();
    if (PickListFailed()) {
        setValue(text);
        return;
    }
    TNaxMetaData_Field& field = *GetNodeField()->GetField();
    // Inverse of GetSearchText: "7" shows "Bergen". An id no longer in the lookup is reported to
    // the user and the row is cleared rather than the call raising.
    const qsizetype k = m_lookupIds.indexOf(text);
    if (k < 0) {
        ShowMessage(QStringLiteral("Dette søket lette etter en spesiell verdi i feltet: ") + field.GetDisplayName()
                    + QStringLiteral(" i tabellen: ") + GetNodeField()->GetTableNode()->GetTable()->GetDisplayName()
                    + QStringLiteral(", men denne verdien finnes ikke lengre i oppslaget."));
        setValue({});
        return;
    }
    if (k >= pickItems().size())
        RaiseInternalError(QStringLiteral("Forventet å finne verdi i combobox (for feltet: ") + field.GetDisplayName()
                               + QLatin1Char(')'),
                           QStringLiteral("TNAX_dxInspectorTextPickRow_LookupPick.SetSearchText"));
    setValue(pickItems()[k]);
}

TNaxQueryInspector::TNaxQueryInspector(std::shared_ptr<INaxDBServices> services)
    : m_services(std::move(services))
{
}

TNaxQueryInspector::~TNaxQueryInspector() = default;

QWidget* TNaxQueryInspector::GetInspector() const
{
    return m_inspector;
}

void TNaxQueryInspector::SetInspector(QWidget* control)
{
    // Takes null or a TNaxInspector; any other widget fails the assertion.
    auto* inspector = qobject_cast<TNaxInspector*>(control);
    NAX_ASSERT(inspector || !control);
    m_inspector = inspector;
}

TNaxInspector& TNaxQueryInspector::Inspector() const
{
    NAX_ASSERT(m_inspector);
    return *m_inspector;
}

void TNaxQueryInspector::LoadFromLayout(INaxSearchTreeLayout& layout)
{
    TNaxInspector& inspector = Inspector();
    const std::shared_ptr<INaxSearchTreeLayout_FieldGroup> rootGroup = layout.GetRootGroup();
    NAX_ASSERT(rootGroup);
    // The update guard spans clearing and refilling, so the inspector is rebuilt from the layout
    // within a single update.
    const TNaxInspectorUpdate update(inspector);
    inspector.clear();
    AddGroupRows(*rootGroup, nullptr);
}

void TNaxQueryInspector::AddGroupRows(const INaxSearchTreeLayout_FieldGroup& group, TNaxInspectorRow* parent)
{
    // A group's fields come before its subgroups; each subgroup becomes a category row, and the
    // row that addRow returns is the parent of its children.
    for (const auto& field : group.GetFields())
        AddFieldRow(*field, parent);
    for (const auto& subgroup : group.GetGroups()) {
        auto category = std::make_unique<TNAX_dxInspectorTextRow>();
        category->setCaption(subgroup->GetCaption());
        category->setCategory(true);
        AddGroupRows(*subgroup, Inspector().addRow(std::move(category), parent));
    }
}

void TNaxQueryInspector::AddFieldRow(const INaxSearchTreeLayout_Field& element, TNaxInspectorRow* parent)
{
    std::unique_ptr<TNaxInspectorBoundRow> row = NewNodeFieldRow(element.GetNodeField(), m_services);
    row->setCaption(element.GetCaption());
    Inspector().addRow(std::move(row), parent);
}

void TNaxQueryInspector::WriteToQuery(INaxQueryBuilder& builder)
{
    TNaxInspector& inspector = Inspector();
    // Posting the editor first makes the text still being typed part of the constraints.
    inspector.postEditor();
    builder.EnsureState(kNaxQueryStateConstraints);
    // Entering the state empties the list, but a builder that is in it already keeps what
    // it holds; the rows replace it either way.
    const std::shared_ptr<INaxQueryConstraints> constraints = builder.GetConstraints();
    constraints->Clear();
    for (TNaxInspectorRow* row : inspector.allRows()) {
        const QString text = NAX_GetInspectorRowSearchText(row);
        if (text.isEmpty())
            continue;
        const std::shared_ptr<INaxNodeField> nodeField = NAX_GetInspectorRowNodeField(row);
        NAX_ASSERT(nodeField);
        // A lookup row gives its id here, not the shown text, since GetSearchText translates it.
        const std::shared_ptr<INaxQueryConstraint> constraint = constraints->CreateConstraintFor(*nodeField, text);
        NAX_ASSERT(constraint);
        constraints->Add(constraint);
    }
}

void TNaxQueryInspector::ReadFromQuery(INaxQueryBuilder& builder)
{
    const std::shared_ptr<INaxQueryConstraints> constraints = builder.GetConstraints();
    NAX_ASSERT(constraints);
    TNaxInspector& inspector = Inspector();
    const TNaxInspectorUpdate update(inspector);
    for (TNaxInspectorRow* row : inspector.allRows()) {
        INaxInspectorRow& bound = NAX_GetInspectorRow(row);
        const std::shared_ptr<INaxNodeField> nodeField = bound.GetNodeField();
        if (!nodeField)
            continue;
        // The constraint is found by table node and field, not by node-field object. A row without
        // a constraint gets an empty text, so values left from an earlier query are cleared.
        const auto constraint = constraints->FindInspectorConstraint(nodeField->GetTableNode().get(), nodeField->GetField());
        bound.SetSearchText(constraint ? constraint->GetValue() : QString());
    }
}

void TNaxQueryInspector::SaveToLayout(INaxSearchTreeLayout& layout)
{
    TNaxInspector& inspector = Inspector();
    inspector.postEditor();
    const std::shared_ptr<INaxSearchTreeLayout_FieldGroup> rootGroup = layout.GetRootGroup();
    NAX_ASSERT(rootGroup);
    // The root group is emptied, then refilled from the top-level rows in their current order.
    rootGroup->Clear();
    SaveRows(inspector.topLevelRows(), *rootGroup);
}

void TNaxQueryInspector::SaveRows(const QList<TNaxInspectorRow*>& rows, INaxSearchTreeLayout_FieldGroup& group)
{
    for (TNaxInspectorRow* row : rows) {
        // Category rows become subgroups titled by their caption, holding their child rows; every
        // other row must have a node field and becomes a field element.
        if (row->isCategory()) {
            const std::shared_ptr<INaxSearchTreeLayout_FieldGroup> subgroup = group.AddGroup();
            subgroup->SetTitle(row->caption());
            SaveRows(row->childRows(), *subgroup);
            continue;
        }
        const std::shared_ptr<INaxNodeField> nodeField = NAX_GetInspectorRowNodeField(row);
        NAX_ASSERT(nodeField && nodeField->GetField());
        const std::shared_ptr<INaxSearchTreeLayout_Field> element = group.AddField();
        element->SetNodeField(nodeField);
        element->SetTitle(TitleOfCaption(*nodeField->GetField(), row->caption()));
    }
}

INaxInspectorRow* TNaxQueryInspector::FindRow(const INaxNodeField& nodeField, bool raiseWhenMissing)
{
    // Matches by the object's identity, so a row copied by NAX_CopyInspectorRow, which holds a new
    // node field, is found only by FindRowEx.
    return FindRowWhere([&nodeField](const INaxNodeField& held) { return &held == &nodeField; }, raiseWhenMissing);
}

INaxInspectorRow* TNaxQueryInspector::FindRowEx(const INaxTableNode& tableNode, const TNaxMetaData_Field& field,
                                                bool raiseWhenMissing)
{
    return FindRowWhere(
        [&](const INaxNodeField& held) { return held.GetTableNode().get() == &tableNode && held.GetField() == &field; },
        raiseWhenMissing);
}

INaxInspectorRow* TNaxQueryInspector::FindRowWhere(const std::function<bool(const INaxNodeField&)>& matches,
                                                   bool raiseWhenMissing)
{
    // Returns the first match in allRows order. Without a match it returns null, or raises an
    // internal error when raiseWhenMissing is set.
    for (TNaxInspectorRow* row : Inspector().allRows()) {
        INaxInspectorRow& bound = NAX_GetInspectorRow(row);
        const std::shared_ptr<INaxNodeField> held = bound.GetNodeField();
        if (held && matches(*held))
            return &bound;
    }
    if (raiseWhenMissing)
        RaiseInternalError(QStringLiteral("Klarte ikke finne inspector-rad for node"));
    return nullptr;
}

void TNaxQueryInspector::SetRowSearchText(const INaxNodeField& nodeField, const QString& text)
{
    FindRow(nodeField, true)->SetSearchText(text);
}

QString TNaxQueryInspector::GetRowSearchText(const INaxNodeField& nodeField)
{
    // Posted first, so text still in the editor is what is returned.
    Inspector().postEditor();
    return FindRow(nodeField, true)->GetSearchText();
}

std::unique_ptr<TNaxInspectorRow> NAX_CopyInspectorRow(TNaxInspectorRow& row,
                                                      const std::shared_ptr<INaxDBServices>& services)
{
    const std::shared_ptr<INaxNodeField> nodeField = NAX_GetInspectorRowNodeField(&row);
    std::unique_ptr<TNaxInspectorBoundRow> copy;
    // The copy gets a new TNaxNodeField over the same table node and field. Only caption and
    // category flag are carried over: not the search text, nor any child rows.
    if (nodeField)
        copy = NewNodeFieldRow(std::make_shared<TNaxNodeField>(nodeField->GetTableNode(), nodeField->GetField()),
                               services);
    else
        copy = std::make_unique<TNAX_dxInspectorTextRow>();
    copy->setCaption(row.caption());
    copy->setCategory(row.isCategory());
    return copy;
}

INaxInspectorRow& NAX_GetInspectorRow(TNaxInspectorRow* row)
{
    NAX_ASSERT(row);
    // Rows of a class that does not implement INaxInspectorRow lead to an internal error naming
    // that class.
    if (INaxInspectorRow* bound = NAX_QueryInspectorRow(row))
        return *bound;
    RaiseInternalError(QStringLiteral("Ukjent/ubehandlet radtype: ") + ClassNameOf(*row),
                       QStringLiteral("NAX_GetInspectorRow"));
}

INaxInspectorRow* NAX_QueryInspectorRow(TNaxInspectorRow* row)
{
    NAX_ASSERT(row);
    // Null for rows of any other class, where NAX_GetInspectorRow raises instead.
    return dynamic_cast<INaxInspectorRow*>(row);
}

void NAX_SetInspectorRowNodeField(TNaxInspectorRow* row, const std::shared_ptr<INaxNodeField>& nodeField)
{
    NAX_ASSERT(nodeField);
    NAX_GetInspectorRow(row).SetNodeField(nodeField);
}

std::shared_ptr<INaxNodeField> NAX_GetInspectorRowNodeField(TNaxInspectorRow* row)
{
    return NAX_GetInspectorRow(row).GetNodeField();
}

QString NAX_GetInspectorRowSearchText(TNaxInspectorRow* row)
{
    return NAX_GetInspectorRow(row).GetSearchText();
}

void NAX_SetInspectorRowSearchText(TNaxInspectorRow* row, const QString& text)
{
    NAX_GetInspectorRow(row).SetSearchText(text);
}

bool NAX_InspectorRowHasNodeField(TNaxInspectorRow* row)
{
    const INaxInspectorRow* bound = NAX_QueryInspectorRow(row);
    // False both for rows of other classes and for bound rows that have no node field yet.
    return bound && bound->GetNodeField();
}

void NAX_ClearInspectorNodeSearchTexts(TNaxInspectorRow* row)
{
    // Clears the row, then its descendants depth first; any row in the subtree that is not bound
    // raises, leaving the rows visited before it already cleared.
    NAX_SetInspectorRowSearchText(row, QString());
    for (TNaxInspectorRow* child : row->childRows())
        NAX_ClearInspectorNodeSearchTexts(child);
}

void NAX_ClearInspectorSearchTexts(TNaxInspector& inspector)
{
    // The update guard spans every top-level row and its subtree.
    const TNaxInspectorUpdate update(inspector);
    for (TNaxInspectorRow* row : inspector.topLevelRows())
        NAX_ClearInspectorNodeSearchTexts(row);
}
