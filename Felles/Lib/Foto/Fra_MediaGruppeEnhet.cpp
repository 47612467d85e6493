/*
 * Shows the photographs (media group units) of a record, or one group, with their file versions,
 * recording data, media-object data, linked persons and analog-photo data on tabs. Init picks the
 * master dataset by mode. The other datasets hang off it through the master/detail links set in
 * CreateDataSets and Init, so moving in the photograph grid rereads the rest. Init must run once
 * before ShowObject, Commit and NewPhoto. It wires the two person controllers, the grid, the edit
 * right and the camera-development listener. Toolbar actions call UpdateActions when they end, and
 * link commands go through TMediaFileUtilities and then reread the shown id.
 */
#include "Fra_MediaGruppeEnhet.h"

#include "F_BildeInnlegging.h"
#include "F_ImageViewer.h"
#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_CaptureOne.h"
#include "NAX_DBServices.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PersonSearch.h"
#include "NAX_PhotoDevelopListener.h"
#include "NAX_PhotoUploader.h"
#include "NAX_SearchDialog.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxException.h"
#include "NaxCellEditTriggers.h"
#include "NaxFitColumns.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"
#include "OracleGridLink.h"
#include "OracleLob.h"
#include "OracleNavigator.h"
#include "OracleUserAction.h"
#include "ZyDBMisc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace {

// Thrown by LinkedGroup when the master has no current row.
const QString kNoMediaGroup = QStringLiteral("Fant ingen gjeldende mediagruppe/foto!");
// The person link tables' own person id: the person row's comes first in the select.
const QString kLinkPersonId = QStringLiteral("PERSON_ID_1");

// A grid column for BindGrid: the field, its caption and whether the model keeps it read-only (the
// default). The list order is the visual column order.
struct TColumn {
    const char* field;
    QString caption;
    bool readOnly = true;
};

// The stamp pictures of a grid's rows, read from their large objects when first painted.
class TStampDelegate : public QStyledItemDelegate {
public:
    TStampDelegate(TOracleDataSetModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base paints background, focus and selection. displayText returns nothing, so no text
        // is drawn under the picture.
        QStyledItemDelegate::paint(painter, option, index);
        const QPixmap picture = Stamp(index);
        if (picture.isNull())
            return;
        // Scaled to fit while keeping the aspect ratio, then centred. For example, a 100×50 pixmap
        // in a 200×64 cell becomes 128×64 and is drawn at x + 36, y + 0.
        const QPixmap scaled = picture.scaled(option.rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter->drawPixmap(option.rect.x() + (option.rect.width() - scaled.width()) / 2,
                            option.rect.y() + (option.rect.height() - scaled.height()) / 2, scaled);
    }
    // Hides the column's own value, so only the picture shows.
    QString displayText(const QVariant&, const QLocale&) const override { return {}; }

private:
    QPixmap Stamp(const QModelIndex& index) const
    {
        TOracleDataSet* dataSet = m_model->DataSet();
        const TOracleField* field = m_model->Field(index.column());
        // Maps the view row to the dataset row; a negative result means there is no row to paint.
        const int row = m_model->DataSetRow(index.row());
        if (!dataSet || !field || row < 0)
            return {};
        const QVariant value = dataSet->RowValue(row, *field);
        if (value.isNull())
            return {};
        // The cache is keyed by the value's text. A failed load stores a null pixmap, so a broken
        // object is read only once and afterwards paints nothing.
        const QString key = value.toString();
        if (!m_stamps.contains(key)) {
            QImage picture;
            // The large object is opened in the dataset's own session.
            const std::unique_ptr<TLOBLocator> content = ZyOpenLOBForReading(dataSet->Session(), value);
            m_stamps.insert(key, content && LoadPictureFromLOBLocator(*content, picture) ? QPixmap::fromImage(picture)
                                                                                         : QPixmap());
        }
        return m_stamps.value(key);
    }

    TOracleDataSetModel* m_model;
    // Painting is const in Qt's interface; the cache changes nothing that is painted.
    mutable QHash<QString, QPixmap> m_stamps;
};

TOracleDataSetModel* ModelOf(const QTableView* view)
{
    // static_cast is only correct for grids whose model BindGrid set, which is a
    // TOracleDataSetModel.
    return static_cast<TOracleDataSetModel*>(view->model());
}

// Rows that a view may drag: a view starts a drag only from cells whose flags allow it, and
// extends its selection instead. What is dragged is the view's to say.
class TDraggableRowsModel final : public TOracleDataSetModel {
public:
    using TOracleDataSetModel::TOracleDataSetModel;
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags flags = TOracleDataSetModel::flags(index);
        // Only cells that have any flag become draggable. A cell with no flags stays inert, so a
        // drag cannot start from it.
        return flags == Qt::NoItemFlags ? flags : flags | Qt::ItemIsDragEnabled;
    }
};

// The grid over the dataset showing the columns in the order given, under their captions;
// the others hidden.
void BindGrid(QTableView* view, TOracleDataSet* dataSet, const QList<TColumn>& columns, bool draggableRows = false)
{
    // The model is a child of the view. Draggable rows are only requested for the photograph grid,
    // in Init.
    auto* model = draggableRows ? new TDraggableRowsModel(dataSet, view) : new TOracleDataSetModel(dataSet, view);
    model->SetKeepColumnsOnReopen(true);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    new TOracleGridLink(view, model);
    // Read-only flags are set only for the listed fields; the model's other fields are left as
    // they are.
    for (const TColumn& column : columns)
        model->SetFieldReadOnly(QString::fromUtf8(column.field), column.readOnly);
    // Captures columns by value, because the list is a temporary argument and the lambda runs on
    // later resets.
    const auto showColumns = [view, model, columns] {
        int position = 0;
        // Found columns are moved to consecutive visual positions in list order, and absent ones
        // are skipped. With list A, B, C and no B in the result, A ends up at 0 and C at 1.
        for (const TColumn& column : columns) {
            const int logical = model->ColumnOf(QString::fromUtf8(column.field));
            if (logical < 0)
                continue;
            model->setHeaderData(logical, Qt::Horizontal, column.caption);
            view->horizontalHeader()->moveSection(view->horizontalHeader()->visualIndex(logical), position++);
        }
        // A column stays visible only if its field name matches a listed field, compared
        // case-insensitively. Everything else, such as rowid or the extra columns of SELECT *, is
        // hidden.
        for (int logical = 0; logical < model->columnCount(); ++logical) {
            const TOracleField* field = model->Field(logical);
            bool shown = false;
            for (const TColumn& column : columns)
                shown = shown || (field && field->FieldName().compare(QString::fromUtf8(column.field), Qt::CaseInsensitive) == 0);
            view->setColumnHidden(logical, !shown);
        }
        NaxFitColumns(view);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, showColumns);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, view, showColumns);
    // The rows of another photograph come without a reset: the columns keep their widths,
    // widened where its values need more.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, [view] { NaxWidenColumns(view); });
    // Applied once now, and again on each model reset or column insert.
    showColumns();
}

// Makes detail follow the current row of master; an empty detailFields is passed through as it is.
void SetDetail(TOracleDataSet* detail, TOracleDataSet* master, const QString& masterFields, const QString& detailFields = {})
{
    detail->SetMaster(master);
    detail->SetMasterFields(masterFields);
    detail->SetDetailFields(detailFields);
}

// Edits are named "ed" plus the field; for OPPTAKSDATO that gives "edOPPTAKSDATO". The link binds
// the edit to that dataset field.
QLineEdit* LinkedEdit(QFormLayout* form, const QString& caption, TOracleDataSet* dataSet, const char* field)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
    new TOracleLineEditLink(edit, dataSet, QString::fromLatin1(field));
    form->addRow(caption, edit);
    return edit;
}

// A problem of the studio's settings (a refused script, a missing develop folder) is told
// once a run, not by every frame that opens.
void ReportCameraProblemOnce(const QString& message)
{
    // Process-wide set: a given message text is shown once per run, while a different text is
    // still shown.
    static QSet<QString> reported;
    if (reported.contains(message))
        return;
    reported.insert(message);
    ShowMessage(message);
}

} // namespace

// ---------------------------------------------------------------------------------------

TNaxPersonGridDatasetAndSearchDialogController::TNaxPersonGridDatasetAndSearchDialogController(
    std::shared_ptr<INaxDBServices> services, TNaxSearchDialog* dialog, QTableView* grid, TOracleDataSet* dataSet,
    QString idField, QString nameField, int museumId, QString column, bool processRoles)
    : m_services(std::move(services)),
      m_dialog(dialog),
      m_grid(grid),
      m_dataSet(dataSet),
      m_idField(std::move(idField)),
      m_nameField(std::move(nameField)),
      m_museumId(museumId),
      m_column(std::move(column)),
      m_processRoles(processRoles)
{
    // Needs services, a dialog, a grid, a dataset and non-empty id and name fields.
    NAX_ASSERT(m_services && m_dialog && m_grid && m_dataSet && !m_idField.isEmpty() && !m_nameField.isEmpty());
    TOracleDataSetModel* model = Model();
    NAX_ASSERT(model);
    // The dialog must not already carry callbacks. NaxSetUpPersonSearch installs them and the
    // destructor releases them, so each dialog serves one controller at a time.
    NAX_ASSERT(!m_dialog->OnQueryRequest && !m_dialog->OnCustomButtonClick);
    TOracleFieldHooks hooks;
    // The cell's button starts a search with the cell's current text.
    hooks.SetOnButtonClick([this](TOracleField& field) { PickPerson(field.AsString()); });
    hooks.SetOnValidate([this](TOracleFieldValidation& validation) {
        // The typed name is a search; the row keeps only a person found.
        validation.handled = true;
        PickPerson(validation.value.toString());
    });
    // The hooks sit on m_column, which the frame sets to NAVN for both controllers.
    model->SetFieldHooks(m_column, hooks);
    // A person registered from inside the dialog is remembered. Search returns that person when
    // the dialog itself is not accepted.
    NaxSetUpPersonSearch(*m_dialog, m_services, m_museumId,
                         [this](qint64 id, const QString& name) { m_registered = TPerson {id, name}; });
    // Cells are edited as the user moves to them, and Tab moves between cells instead of leaving
    // the grid.
    NaxEditCellsTheUserMovesTo(m_grid);
    m_grid->setTabKeyNavigation(true);
}

TNaxPersonGridDatasetAndSearchDialogController::~TNaxPersonGridDatasetAndSearchDialogController()
{
    // The hooks capture this. They are cleared while the controller still exists, so the model can
    // never call into a destroyed controller.
    if (TOracleDataSetModel* model = Model())
        model->SetFieldHooks(m_column, {});
    NaxReleasePersonSearch(*m_dialog);
}

TOracleDataSetModel* TNaxPersonGridDatasetAndSearchDialogController::Model() const
{
    // Null when the grid's model is not a TOracleDataSetModel.
    return qobject_cast<TOracleDataSetModel*>(m_grid->model());
}

std::optional<TNaxPersonGridDatasetAndSearchDialogController::TPerson>
TNaxPersonGridDatasetAndSearchDialogController::Search(const QString& searchText)
{
    // Cleared first, so a registration left over from an earlier search cannot be returned.
    m_registered.reset();
    m_dialog->SetSearchText(searchText);
    // An accepted dialog wins. Otherwise the person registered during this search is returned, or
    // nullopt, and m_registered is left empty either way.
    if (m_dialog->Execute())
        return TPerson {m_dialog->GetValue(QStringLiteral("PERSON_ID")).toLongLong(),
                        m_dialog->GetValue(QStringLiteral("NAVN")).toString()};
    return std::exchange(m_registered, std::nullopt);
}

void TNaxPersonGridDatasetAndSearchDialogController::PickPerson(const QString& searchText)
{
    // A search with no result leaves the row as it was.
    if (const std::optional<TPerson> person = Search(searchText))
        SetPerson(*person);
}

void TNaxPersonGridDatasetAndSearchDialogController::AddPerson()
{
    const std::optional<TPerson> person = Search(QString());
    if (!person)
        return;
    // The role is fetched before the scan because the duplicate check is by person id and role
    // together. The same person with another role is allowed.
    const qint64 role = DefaultRole();
    const TOracleField& id = *m_dataSet->FieldByName(m_idField);
    const TOracleField& roleField = *m_dataSet->FieldByName(kRoleField);
    // Checks every row the dataset holds, not only those the grid shows.
    for (int row = 0; row < m_dataSet->RowCount(); ++row)
        if (m_dataSet->RowValue(row, id).toLongLong() == person->id && m_dataSet->RowValue(row, roleField).toLongLong() == role)
            throw Exception(QStringLiteral("%1 er allerede med i denne rollen.").arg(person->name));
    // For the frame's two link datasets, Insert fires the OnNewRecord handlers from
    // CreateDataSets, which fill in the parent id before the person is set.
    m_dataSet->Insert();
    try {
        SetPerson(*person);
        m_dataSet->FieldByName(kRoleField)->SetValue(role);
        m_dataSet->Post();
    } catch (...) {
        // On any failure the half-made row is cancelled, so the grid is not left holding an empty
        // record, and the exception is rethrown.
        m_dataSet->Cancel();
        throw;
    }
}

qint64 TNaxPersonGridDatasetAndSearchDialogController::DefaultRole() const
{
    // Picks the lowest PERSONROLLE_ID among roles whose ER_PROSESS_RELATERT equals the wanted
    // kind, falling back to the lowest of the rest. Roles 3 (kind 1), 5 (kind 0) and 2 (kind 0)
    // give 3 for process roles and 2 otherwise. An empty table gives the default 0.
    const qint64 role = m_services->SelectInteger(
        QStringLiteral("SELECT PERSONROLLE_ID FROM FELLES__PERSONROLLE ORDER BY CASE WHEN ER_PROSESS_RELATERT = :kind "
                       "THEN 0 ELSE 1 END, PERSONROLLE_ID"),
        {{QStringLiteral("kind"), m_processRoles ? QStringLiteral("1") : QStringLiteral("0")}}, 0);
    if (role == 0)
        throw Exception(QStringLiteral("Det finnes ingen personroller å gi personen."));
    return role;
}

void TNaxPersonGridDatasetAndSearchDialogController::SetPerson(const TPerson& person)
{
    // Edit only from browse; a row being inserted or edited just takes the new values.
    if (m_dataSet->State() == dsBrowse)
        m_dataSet->Edit();
    m_dataSet->FieldByName(m_idField)->SetValue(person.id);
    m_dataSet->FieldByName(m_nameField)->SetValue(person.name);
}

// ---------------------------------------------------------------------------------------

TNaxTableObjectsDragObject* TNaxMediaGroupGrid::CreateDragObject()
{
    auto* model = qobject_cast<TOracleDataSetModel*>(this->model());
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    // No drag without a dataset model and at least one selected row.
    if (!model || rows.isEmpty() || !model->DataSet())
        return nullptr;
    const TOracleField* field = model->DataSet()->FieldByName(QStringLiteral("Mediagruppe_enhets_id"));
    // SourceTable is set in Init.
    auto* dragObject = new TNaxTableObjectsDragObject(this, SourceTable);
    for (const QModelIndex& row : rows)
        dragObject->GetObjectIDs() << model->DataSet()->RowText(model->DataSetRow(row.row()), *field);
    return dragObject;
}

void TNaxMediaGroupGrid::startDrag(Qt::DropActions)
{
    // The QPointer becomes null if the drag object is deleted elsewhere during the drag, so the
    // guard then deletes nothing.
    const QPointer<TNaxTableObjectsDragObject> dragObject(CreateDragObject());
    if (!dragObject)
        return;
    const auto freeDragObject = qScopeGuard([dragObject] { delete dragObject.data(); });
    // exec blocks until the drag ends; the guard frees the drag object afterwards.
    dragObject->CreateDrag()->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

bool TNaxMediaGroupGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // The first typed character puts the dataset into edit through EditCurrentRecord.
    // UniqueConnection keeps a single connection if edit is called again for the same editor.
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(index)))
        connect(editor, &QLineEdit::textEdited, this, &TNaxMediaGroupGrid::EditCurrentRecord, Qt::UniqueConnection);
    return true;
}

void TNaxMediaGroupGrid::EditCurrentRecord()
{
    // The open editor's text is written when the record posts.
    if (TOracleDataSet* dataSet = DataSet(); dataSet && dataSet->State() == dsBrowse)
        dataSet->Edit();
}

void TNaxMediaGroupGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    TOracleDataSet* dataSet = DataSet();
    // On revert, such as Escape, an edit that changed no field is cancelled so the dataset returns
    // to browse. A record with changes stays in edit.
    if (hint == QAbstractItemDelegate::RevertModelCache && dataSet && dataSet->State() == dsEdit && !dataSet->Modified())
        dataSet->Cancel();
}

TOracleDataSet* TNaxMediaGroupGrid::DataSet() const
{
    auto* model = qobject_cast<TOracleDataSetModel*>(this->model());
    // Null when the grid has no dataset model.
    return model ? model->DataSet() : nullptr;
}

// ---------------------------------------------------------------------------------------

TfraMediaGruppeEnhet_Enkel::TfraMediaGruppeEnhet_Enkel(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxObjectViewerFrame(owner, metaController, tableId, QStringLiteral("fraMediaGruppeEnhet_Enkel"))
{
    // Datasets first, because CreateScreen binds grids to them. UpdateActions comes before Init
    // has run, so every write action starts disabled.
    CreateDataSets();
    CreateScreen();
    UpdateActions();
}

TfraMediaGruppeEnhet_Enkel::~TfraMediaGruppeEnhet_Enkel()
{
    // The listener goes first. Then the two controllers, whose destructors still reach the grids
    // and search dialogs; those are children deleted later by the base class.
    m_listener.reset();
    m_opptakPersoner.reset();
    m_mediaObjektPersoner.reset();
}

void TfraMediaGruppeEnhet_Enkel::CreateDataSets()
{
    // The datasets as the frame's form declares them: SQL, variable, master with its fields,
    // and the table written. The masters of the first ones are set by Init, by mode.
    struct TDefinition {
        TOracleDataSet** dataSet;
        const char* name;
        QStringList sql;
        const char* variable;
        TOracleDataSet** master = nullptr;
        QString masterFields;
        QString detailFields;
        QString updatingTable;
    };
    // Each definition's SQL parts are joined with newlines. A definition with a master becomes a
    // detail on the given fields; for example, dsetOpptak follows dsetOpptak_Mediaobjekt through
    // OPPTAKS_ID.
    const TDefinition definitions[] = {
        {&dsetOriginalKilde, "dsetOriginalKilde",
         {QStringLiteral("SELECT mge.rowid, mge.frimerkebilde.getbfile() frimerkebilde, ok.*, mge.tittel, "
                         "nax_felles.MEDIA_FILE_UTILITIES.GET_MEDIAGRUPPE_TITTEL(mge.MEDIAGRUPPE_ENHETS_ID) beregnet_tittel, "
                         "mge.FILMNR_NEGATIVNR, mge.SIDENR FROM nax_felles.v_mediagruppe_eksterntobjekt ok, "
                         "felles__MEDIAGRUPPE_ENHET mge WHERE "),
          QStringLiteral("ok.MEDIAGRUPPE_ENHETS_ID =mge.MEDIAGRUPPE_ENHETS_ID AND ok.tabell_id_beskrivelse = "
                         ":tabell_id_beskrivelse AND"),
          QStringLiteral("rad_id_beskrivelse = :rad_id_beskrivelse  ")},
         "RAD_ID_BESKRIVELSE", nullptr, {}, {}, QStringLiteral("felles__MEDIAGRUPPE_ENHET")},
        {&dsetEnkeltGruppe, "dsetEnkeltGruppe",
         {QStringLiteral("SELECT mge.rowid, mge.frimerkebilde.getbfile() frimerkebilde,  MEDIAGRUPPE_ENHETS_ID, tittel, "
                         "nax_felles.MEDIA_FILE_UTILITIES.GET_MEDIAGRUPPE_TITTEL(mge.MEDIAGRUPPE_ENHETS_ID) beregnet_tittel, "
                         "mge.FILMNR_NEGATIVNR, mge.sidenr FROM felles__MEDIAGRUPPE_ENHET mge WHERE "),
          QStringLiteral("mge.MEDIAGRUPPE_ENHETS_ID=:MEDIAGRUPPE_ENHETS_ID")},
         "MEDIAGRUPPE_ENHETS_ID"},
        {&dsetMediagruppeEnhet, "dsetMediagruppeEnhet",
         {QStringLiteral("select me.rowid, me.TITTEL, me.FILMNR_NEGATIVNR from felles__mediagruppe_enhet me where "
                         "me.mediagruppe_enhets_ID=:mediagruppe_enhets_ID")},
         "MEDIAGRUPPE_ENHETS_ID"},
        {&dsetMediagruppePerson, "dsetMediagruppePerson",
         {QStringLiteral("SELECT *  FROM NAX_FELLES.V_MEDIAGRUPPE_PERSON WHERE MEDIAGRUPPE_ENHETS_ID=:MEDIAGRUPPE_ENHETS_ID")},
         "MEDIAGRUPPE_ENHETS_ID"},
        {&dsetOpptak_Mediaobjekt, "dsetOpptak_Mediaobjekt",
         {QStringLiteral("select * from nax_felles.v_opptak_media_objekt_fil where MEDIAGRUPPE_ENHETS_ID = :MEDIAGRUPPE_ENHETS_ID")},
         "MEDIAGRUPPE_ENHETS_ID"},
        {&dsetOpptak, "dsetOpptak",
         {QStringLiteral("select o.rowid, opptaksdato Opptaksdato, opptaksenhet, Enhetsinnstillinger, programvare from "
                         "felles__opptak o where o.opptaks_id=:opptaks_ID")},
         "OPPTAKS_ID", &dsetOpptak_Mediaobjekt, QStringLiteral("OPPTAKS_ID")},
        {&dsetOpptakPerson, "dsetOpptakPerson",
         {QStringLiteral("SELECT op.rowid, p.*, op.* FROM FELLES__PERSON p, FELLES__OPPTAK_PERSON op WHERE "
                         "op.OPPTAKS_ID=:OPPTAKS_ID AND"),
          QStringLiteral("op.PERSON_ID = p.PERSON_ID ")},
         "OPPTAKS_ID", &dsetOpptak_Mediaobjekt, QStringLiteral("OPPTAKS_ID"), {}, QStringLiteral("felles__opptak_person")},
        {&dsetMediaObjekt, "dsetMediaObjekt",
         {QStringLiteral("select m.rowid, m.* from felles__media_objekt m where m.MEDIA_OBJEKT_ID=:MEDIA_OBJEKT_ID")},
         "MEDIA_OBJEKT_ID", &dsetOpptak_Mediaobjekt, QStringLiteral("media_objekt_id"), QStringLiteral("MEDIA_OBJEKT_ID")},
        {&dsetMediaObjektPerson, "dsetMediaObjektPerson",
         {QStringLiteral("SELECT op.rowid, p.*, op.*, rolle.* FROM FELLES__PERSON p, FELLES__objekt_person op, "
                         "FELLES__PERSONROLLE rolle WHERE op.MEDIA_OBJEKT_ID=:MEDIA_OBJEKT_ID AND"),
          QStringLiteral("op.PERSON_ID = p.PERSON_ID AND op.PERSONROLLE_ID = rolle.PERSONROLLE_ID")},
         "MEDIA_OBJEKT_ID", &dsetMediaObjekt, QStringLiteral("MEDIA_OBJEKT_ID"), {}, QStringLiteral("felles__objekt_person")},
        {&dsetAnalogtFoto, "dsetAnalogtFoto",
         {QStringLiteral("select af.rowid, af.* from nax_felles.analog_foto  af where analog_foto_id=:analog_foto_id")},
         "ANALOG_FOTO_ID", &dsetOpptak_Mediaobjekt, QStringLiteral("media_objekt_id"), QStringLiteral("ANALOG_FOTO_ID")},
        {&dsetPersonRolle, "dsetPersonRolle", {QStringLiteral("SELECT * FROM FELLES__PERSONROLLE order by navn")}, nullptr},
    };
    for (const TDefinition& definition : definitions) {
        auto* dataSet = new TOracleDataSet(this);
        dataSet->setObjectName(QString::fromLatin1(definition.name));
        dataSet->SetSQL(definition.sql.join(QLatin1Char('\n')));
        // The named variable is declared as an integer; dsetPersonRolle has none.
        if (definition.variable)
            dataSet->DeclareVariable(QString::fromLatin1(definition.variable), otInteger);
        if (definition.master)
            SetDetail(dataSet, *definition.master, definition.masterFields, definition.detailFields);
        // Only definitions naming a table get an updating table; the others write through no table
        // of their own.
        if (!definition.updatingTable.isEmpty())
            dataSet->SetUpdatingTable(definition.updatingTable);
        *definition.dataSet = dataSet;
    }
    // The second variable of the original-source query, set by Init in that mode.
    dsetOriginalKilde->DeclareVariable(QStringLiteral("TABELL_ID_BESKRIVELSE"), otInteger);
    // Both are views or lookups that the frame only reads; ApplyEditRight leaves them out.
    dsetMediagruppePerson->SetReadOnly(true);
    dsetPersonRolle->SetReadOnly(true);

    // New person links belong to the current recording or version.
    dsetOpptakPerson->SetEvent(TDataSetEvent::OnNewRecord, [this](TOracleDataSet* dataSet) {
        // A new recording person gets the OPPTAKS_ID of the version row that is current in the
        // file grid.
        dataSet->FieldByName(QStringLiteral("OPPTAKS_ID"))->SetValue(dsetOpptak_Mediaobjekt->FieldByName(QStringLiteral("OPPTAKS_ID"))->Value());
    });
    dsetMediaObjektPerson->SetEvent(TDataSetEvent::OnNewRecord, [this](TOracleDataSet* dataSet) {
        // A new object person gets the MEDIA_OBJEKT_ID of the current media object.
        dataSet->FieldByName(QStringLiteral("MEDIA_OBJEKT_ID"))->SetValue(dsetMediaObjekt->FieldByName(QStringLiteral("MEDIA_OBJEKT_ID"))->Value());
    });
    // After each scroll and each open, the analog tab follows the current version's analog row.
    dsetAnalogtFoto->SetEvent(TDataSetEvent::AfterScroll, [this](TOracleDataSet*) { UpdateAnalogPage(); });
    dsetAnalogtFoto->SetEvent(TDataSetEvent::AfterOpen, [this](TOracleDataSet*) { UpdateAnalogPage(); });
    // Every dataset made above is a direct child. Their state changes and resets re-evaluate which
    // actions are enabled.
    for (TOracleDataSet* dataSet : findChildren<TOracleDataSet*>(Qt::FindDirectChildrenOnly)) {
        connect(dataSet, &TOracleDataSet::stateChanged, this, [this] { UpdateActions(); });
        connect(dataSet, &TOracleDataSet::reset, this, [this] { UpdateActions(); });
    }
}

void TfraMediaGruppeEnhet_Enkel::CreateScreen()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tbVerktoy = new QToolBar(this);
    tbVerktoy->setObjectName(QStringLiteral("tbVerktoy"));
    tbVerktoy->setMinimumWidth(150);
    tbVerktoy->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Tooltips fall back to the caption. Each trigger runs its member behind a scope guard, so
    // UpdateActions runs even when the member throws.
    const auto action = [this](const char* name, const QString& caption, const QString& hint, void (TfraMediaGruppeEnhet_Enkel::*run)()) {
        auto* created = new QAction(caption, this);
        created->setObjectName(QString::fromLatin1(name));
        created->setToolTip(hint.isEmpty() ? caption : hint);
        created->setStatusTip(hint);
        connect(created, &QAction::triggered, this, [this, run] {
            const auto update = qScopeGuard([this] { UpdateActions(); });
            (this->*run)();
        });
        return created;
    };
    acNyttFoto = action("acNyttFoto", QStringLiteral("Nytt Foto"), {}, &TfraMediaGruppeEnhet_Enkel::NewPhoto);
    acKamera = action("acKamera", QStringLiteral("Kamera"), QStringLiteral("Nye fotografier via tilkoblet kamera"),
                      &TfraMediaGruppeEnhet_Enkel::Camera);
    // Kept hidden; Camera only checks its precondition.
    acKamera->setVisible(false);
    acFremkalling = action("acFremkalling", QStringLiteral("Fremkallingsprog."),
                           QStringLiteral("Starter (evt. skifter fokus til) fremkallingsapplikasjon (f.eks. Capture One) for "
                                          "(evt.) å ta bilder og digitalt fremkalle disse"),
                           &TfraMediaGruppeEnhet_Enkel::StartDevelopProgram);
    acLagre = action("acLagre", QStringLiteral("Lagre"), {}, &TfraMediaGruppeEnhet_Enkel::Save);
    acSettDefault = action("acSettDefault", QStringLiteral("Sett Default Foto"),
                           QStringLiteral("Setter gjeldende/markert fotografi som kortets default/standard fotografi"),
                           &TfraMediaGruppeEnhet_Enkel::SetDefaultPhoto);
    acFjernKobling = action("acFjernKobling", QStringLiteral("Fjern Kobling"), QStringLiteral("Fjern kobling til denne mediagruppen"),
                            &TfraMediaGruppeEnhet_Enkel::RemoveLink);
    acSlettFoto = action("acSlettFoto", QStringLiteral("Slett Foto"), QStringLiteral("Sletter fotografiet i databasen"),
                         &TfraMediaGruppeEnhet_Enkel::DeletePhoto);
    acVisMediafil = action("acVisMediafil", QStringLiteral("Vis Mediafil"), {}, &TfraMediaGruppeEnhet_Enkel::ShowCurrentMediaFile);
    acInstillinger = action("acInstillinger", QStringLiteral("Instillinger"),
                            QStringLiteral("Vise/redigere instillingene relatert til automatisk overføring av bilder til databasen"),
                            &TfraMediaGruppeEnhet_Enkel::EditSettings);
    // acVisMediafil is not on the toolbar; a double click in the file grid reaches it.
    tbVerktoy->addActions({acNyttFoto, acKamera, acFremkalling, acLagre, acSettDefault, acFjernKobling, acSlettFoto, acInstillinger});
    layout->addWidget(tbVerktoy);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    grdMediagruppeEnheter = new TNaxMediaGroupGrid(splitter);
    grdMediagruppeEnheter->setObjectName(QStringLiteral("grdMediagruppeEnheter"));
    grdMediagruppeEnheter->setDragEnabled(true);
    grdMediagruppeEnheter->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Any key starts an edit, and TNaxMediaGroupGrid::edit then puts the dataset into edit on the
    // first keystroke.
    grdMediagruppeEnheter->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed);
    // Tall rows give the stamp pictures room; TStampDelegate scales each one into its cell.
    grdMediagruppeEnheter->verticalHeader()->setDefaultSectionSize(64);
    splitter->addWidget(grdMediagruppeEnheter);

    auto* files = new QGroupBox(QStringLiteral(" Kopier/versjoner"), splitter);
    files->setObjectName(QStringLiteral("pnlKopier"));
    auto* filesLayout = new QVBoxLayout(files);
    grdMediafiler = new QTableView(files);
    grdMediafiler->setObjectName(QStringLiteral("grdMediafiler"));
    // The file grid is read-only; its double click opens the viewer.
    grdMediafiler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    BindGrid(grdMediafiler, dsetOpptak_Mediaobjekt,
             {{"PERSONER", QStringLiteral("Personer")}, {"OPPTAKSDATO", QStringLiteral("Opptaksdato")},
              {"INNHOLDSTYPE", QStringLiteral("Innholdstype")}, {"HØYDE", QStringLiteral("Høyde")},
              {"BREDDE", QStringLiteral("Bredde")}, {"STORRELSE", QStringLiteral("Størrelse (bytes)")},
              {"FILFORMAT", QStringLiteral("Filformat")}, {"MEDIATYPE", QStringLiteral("Mediatype")},
              {"OPPTAKSENHET", QStringLiteral("Opptaksenhet")}});
    // A photograph's original and its display copy both stay in sight however low the frame is.
    grdMediafiler->setMinimumHeight(4 * grdMediafiler->verticalHeader()->defaultSectionSize());
    // Triggers the action, so the shared wrapper also calls UpdateActions.
    connect(grdMediafiler, &QAbstractItemView::doubleClicked, acVisMediafil, &QAction::trigger);
    filesLayout->addWidget(grdMediafiler);
    splitter->addWidget(files);

    pcSider = new QTabWidget(splitter);
    pcSider->setObjectName(QStringLiteral("pcSider"));
    // Builds a box holding a "Ny" button, a navigator and the person grid over dataSet, and
    // returns all three.
    const auto personGrid = [this](QWidget* page, const char* name, TOracleDataSet* dataSet, const QString& caption) {
        auto* box = new QGroupBox(caption, page);
        auto* boxLayout = new QVBoxLayout(box);
        auto* navigator = new TOracleNavigator(box);
        // mid(3) drops the three-character prefix: "grdOpptakPersoner" becomes
        // "navOpptakPersoner", and below "btnNyOpptakPersoner".
        navigator->setObjectName(QStringLiteral("nav") + QString::fromLatin1(name).mid(3));
        navigator->SetDataSet(dataSet);
        // The navigator only deletes; adding goes through "Ny".
        navigator->SetVisibleButtons({TOracleNavigator::nbDelete});
        // An empty row would wait for a person the server requires; "Ny" chooses one first.
        auto* add = new QToolButton(box);
        add->setObjectName(QStringLiteral("btnNy") + QString::fromLatin1(name).mid(3));
        add->setText(QStringLiteral("Ny"));
        add->setToolTip(QStringLiteral("Legg til en person"));
        add->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
        add->setAutoRaise(true);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(1);
        buttons->addWidget(add);
        buttons->addWidget(navigator, 1);
        boxLayout->addLayout(buttons);
        auto* grid = new QTableView(box);
        grid->setObjectName(QString::fromLatin1(name));
        BindGrid(grid, dataSet,
                 {{"NAVN", QStringLiteral("Navn"), false}, {"PERSONROLLE_ID", QStringLiteral("Rolle"), false},
                  {"DATO", QStringLiteral("Dato"), false}, {"PERIODE", QStringLiteral("Periode"), false},
                  {"KOMMENTAR", QStringLiteral("Kommentar"), false}});
        // Shows role names from dsetPersonRolle in place of PERSONROLLE_ID values.
        auto* roles = new TOracleLookupDelegate(dsetPersonRolle, QStringLiteral("PERSONROLLE_ID"), QStringLiteral("NAVN"), grid,
                                                TOracleLookupDelegate::TShown::Name);
        const auto setRoleDelegate = [grid, roles] {
            const int column = ModelOf(grid)->ColumnOf(QStringLiteral("PERSONROLLE_ID"));
            if (column >= 0) {
                grid->setItemDelegateForColumn(column, roles);
                // The role's name is wider than the id the column was fitted to.
                grid->resizeColumnToContents(column);
            }
        };
        // Reattached on every reset, because the role column's index may differ after a reopen.
        connect(grid->model(), &QAbstractItemModel::modelReset, grid, setRoleDelegate);
        boxLayout->addWidget(grid);
        return std::tuple {box, grid, add};
    };

    // A page of one dataset's fields above the grid of its persons.
    using TFieldRows = std::initializer_list<std::pair<const char*, const char*>>;
    // Builds a tab with linked edits for dataSet's fields above a person grid, and returns that
    // grid and its "Ny" button.
    const auto dataPage = [this, personGrid](QWidget*& page, const char* name, const QString& caption, TOracleDataSet* dataSet,
                                             TFieldRows fields, const char* gridName, TOracleDataSet* persons,
                                             const QString& personsCaption) {
        page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        auto* pageLayout = new QVBoxLayout(page);
        auto* form = new QFormLayout;
        // Each caption/field pair becomes a form row with a line edit linked to the field.
        for (const auto& [fieldCaption, field] : fields)
            LinkedEdit(form, QString::fromUtf8(fieldCaption), dataSet, field);
        pageLayout->addLayout(form);
        auto [box, grid, add] = personGrid(page, gridName, persons, personsCaption);
        pageLayout->addWidget(box, 1);
        pcSider->addTab(page, caption);
        return std::pair {grid, add};
    };
    // Stores the recording page's person grid and "Ny" button in the members Init wires.
    std::tie(grdOpptakPersoner, btnNyOpptakPerson) = dataPage(tsOpptaksdata, "tsOpptaksdata", QStringLiteral("Opptaksdata"), dsetOpptak,
                                 {{"Opptaksdato", "OPPTAKSDATO"}, {"Opptaksenhet", "OPPTAKSENHET"},
                                  {"Enhetsinnstillinger", "ENHETSINNSTILLINGER"}, {"Programvare", "PROGRAMVARE"}},
                                 "grdOpptakPersoner", dsetOpptakPerson, QStringLiteral("Personer relatert til opptaksprosessen"));
    std::tie(grdMediaObjektPersoner, btnNyMediaObjektPerson) = dataPage(
        tsMediaobjektdata, "tsMediaobjektdata", QStringLiteral("Mediaobjektdata"), dsetMediaObjekt,
        {{"Klausul", "KLAUSUL"}, {"Tilstand", "TILSTAND"}, {"ID i samling", "ID_I_SAMLING"}, {"SamlingsID", "SAMLINGSID"},
         {"MagasinplassID", "MAGASINPLASSID"}, {"Format", "FORMAT"}, {"Original Kildehenvisning", "ORIGINAL_KILDEHENVISNING"},
         {"Produktnr", "PRODUKTNR"}, {"Tittel", "TITTEL"}},
        "grdMediaObjektPersoner", dsetMediaObjektPerson, QStringLiteral("Personer relatert til selve objektet/versjonen"));

    tsAnalog = new QWidget;
    tsAnalog->setObjectName(QStringLiteral("tsAnalog"));
    auto* analogLayout = new QVBoxLayout(tsAnalog);
    inspAnalog = new QWidget(tsAnalog);
    inspAnalog->setObjectName(QStringLiteral("inspAnalog"));
    auto* analog = new QFormLayout(inspAnalog);
    const auto check = [this, analog](const char* name, const QString& caption, const char* field) {
        auto* box = new QCheckBox(inspAnalog);
        box->setObjectName(QString::fromLatin1(name));
        // A checked box writes "1" and an unchecked one "0".
        new TOracleCheckBoxLink(box, dsetAnalogtFoto, QString::fromLatin1(field), QStringLiteral("1"), QStringLiteral("0"));
        analog->addRow(caption, box);
        return box;
    };
    const auto pick = [this, analog](const char* name, const QString& caption, const char* field) {
        auto* box = new QComboBox(inspAnalog);
        box->setObjectName(QString::fromLatin1(name));
        // Editable, so a value missing from the list filled in Init can still be typed.
        box->setEditable(true);
        new TOracleComboBoxLink(box, dsetAnalogtFoto, QString::fromLatin1(field));
        analog->addRow(caption, box);
        return box;
    };
    chkFargebilde = check("chkFargebilde", QStringLiteral("Fargebilde"), "FARGEBILDE");
    chkPositiv = check("chkPositiv", QStringLiteral("Positiv"), "POSITIV");
    chkReflekskopi = check("chkReflekskopi", QStringLiteral("Reflekskopi"), "REFLEKSKOPI");
    cboFilmformat = pick("cboFilmformat", QStringLiteral("Filmformat"), "FILMFORMAT");
    cboBasemateriale = pick("cboBasemateriale", QStringLiteral("Basemateriale"), "BASEMATERIALE");
    cboBildeform = pick("cboBildeform", QStringLiteral("Bildeform"), "BILDEFORM");
    edFilmopplysninger = new QLineEdit(inspAnalog);
    edFilmopplysninger->setObjectName(QStringLiteral("edFilmopplysninger"));
    new TOracleLineEditLink(edFilmopplysninger, dsetAnalogtFoto, QStringLiteral("FILMOPPLYSNINGER"));
    analog->addRow(QStringLiteral("Filmopplysninger"), edFilmopplysninger);
    analogLayout->addWidget(inspAnalog);
    analogLayout->addStretch(1);
    // The tab always exists; UpdateAnalogPage gives it a caption only when there is analog data.
    pcSider->addTab(tsAnalog, QString());
    splitter->addWidget(pcSider);
    // The photographs get the most room; the versions are seldom more than a few rows.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 2);
    layout->addWidget(splitter, 1);

    // Hidden until UpdateAnalogPage finds an analog row.
    inspAnalog->setVisible(false);

    // Made here without callbacks; the controllers created in Init install them.
    OpptakPersonSearchDialog = new TNaxSearchDialog(this);
    MediaObjektPersonSearchDialog = new TNaxSearchDialog(this);
}

void TfraMediaGruppeEnhet_Enkel::InitViewer()
{
    TNaxObjectViewerFrame::InitViewer();
    // As a plain viewer it runs on browser services with its own table, in single-group mode, with
    // no handler and no host.
    Init(GetBrowserDBServices(), &GetTable(), false, nullptr, nullptr);
}

std::shared_ptr<INaxDBServices> TfraMediaGruppeEnhet_Enkel::GetDBServices()
{
    // Before Init, m_services is null and the browser services are used.
    return m_services ? m_services : GetBrowserDBServices();
}

// Must come before Init to have effect: ConfigureCameraLink, run by Init, starts the listener only
// when both of these are set.
void TfraMediaGruppeEnhet_Enkel::SetPhotoPackage(TNaxMetaData_Table* photoCardTable,
                                                 std::shared_ptr<INaxPhotoUploadingHandler> photoPackage)
{
    NAX_ASSERT(photoCardTable);
    NAX_ASSERT(photoPackage);
    m_photoCardTable = photoCardTable;
    m_photoPackage = std::move(photoPackage);
}

void TfraMediaGruppeEnhet_Enkel::SetCaptureOne(std::shared_ptr<INaxCaptureOne> captureOne)
{
    m_captureOne = std::move(captureOne);
}

void TfraMediaGruppeEnhet_Enkel::Init(std::shared_ptr<INaxDBServices> services, TNaxMetaData_Table* recordTable,
                                      bool originalSourceMode, std::shared_ptr<INaxPhotoUploadingHandler> handler,
                                      std::shared_ptr<INaxPhotoUploading_ExternalObjectViewer> hostViewer)
{
    NAX_ASSERT(recordTable);
    NAX_ASSERT(recordTable->GetMetaData());
    NAX_ASSERT(recordTable->GetPhotoBaseID() != 0);
    m_recordTable = recordTable;
    m_handler = std::move(handler);
    m_hostViewer = std::move(hostViewer);
    // Null services fall back to the browser services.
    m_services = services ? std::move(services) : GetBrowserDBServices();
    NAX_ASSERT(m_services);
    pcSider->setCurrentWidget(tsOpptaksdata);

    // Init can run only once; a second call finds the controllers and fails here.
    NAX_ASSERT(!m_opptakPersoner && !m_mediaObjektPersoner);
    const int museumId = m_recordTable->GetPhotoBaseID();
    // Both controllers write PERSON_ID_1 and NAVN through the NAVN column. The recording
    // controller takes process roles (true) and the object controller the others.
    m_opptakPersoner = std::make_unique<TNaxPersonGridDatasetAndSearchDialogController>(
        m_services, OpptakPersonSearchDialog, grdOpptakPersoner, dsetOpptakPerson, kLinkPersonId, QStringLiteral("NAVN"),
        museumId, QStringLiteral("NAVN"), true);
    m_mediaObjektPersoner = std::make_unique<TNaxPersonGridDatasetAndSearchDialogController>(
        m_services, MediaObjektPersonSearchDialog, grdMediaObjektPersoner, dsetMediaObjektPerson, kLinkPersonId,
        QStringLiteral("NAVN"), museumId, QStringLiteral("NAVN"), false);
    // Each "Ny" button adds a person through its own controller, inside OracleRunUserAction.
    for (const auto& [button, persons] : {std::pair {btnNyOpptakPerson, m_opptakPersoner.get()},
                                          std::pair {btnNyMediaObjektPerson, m_mediaObjektPersoner.get()}})
        connect(button, &QToolButton::clicked, this, [persons] { OracleRunUserAction([persons] { persons->AddPerson(); }); });

    m_mediagruppeTable = m_recordTable->GetMetaData()->FindFirstTableByName(kMediagruppeTable, QString());
    // The media group table must be in the record's metadata, or Init stops with an internal
    // error.
    if (!m_mediagruppeTable)
        RaiseInternalError(QStringLiteral("Fant ikke felles-tabell: FELLES__MEDIAGRUPPE_ENHET"));
    // Drags from the photograph grid name this table as their source.
    grdMediagruppeEnheter->SourceTable = m_mediagruppeTable;

    if (originalSourceMode) {
        m_master = dsetOriginalKilde;
        // The record's table id is fixed here; ShowObject sets the row id for each record.
        m_master->SetVariable(QStringLiteral("TABELL_ID_BESKRIVELSE"), m_recordTable->GetTableID());
    } else {
        m_master = dsetEnkeltGruppe;
    }
    // Rows are draggable, and only the film number, title and page number can be edited. The
    // single-group query has no KILDETYPE, which BindGrid then skips and hides.
    BindGrid(grdMediagruppeEnheter, m_master,
             {{"FRIMERKEBILDE", QStringLiteral("Frimerkebilde")},
              {"FILMNR_NEGATIVNR", QStringLiteral("Filmnr/Negativnr"), false},
              {"TITTEL", QStringLiteral("Tittel"), false},
              {"KILDETYPE", QStringLiteral("KildeType")},
              {"BEREGNET_TITTEL", QStringLiteral("Beregnet tittel")},
              {"SIDENR", QStringLiteral("Sidenr"), false}},
             true);
    m_groupModel = ModelOf(grdMediagruppeEnheter);
    auto* stamps = new TStampDelegate(m_groupModel, grdMediagruppeEnheter);
    // Reattached on every reset, since FRIMERKEBILDE's column index may change.
    const auto setStampDelegate = [this, stamps] {
        const int column = m_groupModel->ColumnOf(QStringLiteral("FRIMERKEBILDE"));
        if (column >= 0)
            grdMediagruppeEnheter->setItemDelegateForColumn(column, stamps);
    };
    connect(m_groupModel, &QAbstractItemModel::modelReset, grdMediagruppeEnheter, setStampDelegate);
    SetDetail(dsetOpptak_Mediaobjekt, m_master, QStringLiteral("MEDIAGRUPPE_ENHETS_ID"));
    SetDetail(dsetMediagruppePerson, m_master, QStringLiteral("MEDIAGRUPPE_ENHETS_ID"));
    // Follows the master's lower-case field name into MEDIAGRUPPE_ENHETS_ID.
    SetDetail(dsetMediagruppeEnhet, m_master, QStringLiteral("mediagruppe_enhets_id"), QStringLiteral("MEDIAGRUPPE_ENHETS_ID"));

    // Runs after every dataset exists, so all of them get the services' connection.
    m_services->AssignConnectionToAll(this);
    m_originalSourceMode = originalSourceMode;
    // m_editRight is set before ConfigureCameraLink reads it, and m_initialised before the final
    // UpdateActions.
    m_editRight = m_services->HasRole(kEditRole);
    ApplyEditRight();
    m_initialised = true;
    ConfigureCameraLink();
    const std::pair<QComboBox*, QString> lists[] = {
        {cboBasemateriale, QStringLiteral("select navn from nax_felles.basemateriale order by navn")},
        {cboFilmformat, QStringLiteral("select navn from nax_felles.filmformat where enhets_type in (1,2) order by enhets_type, navn")},
        {cboBildeform, QStringLiteral("select navn from nax_felles.bildeform order by navn")}};
    for (const auto& [box, sql] : lists) {
        QStringList names;
        m_services->FillStrings(sql, names, nullptr, 0);
        // The box's signals are blocked while it is refilled, and the text it showed is put back.
        const QSignalBlocker block(box);
        const QString shown = box->currentText();
        box->clear();
        box->addItems(names);
        box->setCurrentText(shown);
    }
    UpdateActions();
}

void TfraMediaGruppeEnhet_Enkel::ApplyEditRight()
{
    // Without the right the server refuses every write; the screen says so beforehand.
    const bool readOnly = !m_editRight;
    // Only the writable datasets are listed; the person-group view and the role lookup stay
    // read-only in either case.
    for (TOracleDataSet* dataSet : {dsetOriginalKilde, dsetEnkeltGruppe, dsetMediagruppeEnhet, dsetOpptak, dsetOpptakPerson,
                                    dsetMediaObjekt, dsetMediaObjektPerson, dsetAnalogtFoto})
        dataSet->SetReadOnly(readOnly);
    for (QTableView* grid : {static_cast<QTableView*>(grdMediagruppeEnheter), grdOpptakPersoner, grdMediaObjektPersoner}) {
        // Edit triggers are only removed here, never restored.
        if (readOnly)
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Every navigator in the frame follows the right.
    for (auto* navigator : findChildren<TOracleNavigator*>())
        navigator->setEnabled(!readOnly);
}

void TfraMediaGruppeEnhet_Enkel::ConfigureCameraLink()
{
    if (!m_captureOne)
        m_captureOne = GetCaptureOne();
    const bool configured = m_captureOne->IsConfigured();
    // Both actions are hidden when no development program is configured.
    acFremkalling->setVisible(configured);
    acInstillinger->setVisible(configured);
    // The server refuses every photograph taken in to a login without the editing role: it
    // is offered neither the developing program nor the take-in's settings.
    acFremkalling->setEnabled(m_editRight);
    acInstillinger->setEnabled(m_editRight);
    // One listener per frame. None is made without the edit right or when the program is not
    // ready.
    if (m_listener || !m_editRight || !m_captureOne->IsReady())
        return;
    QString script;
    try {
        script = m_captureOne->GetUploadScript();
    } catch (const std::exception& error) {
        ReportCameraProblemOnce(QStringLiteral("Problemer med å få tak i xml-opplastingsskript: \r\n\r\n")
                                + QString::fromUtf8(error.what()));
        // Cleared so that the empty-script check below returns.
        script.clear();
    }
    // Without a script every developed file would fail: no take-in is started.
    if (script.isEmpty() || !m_photoCardTable || !m_photoPackage || !m_hostViewer)
        return;
    const QString folder = m_captureOne->GetDevelopPath();
    // Also reported only once per message, and no listener is made.
    if (!QDir(folder).exists()) {
        ReportCameraProblemOnce(QStringLiteral("Fremkallingsmappen finnes ikke: ") + folder
                                + QStringLiteral(". Automatisk overføring av bilder er slått av."));
        return;
    }
    // The listener takes files in on a session of its own, cloned from these services, so
    // that its commits never carry what the user left unsaved here.
    m_listener = m_captureOne->CreateDevelopDirectoryListener(m_hostViewer, m_photoPackage, &MediaFilePackage(), m_services,
                                                              m_recordTable, m_photoCardTable, script);
}

TMediaFileUtilities& TfraMediaGruppeEnhet_Enkel::MediaFilePackage()
{
    // Made on first use. The connection is assigned on every call, so it follows whatever
    // GetDBServices currently returns.
    if (!m_package)
        m_package = std::make_unique<TMediaFileUtilities>();
    GetDBServices()->AssignConnectionTo(m_package.get());
    return *m_package;
}

void TfraMediaGruppeEnhet_Enkel::RequireInit() const
{
    // Guards the methods that need Init's state.
    if (!m_initialised)
        throw EAssertionFailed(QStringLiteral("Init eller Create (med parametre) må kalles først."), __FILE__, __LINE__);
}

void TfraMediaGruppeEnhet_Enkel::ShowMediaGroup(const QString& id)
{
    // In this mode ShowObject binds the id to RAD_ID_BESKRIVELSE.
    NAX_ASSERT(m_originalSourceMode);
    ShowObject(id);
}

void TfraMediaGruppeEnhet_Enkel::ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument>)
{
    RequireInit();
    // Pending edits are asked about before m_shownId or the master changes.
    SaveChangesQuery();
    m_shownId = objectId;
    // The role lookup is opened once and kept open.
    if (!dsetPersonRolle->Active())
        dsetPersonRolle->Open();
    bool ok = false;
    // A non-numeric id, such as the empty one from ClearObject, binds a null variable, and an
    // equality with null matches no rows.
    const qint64 number = objectId.toLongLong(&ok);
    const QVariant id = ok ? QVariant(number) : QVariant();
    // Closing before setting the variable forces the master to be reread even for the same id.
    m_master->Close();
    m_master->SetVariable(m_originalSourceMode ? QStringLiteral("RAD_ID_BESKRIVELSE") : QStringLiteral("MEDIAGRUPPE_ENHETS_ID"), id);
    m_master->Open();
    // Datasets already open follow the master; only closed ones are opened.
    for (TOracleDataSet* dataSet : {dsetMediagruppeEnhet, dsetOpptak_Mediaobjekt, dsetOpptak, dsetOpptakPerson, dsetMediaObjekt,
                                    dsetMediaObjektPerson, dsetMediagruppePerson, dsetAnalogtFoto}) {
        if (!dataSet->Active())
            dataSet->Open();
    }
    UpdateActions();
}

void TfraMediaGruppeEnhet_Enkel::ClearObject(bool)
{
    ShowObject(QString());
}

void TfraMediaGruppeEnhet_Enkel::CloseViewer(int& closeAction)
{
    // The base handles its part first; before Init there is nothing to ask about.
    TNaxObjectViewerFrame::CloseViewer(closeAction);
    if (!m_initialised)
        return;
    try {
        SaveChangesQuery();
    } catch (const EAbort&) {
        // An EAbort from the question reports 0 back to the caller.
        closeAction = 0;
    }
}

void TfraMediaGruppeEnhet_Enkel::SaveChangesQuery()
{
    // A hosted frame shares the host's transaction, which the host asks about; what is left
    // here are the frame's own unposted edits.
    if (!m_services || !m_services->HasPendingChanges(this, !m_hostViewer))
        return;
    // Yes commits. Otherwise the frame's pending edits are cancelled.
    if (ConfirmYesNoCancel(kUnsavedQuestion))
        Commit();
    else
        m_services->CancelPendingEdits(this);
}

void TfraMediaGruppeEnhet_Enkel::Commit()
{
    RequireInit();
    // Edits are posted before the commit so that they are part of it.
    m_services->PostPendingEdits(this);
    m_services->Commit();
}

void TfraMediaGruppeEnhet_Enkel::Save()
{
    Commit();
    // The toolbar's calls saved here change what the record shows beside this page (its
    // stamp is its default photograph): with nothing left open, the host shows it again.
    if (m_hostViewer)
        m_hostViewer->RefreshObject();
}

void TfraMediaGruppeEnhet_Enkel::UpdateActions()
{
    // Before Init every write action is disabled. The && chains also keep m_services from being
    // used while it is null.
    const bool initialised = m_initialised && m_services;
    const auto hasRows = [initialised](const TOracleDataSet* dataSet) {
        return initialised && dataSet && dataSet->Active() && !dataSet->IsEmpty();
    };
    const bool write = initialised && m_editRight;
    // A person belongs to a recording, or a version, that is there.
    btnNyOpptakPerson->setEnabled(write && hasRows(dsetOpptak_Mediaobjekt));
    btnNyMediaObjektPerson->setEnabled(write && hasRows(dsetMediaObjekt));
    acLagre->setEnabled(write && m_services->HasPendingChanges(this, true));
    // A new photograph needs a host with a record and a handler.
    acNyttFoto->setEnabled(write && m_hostViewer && m_handler && m_hostViewer->HasObject());
    // Setting a default, unlinking and deleting all need a current photograph.
    acSettDefault->setEnabled(write && hasRows(m_master));
    acFjernKobling->setEnabled(write && hasRows(m_master));
    acSlettFoto->setEnabled(write && hasRows(m_master));
}

void TfraMediaGruppeEnhet_Enkel::UpdateAnalogPage()
{
    // Also while out of sight: a host shows the frame on a page that may not be current.
    const bool hasData = dsetAnalogtFoto->Active() && !dsetAnalogtFoto->IsEmpty();
    pcSider->setTabText(pcSider->indexOf(tsAnalog), hasData ? QStringLiteral("Analoge data") : QString());
    inspAnalog->setVisible(hasData);
}

qint64 TfraMediaGruppeEnhet_Enkel::CurrentMediaGroup() const
{
    // 0 means no current group; LinkedGroup and DeletePhoto treat it as such.
    if (!m_master || !m_master->Active() || m_master->IsEmpty())
        return 0;
    return m_master->FieldByName(QStringLiteral("MEDIAGRUPPE_ENHETS_ID"))->AsInteger();
}

QString TfraMediaGruppeEnhet_Enkel::RecordId() const
{
    // Empty when the frame has no host.
    return m_hostViewer ? m_hostViewer->GetObjectID() : QString();
}

void TfraMediaGruppeEnhet_Enkel::NewPhoto()
{
    RequireInit();
    if (!m_hostViewer || !m_hostViewer->HasObject())
        throw Exception(QStringLiteral("Du må først opprette et kort før du kan legge bilder til det."));
    const QString recordId = RecordId();
    NAX_ASSERT(!recordId.isEmpty());
    // The host saves the record first, so the registration works on a stored record. The refresh
    // afterwards shows the new photographs.
    m_hostViewer->SaveObject();
    ShowPhotoRegistration(m_services, m_recordTable, m_handler, recordId);
    m_hostViewer->RefreshObject();
}

qint64 TfraMediaGruppeEnhet_Enkel::LinkedGroup(QString& recordId) const
{
    // Fills recordId and returns the current group, throwing kNoMediaGroup when there is none.
    NAX_ASSERT(m_hostViewer);
    const qint64 group = CurrentMediaGroup();
    if (group == 0)
        throw Exception(kNoMediaGroup);
    recordId = RecordId();
    NAX_ASSERT(!recordId.isEmpty());
    return group;
}

// The link commands write in the host's open transaction, for its "Lagre": the frame shows
// its own rows again, read in that transaction. The host's refresh is no way to do it, as it
// would ask about the very change just made.
void TfraMediaGruppeEnhet_Enkel::SetDefaultPhoto()
{
    QString recordId;
    const qint64 group = LinkedGroup(recordId);
    // The record id is passed as an integer.
    MediaFilePackage().SET_DEF_MEDIAGRUPPE_EOBJEKT(group, m_recordTable->GetTableID(), recordId.toLongLong());
    ShowObject(m_shownId);
}

void TfraMediaGruppeEnhet_Enkel::RemoveLink()
{
    QString recordId;
    const qint64 group = LinkedGroup(recordId);
    // Declining returns with nothing changed.
    if (!ConfirmYesNoCancel(QStringLiteral("Er du sikker på at du ønsker å fjerne dette fotografiet fra dette arkivkortet?")))
        return;
    MediaFilePackage().FJERN_MEDIAGRUPPE_FRA_EOBJEKT(group, m_recordTable->GetTableID(), recordId.toLongLong());
    ShowObject(m_shownId);
}

QStringList TfraMediaGruppeEnhet_Enkel::OtherLinkedRecords(qint64 group, const QString& recordId) const
{
    // Other records linked to the same group. For group 7 linked to table 12 rows 100 and 205,
    // with row 100 current, this yields one entry: the table's display name followed by " 205".
    const std::unique_ptr<TOracleDataSet> links = m_services->OpenDataSet(
        QStringLiteral("select tabell_id_beskrivelse, rad_id_beskrivelse from nax_felles.v_mediagruppe_eksterntobjekt "
                       "where mediagruppe_enhets_id = :gruppe and not (tabell_id_beskrivelse = :tabell and "
                       "rad_id_beskrivelse = :rad) order by tabell_id_beskrivelse, rad_id_beskrivelse"),
        {{QStringLiteral("gruppe"), group},
         {QStringLiteral("tabell"), m_recordTable->GetTableID()},
         {QStringLiteral("rad"), recordId.toLongLong()}});
    const std::shared_ptr<INAXMetaData> model = m_recordTable->GetMetaData();
    QStringList records;
    for (links->First(); !links->Eof(); links->Next()) {
        const TNaxMetaData_Table* table =
            model ? model->FindTableByID(int(links->FieldByName(QStringLiteral("TABELL_ID_BESKRIVELSE"))->AsInteger()))
                  : nullptr;
        // A table id missing from the metadata is named "Kort i en annen tabell".
        records << (table ? table->GetDisplayName() : QStringLiteral("Kort i en annen tabell")) + QLatin1Char(' ')
                + links->FieldByName(QStringLiteral("RAD_ID_BESKRIVELSE"))->AsString();
    }
    return records;
}

void TfraMediaGruppeEnhet_Enkel::DeletePhoto()
{
    // Unlike LinkedGroup, this gives its own messages and needs no host assertion.
    const qint64 group = CurrentMediaGroup();
    if (group == 0)
        throw Exception(QStringLiteral("Kan ikke fjerne foto, marker først et foto å fjerne."));
    const QString recordId = RecordId();
    if (recordId.isEmpty())
        throw Exception(QStringLiteral("Kan ikke fjerne noe foto, har ikke noe gjeldende kort."));
    const QStringList others = OtherLinkedRecords(group, recordId);
    QString question = QStringLiteral("Er du HELT sikker på at du ønsker å slette dette fotografiet fra databasen?");
    // Listing the other records warns that the deletion reaches all of them.
    if (!others.isEmpty())
        question = QStringLiteral("Fotografiet er også knyttet til:\r\n") + others.join(QStringLiteral("\r\n"))
            + QStringLiteral("\r\n\r\nDet slettes fra alle disse. Velg «Fjern Kobling» for bare å fjerne det fra "
                             "dette kortet.\r\n\r\n")
            + question;
    // Declining aborts the operation.
    if (!ConfirmYesNoCancel(question))
        RaiseOperationAborted();
    {
        // The wait lasts only for the delete call and ends before the reread.
        const INaxWait wait = NaxWaitManager().CreateWait();
        MediaFilePackage().SLETT_MEDIAGRUPPE(group, m_recordTable->GetTableID(), recordId.toLongLong());
    }
    ShowObject(m_shownId);
}

void TfraMediaGruppeEnhet_Enkel::ShowCurrentMediaFile()
{
    if (!dsetOpptak_Mediaobjekt->Active() || dsetOpptak_Mediaobjekt->IsEmpty())
        throw Exception(QStringLiteral("Ingen rad å vise."));
    bool ok = false;
    // The value is read as text and parsed. A null or non-numeric value leaves ok false, and -1 is
    // also skipped, both silently.
    const qint64 id = dsetOpptak_Mediaobjekt->FieldByName(QStringLiteral("MEDIAFIL_ID"))->AsString().toLongLong(&ok);
    if (!ok || id == -1)
        return;
    ShowMediaFile(GetDBServices(), id);
}

void TfraMediaGruppeEnhet_Enkel::Camera()
{
    // Only checks that a host with a record exists.
    NAX_ASSERT(m_hostViewer && !RecordId().isEmpty());
}

void TfraMediaGruppeEnhet_Enkel::StartDevelopProgram()
{
    m_captureOne->StartCaptureOne();
}

void TfraMediaGruppeEnhet_Enkel::EditSettings()
{
    m_captureOne->ShowSettings();
    // The old listener goes only once the new one is made from what was stored.
    const std::shared_ptr<INaxPhotoDevelopDirectoryListener> old = std::move(m_listener);
    // m_listener is empty after the move, so ConfigureCameraLink does not return early. The old
    // listener stays alive in old until this method returns.
    ConfigureCameraLink();
}

void TfraMediaGruppeEnhet_Enkel::SelectImageFile(QString& fileName)
{
    fileName = QFileDialog::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("Bildefiler (*.png *.tif *.tiff *.dib *.jpeg *.jpe *.jpg *.jfif *.bmp)"));
    // An empty name means the dialog was cancelled, which aborts the operation.
    if (fileName.isEmpty())
        RaiseOperationAborted();
}
