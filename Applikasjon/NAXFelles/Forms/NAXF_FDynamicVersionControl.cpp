/*
 * Runs the application maintenance dialog over the version control's session. The constructor
 * builds Oracle datasets, some of them details of others through shared key fields, then three tab
 * pages of grids over them. Each dataset commits after every post or delete, and custom apply
 * handlers turn edits into targeted SQL; most lists refuse new rows. The registration buttons run
 * the version control's add operations in one transaction that rolls back on error, then reopen
 * every dataset in creation order, masters before details.
 */
#include "NAXF_FDynamicVersionControl.h"

#include "NAX_Application.h"
#include "NAX_Basis.h"
#include "NAX_Dialogs.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAX_FileVersion.h"
#include "MessageDlg.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "NaxGridModel.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldHooks.h"
#include "OracleGridLink.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Shown both when a row is inserted into a list that allows none and when an apply handler gets an
// action it refuses.
const QString kNoRowsAddedOrRemoved = QStringLiteral("Du kan ikke legge til eller fjerne rader");
const QString kRegistered = QStringLiteral("Registrering av moduler er utført");

// A stored version shown as its four parts, a.b.c.d.
class TVersionTextDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        // The stored value is read as a 64-bit number and formatted by FileVersionToString; a null
        // cell shows blank.
        return value.isNull() ? QString() : FileVersionToString(value.toString().toLongLong());
    }
    // Without an editor, version cells cannot be edited in place, whatever the grid allows.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// A viewer's priority, 1 to 99.
class TPriorityDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* spin = new QSpinBox(parent);
        // Values outside 1 to 99 cannot be entered through the spin box.
        spin->setRange(1, 99);
        return spin;
    }
};

// An id shown as the text that a look-up dataset gives it, and chosen by that text from a
// drop-down list of the look-up's rows.
class TLookupDelegate final : public QStyledItemDelegate {
public:
    // The look-up dataset is held by reference and must outlive the delegate.
    TLookupDelegate(TOracleDataSet& lookup, QString keyField, QString textField, QObject* parent)
        : QStyledItemDelegate(parent), m_lookup(lookup), m_keyField(std::move(keyField)), m_textField(std::move(textField))
    {
    }
    QString displayText(const QVariant& value, const QLocale&) const override
    {
        const int row = LookupRow(value);
        // An id with no look-up row, or a closed look-up, shows the raw id.
        return row < 0 ? value.toString() : m_lookup.RowText(row, *m_lookup.FieldByName(m_textField));
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* list = new QComboBox(parent);
        list->setObjectName(QStringLiteral("LookupComboBox"));
        // A closed look-up gives an empty list.
        if (m_lookup.Active()) {
            const TOracleField& key = *m_lookup.FieldByName(m_keyField);
            const TOracleField& text = *m_lookup.FieldByName(m_textField);
            for (int row = 0; row < m_lookup.RecordCount(); ++row)
                list->addItem(m_lookup.RowText(row, text), m_lookup.RowValue(row, key));
        }
        // A choice is the cell's value at once, as a typed value is when the cell is left.
        connect(list, &QComboBox::activated, this,
                [this, list] { Q_EMIT const_cast<TLookupDelegate*>(this)->commitData(list); });
        return list;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* list = static_cast<QComboBox*>(editor);
        const int row = LookupRow(index.data(Qt::EditRole));
        // Selects the entry that carries the cell's key; an unknown id leaves nothing selected.
        list->setCurrentIndex(row < 0 ? -1 : list->findData(m_lookup.RowValue(row, *m_lookup.FieldByName(m_keyField))));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const auto* list = static_cast<QComboBox*>(editor);
        // With nothing selected, the cell keeps its value instead of being cleared.
        if (list->currentIndex() >= 0)
            model->setData(index, list->currentData(), Qt::EditRole);
    }

private:
    // The look-up's row of the id; -1 when none has it.
    int LookupRow(const QVariant& value) const
    {
        // Closed look-ups and null ids match no row.
        if (!m_lookup.Active() || value.isNull())
            return -1;
        const TOracleField& key = *m_lookup.FieldByName(m_keyField);
        // A linear search that compares as text, so a numeric key 42 matches a stored "42"; the
        // first match wins.
        for (int row = 0; row < m_lookup.RecordCount(); ++row) {
            if (m_lookup.RowValue(row, key).toString() == value.toString())
                return row;
        }
        return -1;
    }

    TOracleDataSet& m_lookup;
    QString m_keyField;
    QString m_textField;
};

// The captions of the window's fields; a grid may name a column otherwise.
const QHash<QString, QString>& FieldLabels()
{
    // Keys are upper-case field names. NAVN and TEKST both show as "Tabell", like TABELL_ID, since
    // each names a table.
    static const QHash<QString, QString> labels{
        {QStringLiteral("APP_ID"), QStringLiteral("Applikasjon")}, {QStringLiteral("PAKKE_ID"), QStringLiteral("Pakke")},
        {QStringLiteral("VERSJON"), QStringLiteral("Versjon")}, {QStringLiteral("KTRL#LES_ROLLE"), QStringLiteral("Tilgangsrolle")},
        {QStringLiteral("VIEWER_ID"), QStringLiteral("Framvisar")}, {QStringLiteral("VIEWER_NAMN"), QStringLiteral("Framvisar")},
        {QStringLiteral("PRIORITET"), QStringLiteral("Prioritet")}, {QStringLiteral("TABELL_ID"), QStringLiteral("Tabell")},
        {QStringLiteral("SKJEMA"), QStringLiteral("Skjema")}, {QStringLiteral("NAVN"), QStringLiteral("Tabell")},
        {QStringLiteral("TEKST"), QStringLiteral("Tabell")}};
    return labels;
}

// Every field must have a value, but for the row id, which a new row gets from the server,
// and the access role: a version or a viewer without a role is there for every user.
void SetRequiredFields(TOracleDataSet& dataSet)
{
    for (int index = 0; index < dataSet.FieldCount(); ++index) {
        TOracleField* field = dataSet.Fields(index);
        // For example, in the viewer list VIEWER_ID, VIEWER_NAMN and PRIORITET become required,
        // while ROWID does not.
        field->SetRequired(field->FieldName() != QStringLiteral("ROWID")
                           && field->FieldName() != QStringLiteral("KTRL#LES_ROLLE"));
    }
}

void SetLabelsAndRequiredFields(TOracleDataSet& dataSet)
{
    for (int index = 0; index < dataSet.FieldCount(); ++index) {
        TOracleField* field = dataSet.Fields(index);
        // A field with no caption keeps its own name as its label.
        field->SetDisplayLabel(FieldLabels().value(field->FieldName(), field->FieldName()));
    }
    SetRequiredFields(dataSet);
}

// A new row of a detail list belongs to its master's current row.
void CopyMasterFields(TOracleDataSet& detail, const QString& fields)
{
    const TOracleDataSet* master = detail.Master();
    // Without an open, non-empty master there is nothing to copy, and the new row stays blank.
    if (!master || !master->Active() || master->IsEmpty())
        return;
    // For example, "APP_ID;VERSJON" copies both values. A name the detail lacks is skipped, but
    // the master must have every name.
    for (const QString& name : fields.split(QLatin1Char(';'))) {
        if (TOracleField* field = detail.FindField(name))
            field->SetValue(master->FieldByName(name)->Value());
    }
}

QString FieldText(TOracleDataSet* dataSet, const char* name)
{
    return dataSet->FieldByName(QLatin1String(name))->AsString();
}

void RunOn(TOracleSession* session, const QString& sql, const QVariantMap& values)
{
    TOracleQuery query;
    query.SetSession(session);
    query.SetSQL(sql);
    // Every variable is declared as a string, so numbers and row ids are bound as text. Each map
    // key must match a :name in the SQL.
    for (auto value = values.cbegin(); value != values.cend(); ++value) {
        query.DeclareVariable(value.key(), otString);
        query.SetVariable(value.key(), value.value());
    }
    query.Execute();
}

} // namespace

TVersionControlDlg::TVersionControlDlg(QWidget* owner, TNaxModuleVersionControl& versionControl)
    : QDialog(owner), m_versionControl(versionControl)
{
    setObjectName(QStringLiteral("VersionControlDlg"));
    setWindowTitle(QStringLiteral("Applikasjonsvedlikahald"));
    setMinimumSize(550, 450);
    resize(760, 560);

    // The look-ups open before the lists that show their texts, so that a list's columns are
    // fitted to the texts and not to the ids.
    NewDataSet(QStringLiteral("TableLookupDataSet"),
               QStringLiteral("select tabell_id, skjema || ' - ' || navn tekst from skjema__tabell order by upper(skjema), "
                              "upper(navn)"));
    NewDataSet(QStringLiteral("ViewerLookupDataSet"), QStringLiteral("select viewer_id, viewer_namn from app__viewer"));
    // m_dataSets keeps creation order, and RefreshAll uses that order to open masters before
    // details.
    auto* applications = NewDataSet(
        QStringLiteral("ApplicationDataSet"),
        QStringLiteral("select app_id, versjon, ktrl#les_rolle, rowid from app__app_versjonar where app_id = "
                       "upper(:app_id) order by versjon desc"));
    // A detail of the applications list, reopened for its current APP_ID and VERSJON.
    NewDataSet(QStringLiteral("ApplicationRequiredPackagesDataSet"),
               QStringLiteral("select t3.pakke_id, t3.versjon, t3.ktrl#les_rolle from app__pakke_versjonar t3, "
                              "app__app_pakke_ver_kpl  t1, app__app_versjonar t2 where t1.app_id = t2.app_id and "
                              "t1.app_versjon = t2.versjon and t1.pakke_id = t3.pakke_id and  t1.pakke_versjon = "
                              "t3.versjon and t1.app_id = :APP_ID and t1.app_versjon = :VERSJON order by t3.pakke_id"),
               applications, QStringLiteral("APP_ID;VERSJON"));
    // Declared after creation; RefreshAll sets it to the application file's name. upper() in the
    // SQL applies only to the bound name.
    applications->DeclareVariable(QStringLiteral("app_id"), otString);
    // Its SQL is replaced by PackageListSql before each open, so this text lasts only until the
    // first refresh.
    auto* packages = NewDataSet(QStringLiteral("PackagesDataSet"),
                                QStringLiteral("select distinct pakke_id from app__viewer_pakke order by pakke_id"));
    auto* packageVersions = NewDataSet(
        QStringLiteral("PackageVersionDataSet"),
        QStringLiteral("select pakke_id, versjon, ktrl#les_rolle from app__pakke_versjonar where pakke_id = :pakke_id "
                       "order by versjon desc"),
        packages, QStringLiteral("PAKKE_ID"));
    NewDataSet(QStringLiteral("PackageRequiredPackagesDataSet"),
               QStringLiteral("select t1.pakke_id, t1.versjon, t1.ktrl#les_rolle from app__pakke_versjonar t1,  "
                              "app__pakke_versjonar_kopling t2 where t2.basis_pakke_id = t1.pakke_id and  "
                              "t2.basis_versjon = t1.versjon and t2.pakke_id = :pakke_id and t2.versjon = :versjon  "
                              "order by t1.pakke_id"),
               packageVersions, QStringLiteral("PAKKE_ID;VERSJON"));
    auto* viewers = NewDataSet(QStringLiteral("ViewerDataSet"),
                               QStringLiteral("select viewer_id, viewer_namn, prioritet, rowid from app__viewer order by "
                                              "viewer_namn"));
    NewDataSet(QStringLiteral("ViewerTableDataSet"),
               QStringLiteral("select viewer_id, tabell_id, ktrl#les_rolle, rowid from app__viewer_tabell where viewer_id "
                              "= :viewer_id order by tabell_id"),
               viewers, QStringLiteral("VIEWER_ID"));
    // Schema and name come back upper-cased, so the grouping grid sorts and groups them without
    // regard to case.
    auto* tables = NewDataSet(QStringLiteral("TableDataSet"),
                              QStringLiteral("select tabell_id, upper(skjema) skjema, upper(navn) navn from skjema__tabell "
                                             "order by upper(skjema), upper(navn)"));
    NewDataSet(QStringLiteral("TableViewerDataSet"),
               QStringLiteral("select tabell_id, viewer_id, ktrl#les_rolle, rowid from app__viewer_tabell where tabell_id "
                              "= :tabell_id"),
               tables, QStringLiteral("TABELL_ID"));
    // Must follow the datasets above, since DataSet throws for a name not yet created.
    SetUpApplyHandlers();

    // Pages are built after all the datasets, because their grids look the datasets up by name.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(CreateApplicationPage(), QStringLiteral("Applikasjon"));
    m_pages->addTab(CreatePackagesPage(), QStringLiteral("Pakker"));
    m_pages->addTab(CreateViewersPage(), QStringLiteral("Framvisarar"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    QPushButton* refresh = buttons->addButton(QStringLiteral("&Frisk opp"), QDialogButtonBox::ActionRole);
    refresh->setObjectName(QStringLiteral("RefreshButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(refresh, &QPushButton::clicked, this, [this] { NaxApplication::RunUserAction([this] { RefreshAll(); }); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    // m_bplDirectory exists only once the packages page is built, so its text is set here.
    m_bplDirectory->setText(m_versionControl.BplDirectory());
    // Opens every dataset once at construction; Execute opens them all again before showing the
    // dialog.
    RefreshAll();
}

TVersionControlDlg::~TVersionControlDlg() = default;

TOracleDataSet* TVersionControlDlg::NewDataSet(const QString& name, const QString& sql, TOracleDataSet* master,
                                               const QString& fields)
{
    // Owned by m_dataSets; the returned raw pointer stays valid while the dialog lives.
    auto dataSet = std::make_unique<TOracleDataSet>();
    dataSet->setObjectName(name);
    dataSet->SetSession(m_versionControl.Session());
    dataSet->SetSQL(sql);
    // Master and detail use the same field names, for example "PAKKE_ID;VERSJON" on both sides.
    if (master) {
        dataSet->SetMaster(master);
        dataSet->SetMasterFields(fields);
        dataSet->SetDetailFields(fields);
    }
    dataSet->SetLockingMode(lmCheckImmediate);
    // A detail list makes its fields anew whenever its master moves: the required flags are
    // set again before every post.
    dataSet->SetEvent(TDataSetEvent::AfterOpen, [](TOracleDataSet* set) { SetLabelsAndRequiredFields(*set); });
    dataSet->SetEvent(TDataSetEvent::BeforePost, [](TOracleDataSet* set) { SetRequiredFields(*set); });
    // Only details prefill new rows, from their master's current row.
    if (master)
        dataSet->SetEvent(TDataSetEvent::OnNewRecord, [fields](TOracleDataSet* set) { CopyMasterFields(*set, fields); });
    // The session holds nothing else: each change is stored as soon as it is posted.
    dataSet->SetEvent(TDataSetEvent::AfterPost, [this](TOracleDataSet*) { Commit(); });
    dataSet->SetEvent(TDataSetEvent::AfterDelete, [this](TOracleDataSet*) { Commit(); });
    // Only the three viewer lists accept new rows. Inserting into any other list raises
    // kNoRowsAddedOrRemoved before a row appears.
    dataSet->SetEvent(TDataSetEvent::BeforeInsert, [](TOracleDataSet* set) {
        if (set->objectName() != QStringLiteral("ViewerDataSet") && set->objectName() != QStringLiteral("ViewerTableDataSet")
            && set->objectName() != QStringLiteral("TableViewerDataSet"))
            throw Exception(kNoRowsAddedOrRemoved);
    });
    m_dataSets.push_back(std::move(dataSet));
    return m_dataSets.back().get();
}

TOracleDataSet& TVersionControlDlg::DataSet(const QString& name) const
{
    // A linear search by object name that returns the first match; an unknown name throws.
    for (const auto& dataSet : m_dataSets) {
        if (dataSet->objectName() == name)
            return *dataSet;
    }
    throw Exception(QStringLiteral("Ukjent datasett %1").arg(name));
}

void TVersionControlDlg::Commit()
{
    // Every dataset and every RunOn query here uses this one session, so this commits all pending
    // changes.
    m_versionControl.Session()->Commit();
}

void TVersionControlDlg::SetUpApplyHandlers()
{
    TOracleSession* session = m_versionControl.Session();
    DataSet(QStringLiteral("ApplicationDataSet"))
        .SetOnApplyRecord([session](TOracleDataSet* dataSet, QChar action, bool& applied, QString&) {
            if (action == QLatin1Char('U')) {
                RunOn(session, QStringLiteral("update app__app_versjonar set ktrl#les_rolle = :les_rolle where rowid = :row_id"),
                      {{QStringLiteral("les_rolle"), FieldText(dataSet, "KTRL#LES_ROLLE")},
                       {QStringLiteral("row_id"), dataSet->RowId()}});
                applied = true;
            } else if (action == QLatin1Char('D')) {
                // Deletes the version's package links before the version itself, both in one
                // PL/SQL block and one round trip.
                RunOn(session,
                      QStringLiteral("begin delete from app__app_pakke_ver_kpl where app_id = :app_id and app_versjon = "
                                     ":app_versjon; delete from app__app_versjonar where app_id = :app_id and versjon = "
                                     ":app_versjon; end; "),
                      {{QStringLiteral("app_id"), FieldText(dataSet, "APP_ID")},
                       {QStringLiteral("app_versjon"), FieldText(dataSet, "VERSJON")}});
                applied = true;
            } else if (action == QLatin1Char('I')) {
                throw Exception(kNoRowsAddedOrRemoved);
            }
        });
    // Shared by the three package-version lists, whose rows each name a package version by
    // PAKKE_ID and VERSJON. Edits are written to app__pakke_versjonar even from the application's
    // list.
    const auto packageVersionApply = [session](TOracleDataSet* dataSet, QChar action, bool& applied, QString&) {
        const QVariantMap key{{QStringLiteral("pakke_id"), FieldText(dataSet, "PAKKE_ID")},
                              {QStringLiteral("versjon"), FieldText(dataSet, "VERSJON")}};
        if (action == QLatin1Char('U')) {
            QVariantMap values = key;
            values.insert(QStringLiteral("les_rolle"), FieldText(dataSet, "KTRL#LES_ROLLE"));
            RunOn(session, QStringLiteral("update app__pakke_versjonar set ktrl#les_rolle = :les_rolle where pakke_id = "
                                          ":pakke_id and versjon = :versjon"),
                  values);
        } else if (action == QLatin1Char('D')) {
            RunOn(session, QStringLiteral("begin delete from app__pakke_versjonar_kopling where pakke_id = :pakke_id and "
                                          "versjon = :versjon; delete from app__pakke_versjonar where pakke_id = :pakke_id "
                                          "and versjon = :versjon; end;"),
                  key);
        } else if (action == QLatin1Char('L')) {
            // Locks the version's row with select for update.
            RunOn(session, QStringLiteral("select pakke_id from app__pakke_versjonar where pakke_id = :pakke_id and "
                                          "versjon = :versjon for update "),
                  key);
        } else {
            // Inserts, and any action other than U, D and L, are refused.
            throw Exception(kNoRowsAddedOrRemoved);
        }
        // Reached only after a U, D or L statement has run without error.
        applied = true;
    };
    for (const char* name : {"ApplicationRequiredPackagesDataSet", "PackageVersionDataSet", "PackageRequiredPackagesDataSet"})
        DataSet(QLatin1String(name)).SetOnApplyRecord(packageVersionApply);
    DataSet(QStringLiteral("PackagesDataSet"))
        .SetOnApplyRecord([session](TOracleDataSet* dataSet, QChar action, bool& applied, QString&) {
            if (action == QLatin1Char('D')) {
                // Deleting a package removes its viewers, its version links, its versions and the
                // package itself, in that order, in one block.
                RunOn(session,
                      QStringLiteral("begin delete from app__viewer where viewer_id in (select viewer_id from "
                                     "app__viewer_pakke where pakke_id = :pakke_id); delete from "
                                     "app__pakke_versjonar_kopling where pakke_id = :pakke_id; delete from "
                                     "app__pakke_versjonar where pakke_id = :pakke_id;delete from app__pakke where "
                                     "pakke_id = :pakke_id; end; "),
                      {{QStringLiteral("pakke_id"), FieldText(dataSet, "PAKKE_ID")}});
                applied = true;
            } else if (action == QLatin1Char('I') || action == QLatin1Char('U')) {
                throw Exception(kNoRowsAddedOrRemoved);
            } else {
                // Any other action is reported as applied without running SQL.
                applied = true;
            }
        });
    // The viewer lists are written to the named table rather than through a custom handler.
    DataSet(QStringLiteral("ViewerDataSet")).SetUpdatingTable(QStringLiteral("app__viewer"));
    // This handler copies the trimmed name into the id, for example " ViewerA " becomes "ViewerA",
    // and then sets the required flags itself, as the general handler does.
    DataSet(QStringLiteral("ViewerDataSet")).SetEvent(TDataSetEvent::BeforePost, [](TOracleDataSet* dataSet) {
        // The viewer's id is its class name.
        dataSet->FieldByName(QStringLiteral("VIEWER_ID"))->SetValue(FieldText(dataSet, "VIEWER_NAMN").trimmed());
        SetRequiredFields(*dataSet);
    });
    for (const char* name : {"ViewerTableDataSet", "TableViewerDataSet"})
        DataSet(QLatin1String(name)).SetUpdatingTable(QStringLiteral("app__viewer_tabell"));
}

QTableView* TVersionControlDlg::NewGrid(TOracleDataSet* dataSet, const QList<std::pair<const char*, const char*>>& columns,
                                        const QStringList& editable, QHash<QString, QAbstractItemDelegate*> delegates)
{
    auto* grid = new QTableView;
    grid->setObjectName(dataSet->objectName() + QStringLiteral("Grid"));
    auto* model = new TOracleDataSetModel(dataSet, grid);
    grid->setModel(model);
    new TOracleGridLink(grid, model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Columns not listed as editable reject every change with a validation error; in the
    // application grid, for example, only KTRL#LES_ROLLE passes.
    for (const auto& [field, caption] : columns) {
        const QString name = QLatin1String(field);
        if (!editable.contains(name)) {
            // Ids and versions are what the registration wrote; only roles and priorities change here.
            TOracleFieldHooks hooks;
            hooks.SetOnValidate([](TOracleFieldValidation& validation) {
                validation.accept = false;
                validation.errorText = QStringLiteral("Feltet kan ikkje endrast");
            });
            model->SetFieldHooks(name, hooks);
        }
    }
    // The columns are known once the dataset has opened: captions, versions as a.b.c.d, and
    // only the listed columns shown.
    delegates.insert(QStringLiteral("VERSJON"), new TVersionTextDelegate(grid));
    // Copies of columns and delegates are captured, so the lambda still works after this method
    // returns.
    const auto showColumns = [grid, model, columns, delegates] {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QString name = model->Field(column) ? model->Field(column)->FieldName() : QString();
            const auto entry = std::find_if(columns.cbegin(), columns.cend(),
                                            [&](const auto& item) { return name == QLatin1String(item.first); });
            grid->setColumnHidden(column, entry == columns.cend());
            if (entry == columns.cend())
                continue;
            model->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(entry->second));
            if (QAbstractItemDelegate* delegate = delegates.value(name))
                grid->setItemDelegateForColumn(column, delegate);
        }
        grid->resizeColumnsToContents();
    };
    // Reopening a dataset resets the model, so hiding, captions and delegates are applied again
    // each time.
    connect(model, &QAbstractItemModel::modelReset, grid, showColumns);
    // Also run now, so the grid is set up even before the first reset arrives.
    showColumns();
    return grid;
}

TNaxResultGrid* TVersionControlDlg::NewGroupingGrid(TOracleDataSet* dataSet,
                                                    const QList<std::pair<const char*, const char*>>& columns)
{
    auto* model = new TOracleDataSetModel(dataSet);
    auto* grid = new TNaxResultGrid(model);
    // Freed after the grid's own models, which read it to the end.
    model->setParent(grid);
    grid->setObjectName(dataSet->objectName() + QStringLiteral("Grid"));
    grid->BeginUpdate();
    // Columns are added between BeginUpdate and EndUpdate, and only then is grouping switched on.
    for (const auto& [field, caption] : columns)
        grid->AddColumn({.fieldName = QLatin1String(field), .caption = QString::fromUtf8(caption)});
    grid->EndUpdate();
    grid->SetGroupMode(true);
    // Fitted to the first rows; after that the widths stay as the user leaves them.
    connect(grid->Model(), &QAbstractItemModel::modelReset, grid, [grid, fitted = false]() mutable {
        // fitted lives in the lambda, so columns are best-fitted once, on the first reset that
        // brings rows; an empty first open waits for a later one.
        if (!fitted && grid->Model()->rowCount() > 0) {
            grid->BestFitColumns();
            fitted = true;
        }
    });
    return grid;
}

QWidget* TVersionControlDlg::CreateApplicationPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Stretch factors 2 and 3 give the dependency grid more height than the application grid.
    layout->addWidget(NewGrid(&DataSet(QStringLiteral("ApplicationDataSet")),
                              {{"APP_ID", "Applikasjon"}, {"VERSJON", "Versjon"}, {"KTRL#LES_ROLLE", "Tilgangsrolle"}},
                              {QStringLiteral("KTRL#LES_ROLLE")}),
                      2);
    layout->addWidget(new QLabel(QStringLiteral("Pakker som applikasjonen er avhengig av")));
    layout->addWidget(NewGrid(&DataSet(QStringLiteral("ApplicationRequiredPackagesDataSet")),
                              {{"PAKKE_ID", "Pakke"}, {"VERSJON", "Versjon"}, {"KTRL#LES_ROLLE", "Tilgangsrolle"}},
                              {QStringLiteral("KTRL#LES_ROLLE")}),
                      3);
    auto* registerButton = new QPushButton(QStringLiteral("Registrer &applikasjon"));
    registerButton->setObjectName(QStringLiteral("RegisterApplicationButton"));
    connect(registerButton, &QPushButton::clicked, this,
            [this] { NaxApplication::RunUserAction([this] { RegisterApplication(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(registerButton);
    layout->addLayout(buttons);
    return page;
}

QWidget* TVersionControlDlg::CreatePackagesPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("BPL-katalog"));
    // Read-only: the folder changes only through ChooseBplDirectory.
    m_bplDirectory = new QLineEdit;
    m_bplDirectory->setObjectName(QStringLiteral("BplDirectoryEdit"));
    m_bplDirectory->setReadOnly(true);
    folderLabel->setBuddy(m_bplDirectory);
    auto* choose = new QPushButton(QStringLiteral("Velg..."));
    choose->setObjectName(QStringLiteral("ChooseBplDirectoryButton"));
    connect(choose, &QPushButton::clicked, this, [this] { NaxApplication::RunUserAction([this] { ChooseBplDirectory(); }); });
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(m_bplDirectory, 1);
    folderRow->addWidget(choose);
    layout->addLayout(folderRow);

    auto* radios = new QHBoxLayout;
    m_packagesWithViewers = new QRadioButton(QStringLiteral("Pakker med framvisarar"));
    m_packagesWithViewers->setObjectName(QStringLiteral("PackagesWithViewersRadio"));
    // Checked before the connections below exist, so this initial state triggers no refresh.
    m_packagesWithViewers->setChecked(true);
    m_allPackages = new QRadioButton(QStringLiteral("Alle pakker"));
    m_allPackages->setObjectName(QStringLiteral("AllPackagesRadio"));
    for (QRadioButton* radio : {m_packagesWithViewers, m_allPackages}) {
        // Switching fires toggled on both radios, once unchecked and once checked; acting only on
        // checked refreshes once.
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                NaxApplication::RunUserAction([this] { RefreshPackages(); });
        });
        radios->addWidget(radio);
    }
    radios->addStretch();
    layout->addLayout(radios);

    auto* grids = new QSplitter(Qt::Horizontal);
    grids->addWidget(NewGrid(&DataSet(QStringLiteral("PackagesDataSet")), {{"PAKKE_ID", "Pakke"}}, {}));
    grids->addWidget(NewGrid(&DataSet(QStringLiteral("PackageVersionDataSet")),
                             {{"VERSJON", "Versjon"}, {"KTRL#LES_ROLLE", "Tilgangsrolle"}}, {QStringLiteral("KTRL#LES_ROLLE")}));
    grids->addWidget(NewGrid(&DataSet(QStringLiteral("PackageRequiredPackagesDataSet")),
                             {{"PAKKE_ID", "Basispakker"}, {"VERSJON", "Versjon"}, {"KTRL#LES_ROLLE", "Tilgangsrolle"}},
                             {QStringLiteral("KTRL#LES_ROLLE")}));
    layout->addWidget(grids, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* registerButton = new QPushButton(QStringLiteral("Registrer &pakker"));
    registerButton->setObjectName(QStringLiteral("RegisterPackagesButton"));
    connect(registerButton, &QPushButton::clicked, this,
            [this] { NaxApplication::RunUserAction([this] { RegisterPackages(); }); });
    auto* synchronise = new QPushButton(QStringLiteral("Synkroniser pakker"));
    synchronise->setObjectName(QStringLiteral("SynchronisePackagesButton"));
    connect(synchronise, &QPushButton::clicked, this,
            [this] { NaxApplication::RunUserAction([this] { SynchronisePackages(); }); });
    buttons->addWidget(registerButton);
    buttons->addWidget(synchronise);
    layout->addLayout(buttons);
    return page;
}

QWidget* TVersionControlDlg::CreateViewersPage()
{
    auto* page = new QSplitter(Qt::Vertical);
    auto* upper = new QSplitter(Qt::Horizontal);
    upper->addWidget(NewGrid(&DataSet(QStringLiteral("ViewerDataSet")),
                             {{"VIEWER_NAMN", "Framvisar"}, {"PRIORITET", "Prioritet"}},
                             {QStringLiteral("VIEWER_NAMN"), QStringLiteral("PRIORITET")},
                             {{QStringLiteral("PRIORITET"), new TPriorityDelegate(this)}}));
    // Table ids are chosen from the table look-up and shown as "schema - name".
    upper->addWidget(NewGrid(&DataSet(QStringLiteral("ViewerTableDataSet")),
                             {{"TABELL_ID", "Tabell"}, {"KTRL#LES_ROLLE", "Tilgangsrolle"}},
                             {QStringLiteral("TABELL_ID"), QStringLiteral("KTRL#LES_ROLLE")},
                             {{QStringLiteral("TABELL_ID"),
                               new TLookupDelegate(DataSet(QStringLiteral("TableLookupDataSet")), QStringLiteral("TABELL_ID"),
                                                   QStringLiteral("TEKST"), this)}}));
    auto* lower = new QSplitter(Qt::Horizontal);
    lower->addWidget(NewGroupingGrid(&DataSet(QStringLiteral("TableDataSet")),
                                     {{"SKJEMA", "Skjema"}, {"NAVN", "Tabell"}, {"TABELL_ID", "Id"}}));
    // Viewer ids are chosen by viewer name from the viewer look-up.
    lower->addWidget(NewGrid(&DataSet(QStringLiteral("TableViewerDataSet")),
                             {{"VIEWER_ID", "Framvisar"}, {"KTRL#LES_ROLLE", "Tilgangsrolle"}},
                             {QStringLiteral("VIEWER_ID"), QStringLiteral("KTRL#LES_ROLLE")},
                             {{QStringLiteral("VIEWER_ID"),
                               new TLookupDelegate(DataSet(QStringLiteral("ViewerLookupDataSet")), QStringLiteral("VIEWER_ID"),
                                                   QStringLiteral("VIEWER_NAMN"), this)}}));
    page->addWidget(upper);
    page->addWidget(lower);
    return page;
}

QString TVersionControlDlg::PackageListSql() const
{
    // The default lists only packages that have viewers; the "Alle pakker" radio lists every
    // package.
    return m_allPackages->isChecked() ? QStringLiteral("select distinct pakke_id from app__pakke order by pakke_id")
                                      : QStringLiteral("select distinct pakke_id from app__viewer_pakke order by pakke_id");
}

void TVersionControlDlg::RefreshPackages()
{
    const QStringList packageLists{QStringLiteral("PackagesDataSet"), QStringLiteral("PackageVersionDataSet"),
                                   QStringLiteral("PackageRequiredPackagesDataSet")};
    // The details are closed with the master before its SQL changes, then all three reopen, master
    // first.
    for (const QString& name : packageLists)
        DataSet(name).Close();
    DataSet(packageLists.first()).SetSQL(PackageListSql());
    for (const QString& name : packageLists)
        DataSet(name).Open();
}

void TVersionControlDlg::RefreshAll()
{
    // Everything is closed first, so the new variable and SQL take effect on the reopen.
    for (const auto& dataSet : m_dataSets)
        dataSet->Close();
    DataSet(QStringLiteral("ApplicationDataSet"))
        .SetVariable(QStringLiteral("app_id"), QFileInfo(m_versionControl.ApplicationFilePath()).fileName());
    DataSet(QStringLiteral("PackagesDataSet")).SetSQL(PackageListSql());
    // Masters were made before their details, so each detail opens on its master's first row.
    for (const auto& dataSet : m_dataSets)
        dataSet->Open();
}

bool TVersionControlDlg::Execute()
{
    RefreshAll();
    return RunNaxDialog(*this) == QDialog::Accepted;
}

// Runs one registration as a single transaction under a wait indicator. On success it shows
// kRegistered and reopens every list; on failure it rolls back and rethrows.
void TVersionControlDlg::RunRegistration(const std::function<void()>& registration)
{
    {
        // The wait scope ends before the message, so the wait indicator is gone when the message
        // shows.
        const INaxWait wait = NaxWaitManager().CreateWait();
        try {
            registration();
            Commit();
        } catch (...) {
            // Any failure undoes all of the registration's changes and passes the error on to the
            // caller.
            m_versionControl.Session()->Rollback();
            throw;
        }
    }
    ShowMessage(kRegistered);
    // Reopened only after success, so the new rows show.
    RefreshAll();
}

void TVersionControlDlg::RegisterApplication()
{
    RunRegistration([this] { m_versionControl.AddApplicationModule(); });
}

void TVersionControlDlg::RegisterPackages()
{
    // Starts in the last folder used here, otherwise in the BPL folder.
    QFileDialog dialog(this, QString(), m_packageFolder.isEmpty() ? m_bplDirectory->text() : m_packageFolder);
    dialog.setNameFilters({QStringLiteral("Pakker (*.bpl)"), QStringLiteral("Programfiler (*.exe)")});
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (RunNaxDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList files = dialog.selectedFiles();
    // The folder of the first chosen file becomes the start folder of the next call.
    m_packageFolder = QFileInfo(files.first()).absolutePath();
    RegisterPackageFiles(files);
}

void TVersionControlDlg::RegisterPackageFiles(const QStringList& files)
{
    RunRegistration([this, files] {
        for (const QString& file : files) {
            // A failing package module aborts the whole registration and rolls back the files
            // registered before it.
            m_versionControl.AddPackageModule(file);
            // One package's viewers failing is told, and the others go on.
            try {
                RegisterPackageViewers(m_versionControl.Session(), NaxModuleId(file),
                                       LoadPackageViewerClassNames(file, GetNaxApplication()));
            } catch (const std::exception& error) {
                NaxApplication::ShowException(error);
            }
        }
    });
}

void TVersionControlDlg::ChooseBplDirectory()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("BPL-katalog"), m_bplDirectory->text());
    // Empty when the user cancels, and then the stored folder is kept.
    if (folder.isEmpty())
        return;
    // Stored before the field shows it, so a failing write leaves the field unchanged.
    m_versionControl.WriteBplDirectory(folder);
    m_bplDirectory->setText(folder);
}

void TVersionControlDlg::SynchronisePackages()
{
    // An incomplete set is shown and nothing was changed: the program goes on as it is.
    if (m_versionControl.DownloadAll())
        m_versionControl.RestartApplication(RestartLogonArguments(*m_versionControl.Session()));
}
