/*
 * Shows one translatable string with its translations, and makes new strings. Three data sets are
 * chained: DSetTrans reads the string by the current id, DSetTranslations follows it as a detail
 * on ID, and DSetLanguages feeds the language lookup in the grid. Inserts, updates and deletes in
 * the grid are not written to the view. They are routed through ApplyTranslation to the admin
 * package and committed after each post or delete. InitViewer opens the sets and fixes their
 * read-only state before LoadObject reopens the master for each id. New strings come from
 * TfrmNewStringDialog, which calls the server's add_string with bound values.
 */
#include "NAXP_TranslationViewer.h"

#include "NAXE_DatabaseActions.h"
#include "NAXP_InitNAXTranslationPackage.h"
#include "NAXP_TranslationAdmin.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NaxApplication.h"
#include "NaxCellEditTriggers.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"
#include "OracleGridLink.h"
#include "OracleNavigator.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

TOracleDataSet* NewDataSet(QObject* parent, const QString& name, const QString& sql)
{
    // Given the viewer as parent, so the data set goes with it.
    auto* dataSet = new TOracleDataSet(parent);
    dataSet->setObjectName(name);
    dataSet->SetSQL(sql);
    return dataSet;
}

// Field and bind names used by the SQL, the field lookups and ShowColumns, which compares
// upper-cased field names against them, so these must stay upper case.
const QString kId = QStringLiteral("ID");
const QString kLangCode = QStringLiteral("LANG_CODE");
const QString kString = QStringLiteral("STRING");

} // namespace

// Builds the data sets, their links and the widgets; nothing is opened here, since InitViewer
// opens the sets once the services are known.
TNAXTranslationViewer::TNAXTranslationViewer(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxCommonBasicObjectViewer(owner, metaController, tableId)
    , DSetTrans(NewDataSet(this, QStringLiteral("DSetTrans"),
                           QStringLiteral("SELECT id, \ndefault_lang_code, \ncategory, \nowner, \nexception_number, \n"
                                          "creator, ROWID\nFROM  v_nax_trans_strings\nWHERE  ID = :ID")))
    , DSetTranslations(NewDataSet(this, QStringLiteral("DSetTranslations"),
                                  QStringLiteral("select id, \nlang_code, \nstring, \ncreator, rowid\n"
                                                 "from v_nax_trans_translations\nwhere id = :ID")))
    , DSetLanguages(NewDataSet(this, QStringLiteral("DSetLanguages"), QStringLiteral("select * from v_nax_trans_languages")))
    , m_admin(new TNaxTranslationAdmin(this))
{
    // Both :ID binds are text, matching the admin routines, which take ID as String.
    DSetTrans->DeclareVariable(kId, otString);
    DSetTranslations->DeclareVariable(kId, otString);
    // The detail's :ID takes the master's ID field, so the translations follow whichever string
    // DSetTrans holds.
    DSetTranslations->SetMaster(DSetTrans);
    DSetTranslations->SetMasterFields(kId);
    // Inserted and updated rows are read back, so the grid shows what the package stored rather
    // than what was typed.
    DSetTranslations->SetRefreshOptions(roAfterInsert | roAfterUpdate);
    // The apply callback hands each grid change to ApplyTranslation, which writes it through the
    // package instead of the view.
    DSetTranslations->SetOnApplyRecord([this](TOracleDataSet*, QChar action, bool& applied, QString& newRowId) {
        ApplyTranslation(action, applied, newRowId);
    });
    DSetTranslations->SetEvent(TDataSetEvent::OnNewRecord, [this](TOracleDataSet*) {
        // A new translation row gets the shown string's ID at once, so the key is in place before
        // language and text are typed; ApplyTranslation later reads it for updates and deletes.
        DSetTranslations->FieldByName(kId)->SetValue(DSetTrans->FieldByName(kId)->Value());
    });
    // Each translation is kept as soon as it is posted or removed.
    for (const TDataSetEvent event : {TDataSetEvent::AfterPost, TDataSetEvent::AfterDelete})
        DSetTranslations->SetEvent(event, [this](TOracleDataSet*) { GetDBServices()->Commit(); });
    // Languages serve only as the lookup list for the grid's language column.
    DSetLanguages->SetReadOnly(true);

    m_actions = new TNaxEtnoDatabaseActions(this);
    // The toolbar's delete runs DeleteString and is gated by DeleteEnabled; LoadObject and
    // InitViewer call Update so that the button follows the shown string.
    m_actions->OnSlett = [this] { DeleteString(); };
    m_actions->OnSlettEnabled = [this] { return DeleteEnabled(); };
    m_actions->SetEditingViewerTexts();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_actions->CreateToolBar(this));
    auto* form = new QFormLayout;
    editID = new QLineEdit(this);
    editID->setObjectName(QStringLiteral("editID"));
    // The ID and default-language edits show fields of the master set, not of the grid.
    new TOracleLineEditLink(editID, DSetTrans, kId);
    editDefaultLangCode = new QLineEdit(this);
    editDefaultLangCode->setObjectName(QStringLiteral("editDefaultLangCode"));
    new TOracleLineEditLink(editDefaultLangCode, DSetTrans, QStringLiteral("DEFAULT_LANG_CODE"));
    form->addRow(QStringLiteral("ID"), editID);
    form->addRow(QStringLiteral("Standardspråk"), editDefaultLangCode);
    layout->addLayout(form);

    OracleNavigator1 = new TOracleNavigator(this);
    OracleNavigator1->setObjectName(QStringLiteral("OracleNavigator1"));
    OracleNavigator1->SetDataSet(DSetTranslations);
    // The navigator works on the translations only, and offers no buttons for moving between rows.
    OracleNavigator1->SetVisibleButtons({TOracleNavigator::nbInsert, TOracleNavigator::nbDelete,
                                         TOracleNavigator::nbPost, TOracleNavigator::nbCancel,
                                         TOracleNavigator::nbRefresh});
    layout->addWidget(OracleNavigator1);

    dxDBGrid1 = new QTableView(this);
    dxDBGrid1->setObjectName(QStringLiteral("dxDBGrid1"));
    // The model belongs to the grid and reads the detail set.
    auto* model = new TOracleDataSetModel(DSetTranslations, dxDBGrid1);
    model->SetKeepColumnsOnReopen(true);
    dxDBGrid1->setModel(model);
    dxDBGrid1->setSortingEnabled(true);
    dxDBGrid1->setTabKeyNavigation(true);
    dxDBGrid1->verticalHeader()->hide();
    new TOracleGridLink(dxDBGrid1, model);
    NaxEditCellsTheUserMovesTo(dxDBGrid1);
    // A reset or new columns undo hiding, captions and order, so ShowColumns runs again on both
    // signals.
    connect(model, &QAbstractItemModel::modelReset, dxDBGrid1, [this] { ShowColumns(); });
    connect(model, &QAbstractItemModel::columnsInserted, dxDBGrid1, [this] { ShowColumns(); });
    layout->addWidget(dxDBGrid1, 1);
}

// The translation's text first, then its language (chosen among the languages by code and
// name) and who made it, each under its caption; the string's id is the shown string's.
void TNAXTranslationViewer::ShowColumns()
{
    // The cast holds because the constructor always gives the grid a TOracleDataSetModel.
    auto* model = static_cast<TOracleDataSetModel*>(dxDBGrid1->model());
    QHeaderView* header = dxDBGrid1->horizontalHeader();
    // order lists the shown fields in their final order, and captions runs parallel to it, so
    // indexOf a name gives its caption; STRING is at 0 and gets "Tekst".
    const QStringList order = {kString, kLangCode, QStringLiteral("CREATOR")};
    const QStringList captions = {QStringLiteral("Tekst"), QStringLiteral("LANG_CODE"), QStringLiteral("Opprettet av")};
    for (int column = 0; column < model->columnCount(); ++column) {
        const TOracleField* field = model->Field(column);
        // A column with no field gets an empty name and is therefore hidden.
        const QString name = field ? field->FieldName().toUpper() : QString();
        dxDBGrid1->setColumnHidden(column, !order.contains(name));
        if (order.contains(name))
            model->setHeaderData(column, Qt::Horizontal, captions[order.indexOf(name)]);
        // The text takes the room; language and creator are short.
        header->setSectionResizeMode(column, name == kString ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        // This runs on every reset, and the check keeps it from stacking a new delegate each time;
        // the delegate offers languages by LANG_CODE and shows LANG_NAME.
        if (name == kLangCode && !qobject_cast<TOracleLookupDelegate*>(dxDBGrid1->itemDelegateForColumn(column)))
            dxDBGrid1->setItemDelegateForColumn(
                column, new TOracleLookupDelegate(DSetLanguages, kLangCode, QStringLiteral("LANG_NAME"), dxDBGrid1));
    }
    // Moves each shown field's section to its place in order. With logical columns ID, LANG_CODE,
    // STRING, CREATOR, STRING goes to visual 0 and LANG_CODE to 1. CREATOR then goes to 2, and the
    // hidden ID ends last.
    for (qsizetype place = 0; place < order.size(); ++place) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const TOracleField* field = model->Field(column);
            // The case-insensitive compare here and toUpper above accept field names in any case.
            if (field && field->FieldName().compare(order[place], Qt::CaseInsensitive) == 0)
                header->moveSection(header->visualIndex(column), int(place));
        }
    }
}

void TNAXTranslationViewer::InitViewer()
{
    TNaxCommonBasicObjectViewer::InitViewer();
    // Without services the sets stay closed and untouched.
    if (!GetDBServices())
        return;
    // A login that may not change strings is not invited to type what the server refuses.
    for (TOracleDataSet* dataSet : {DSetTrans, DSetTranslations})
        dataSet->SetReadOnly(!MayUpdateObjects());
    // Languages open first, so the lookup has its rows when translations show; the master opens
    // before the detail it feeds.
    DSetLanguages->Open();
    DSetTrans->Open();
    DSetTranslations->Open();
    m_actions->Update();
}

QString TNAXTranslationViewer::ObjectNameForUser() const
{
    // For the id ABC this gives teksten «ABC».
    return QStringLiteral("teksten «%1»").arg(GetCurrentID());
}

void TNAXTranslationViewer::LoadObject()
{
    // Closing first means an empty id leaves the master closed, so DeleteEnabled turns false and
    // the detail has no master row.
    DSetTrans->Close();
    if (!GetCurrentID().isEmpty()) {
        DSetTrans->SetVariable(kId, GetCurrentID());
        DSetTrans->Open();
        // The detail is opened only when closed; once open, it follows the reopened master through
        // its master link.
        if (!DSetTranslations->Active())
            DSetTranslations->Open();
    }
    m_actions->Update();
}

QString TNAXTranslationViewer::CreateNewObject()
{
    // The id of the new string, or empty when the dialog was cancelled.
    return TfrmNewStringDialog::Run(GetDBServices(), this);
}

void TNAXTranslationViewer::ClearObject(bool createNew)
{
    // The id before the base call is kept as shownBefore, and the id after it as made;
    // RefreshObject compares the current id with made.
    const QString shown = GetCurrentID();
    TNaxCommonBasicObjectViewer::ClearObject(createNew);
    m_newString = {shown, GetCurrentID()};
}

void TNAXTranslationViewer::RefreshObject()
{
    // The base refresh runs first. The check then sees whether the current id is the one Ny made
    // and the master finds no row; if so, the string is gone and the earlier one is shown.
    TNaxCommonBasicObjectViewer::RefreshObject();
    // The new string was not saved, and the undo took it: the user is back where "Ny" was
    // pressed. A string saved since is read as stored.
    if (!m_newString.made.isEmpty() && GetCurrentID() == m_newString.made && DSetTrans->IsEmpty())
        ShowObject(m_newString.shownBefore, nullptr);
}

bool TNAXTranslationViewer::DeleteEnabled() const
{
    // False when the master is closed (no id), holds no row, or is read-only for this login.
    return DSetTrans->Active() && !DSetTrans->IsEmpty() && !DSetTrans->ReadOnly();
}

// The deleted string leaves the screen at once, read again as the session now has it; the
// delete is kept or undone with the viewer's changes, and undone it is read back.
void TNAXTranslationViewer::DeleteString()
{
    // Nothing happens unless deleting is allowed and the user confirms.
    if (!DeleteEnabled() || !TNaxEtnoDatabaseActions::ConfirmSlett())
        return;
    // The drop is not committed; the reload shows the string as the session now sees it.
    m_admin->DROP_STRING(DSetTrans->FieldByName(kId)->Value());
    LoadObject();
}

void TNAXTranslationViewer::ApplyTranslation(QChar action, bool& applied, QString& newRowId)
{
    // An insert takes the master's id, while an update or delete takes the row's own ID, which
    // OnNewRecord copied from the master.
    const QVariant id = DSetTrans->FieldByName(kId)->Value();
    const QVariant langCode = DSetTranslations->FieldByName(kLangCode)->Value();
    const QVariant text = DSetTranslations->FieldByName(kString)->Value();
    switch (action.unicode()) {
    case 'I':
        m_admin->ADD_TRANSLATION(id, langCode, text);
        // The package gives back no rowid, so the new row's rowid is looked up by language and id;
        // it lets the refresh after insert find the row.
        newRowId = GetDBServices()->SelectString(
            QStringLiteral("select rowid from v_nax_trans_translations where lang_code = :LANG_CODE and id = :ID"),
            {{kLangCode, langCode}, {kId, id}}, QString());
        applied = true;
        break;
    case 'U':
        m_admin->REPLACE_TRANSLATION(DSetTranslations->FieldByName(kId)->Value(), langCode, text);
        applied = true;
        break;
    case 'D':
        m_admin->DROP_TRANSLATION(DSetTranslations->FieldByName(kId)->Value(), langCode);
        applied = true;
        break;
    case 'L':
        applied = true;
        break;
    default:
        break;
    }
}

TfrmNewStringDialog::TfrmNewStringDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewStringDialog"));
    setWindowTitle(QStringLiteral("Ny string"));
    resize(431, 172);
    auto* grid = new QGridLayout(this);
    memoText = new QPlainTextEdit(this);
    memoText->setObjectName(QStringLiteral("memoText"));
    StringID = new QLineEdit(this);
    StringID->setObjectName(QStringLiteral("StringID"));
    cboKategori = new QComboBox(this);
    cboKategori->setObjectName(QStringLiteral("cboKategori"));
    cboKategori->setEditable(true);
    cboSprak = new QComboBox(this);
    cboSprak->setObjectName(QStringLiteral("cboSprak"));
    cboSprak->setEditable(true);
    // Set before Setup fills the list, and Setup keeps the shown text.
    cboSprak->setCurrentText(QStringLiteral("NOR"));
    grid->addWidget(new QLabel(QStringLiteral("Tekst"), this), 0, 0);
    // The text spans rows 1 to 5 of column 0, while the ID, category and language fields stack in
    // column 1.
    grid->addWidget(memoText, 1, 0, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("ID"), this), 0, 1);
    grid->addWidget(StringID, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kategori"), this), 2, 1);
    grid->addWidget(cboKategori, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Språk"), this), 4, 1);
    grid->addWidget(cboSprak, 5, 1);
    auto* buttons = new QDialogButtonBox(this);
    BitBtn1 = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = buttons->addButton(QStringLiteral("Avbryt"), QDialogButtonBox::RejectRole);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    grid->addWidget(buttons, 6, 0, 1, 2);
    // OK does not close the dialog by itself: BitBtn1Click accepts only after the server stores
    // the string, while Avbryt rejects at once.
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmNewStringDialog::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNewStringDialog::Setup(std::shared_ptr<INaxDBServices> services)
{
    // BitBtn1Click uses the services without checking, so they must be set here.
    NAX_ASSERT(services);
    m_services = std::move(services);
    const auto fill = [this](QComboBox* box, const QString& sql) {
        // The shown text is saved before clear, which would otherwise wipe it.
        const QString text = box->currentText();
        QStringList items;
        m_services->FillStrings(sql, items, nullptr, 0);
        box->clear();
        box->addItems(items);
        // The item of the text is the current one, so that the list opens on it.
        if (const int index = box->findText(text); index >= 0)
            box->setCurrentIndex(index);
        else
            box->setCurrentText(text);
    };
    // Both lists come sorted by their single column.
    fill(cboSprak, QStringLiteral("select lang_code from v_nax_trans_languages order by 1"));
    fill(cboKategori, QStringLiteral("select category from v_nax_trans_string_categories order by 1"));
}

// The typed values travel as values, so that no quote in them can change the call.
void TfrmNewStringDialog::BitBtn1Click()
{
    // Accepts only when stored is true, so a failure leaves what was typed in place.
    const bool stored = NaxApplication::RunUserAction([this] {
        m_services->ExecSQL(QStringLiteral("begin nax_translation_admin.add_string(:ID, :CATEGORY, :LANGUAGE, :TEXT); end;"),
                            {{QStringLiteral("ID"), StringID->text()},
                             {QStringLiteral("CATEGORY"), cboKategori->currentText()},
                             {QStringLiteral("LANGUAGE"), cboSprak->currentText()},
                             {QStringLiteral("TEXT"), memoText->toPlainText()}},
                            true);
    });
    if (stored)
        accept();
}

QString TfrmNewStringDialog::Run(std::shared_ptr<INaxDBServices> services, QWidget* parent)
{
    // The dialog lives on the stack. The id returned is the one typed, which is the id passed to
    // add_string.
    TfrmNewStringDialog dialog(parent);
    dialog.Setup(std::move(services));
    if (RunNaxDialog(dialog) != QDialog::Accepted)
        return {};
    return dialog.StringID->text();
}

namespace {

// Registers the viewer under its class name when the file's statics are initialised, so
// PackageInit is called during static initialisation.
[[maybe_unused]] const bool registered = NAXP_InitNAXTranslationPackage::PackageInit().RegisterViewer<TNAXTranslationViewer>(
    QStringLiteral("TNAXTranslationViewer"));

} // namespace
