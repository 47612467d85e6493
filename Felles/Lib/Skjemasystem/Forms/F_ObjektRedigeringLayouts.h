#pragma once

#include <QObject>
#include <memory>

class INAXMetaData;
class INaxDBServices;
class INaxMetaData_FieldLayout;
class INaxQueryBuilder;
class INaxQueryInspector;
class QWidget;
class TNaxMetaData_Table;
struct TNaxMetaData_FieldLayoutInfo;

// The search window's two layout pages: "Resultatoppsett" (which fields the result shows,
// "Vis alle", the sort order, and the table's stored result layouts) and "Søkeoppsett"
// (which search layout builds the inspector). The window owns one and calls it before
// every search; everything the pages store goes through the layout managers.
class TNaxSearchWindowLayouts final : public QObject {
    Q_OBJECT
public:
    // Builds the controls of both pages into the two empty page widgets.
    TNaxSearchWindowLayouts(QWidget* resultLayoutPage, QWidget* searchLayoutPage, QObject* parent = nullptr);
    ~TNaxSearchWindowLayouts() override;

    // Binds the pages to the window's query system for the table: fills the sort choices
    // (selecting "...primærnøkkel..."), makes the layout editor on the result page's tree
    // list and shows the builder's root table node in it with the (empty) live layout.
    // The builder's root table is set; the builder and the inspector binding outlive this
    // object.
    void Bind(std::shared_ptr<INAXMetaData> metaData, std::shared_ptr<INaxDBServices> services, int tableId,
        INaxQueryBuilder& builder, INaxQueryInspector& inspector, std::shared_ptr<INaxMetaData_FieldLayout> liveLayout);

    // The editor's choice becomes the live layout (a stored layout record takes it when it is
    // saved).
    void StoreLayout();
    // The sort box's choice becomes the builder's ORDER BY.
    void ApplySorting();
    // "Vis alle".
    bool UseOuterJoins() const;

    // Refills the box of stored layouts, keeping the user's choice (or, at first, choosing
    // the table's default layout); with load, the chosen layout becomes the live one.
    void RefreshLayoutList(bool load);
    void RefreshSearchTreeLayoutList(bool load);
    // Builds the inspector from the search layout selected in the box.
    void LoadSelectedSearchTreeLayout();

    // The stored layout becomes the live layout, the editor's tree, "Vis alle" and the sort
    // choice, and the current stored layout record; the box's choice is left as it is.
    void LoadLayout(int layoutId);
    // Stores the editor's choice as a new layout of that name and selects it in the box.
    void SaveLayoutAs(const QString& name);
    // Selects the current stored layout record in the box; raises when there is none.
    void UpdateComboBoxLayoutSelection();

signals:
    // The hidden "Nytt" button: the window empties its search values.
    void clearSearchValuesRequested();
    // "Rediger søkeoppsett": the window opens the search-layout editor of its table.
    void editSearchTreeLayoutsRequested();

private:
    // The editor's choice becomes the live layout and is written into the record.
    void StoreLayoutInto(TNaxMetaData_FieldLayoutInfo& record);
    void FillLayoutBox();
    void SelectSortingOfLiveLayout();
    void SaveLayout();
    void AskAndSaveLayoutAs();
    void DeleteLayout();
    void SetAsDefault();
    void SetAsDefaultSearchTreeLayout();
    void LoadSearchTreeLayout(int searchSetupId);
    TNaxMetaData_Table& Table() const;
    QString ClassName() const { return QStringLiteral("TNaxSearchWindowLayouts"); }

    struct Pages;
    std::unique_ptr<Pages> m_pages;
};
