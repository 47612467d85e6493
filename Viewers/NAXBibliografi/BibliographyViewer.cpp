/*
 * Shows one bibliography card as a tree. The card is the top node, and each field is a child node
 * under it. Beside the tree, a stacked panel shows either the card's formatted lines or one
 * editable field with its indicators and subfields. Each tree node keeps a pointer to a panel.
 * When a node is selected, TBibliographyViewer posts pending edits and then calls the node's Show,
 * which makes that panel query its data and bring itself to the front. Edits go to the database
 * through the services and are saved or discarded by Commit, Rollback, CloseCard or unlocking. A
 * lock action is refreshed every second: another user's lock turns field editing off, and a
 * changed stored card triggers a reload.
 */
#include "BibliographyViewer.h"

#include "NAX_DBServices.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_Dialogs.h"
#include "NAX_ExternalLinks.h"
#include "NAX_ObjectViewerBrowser.h"
#include "NaxException.h"
#include "Nax_ObjectLockAction.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleFieldLinks.h"
#include "OracleGridLink.h"
#include "OracleNavigator.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "U_BibliografiInit.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <optional>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Gives the dataset a name and SQL and sets whether it may be edited. The bind variables named in
// the SQL are declared later by the caller, before the set is opened.
TOracleDataSet* NewDataSet(QObject* parent, const QString& name, const QString& sql, bool readOnly)
{
    auto* dataSet = new TOracleDataSet(parent);
    dataSet->setObjectName(name);
    dataSet->SetSQL(sql);
    dataSet->SetReadOnly(readOnly);
    return dataSet;
}

} // namespace

// A node built without a viewer cannot be shown and throws. Otherwise the viewer loads this node's
// data into its panel and brings that panel forward.
void TNaxBasicTreeNodeObject::Show()
{
    if (!m_viewer)
        throw Exception(QStringLiteral("Framvisar er ikkje implementert"));
    m_viewer->ShowNode(this);
}

// The viewer deletes the node's rows in the database. Removing the tree item itself is left to the
// caller, as DeleteFocusedNode does after this call.
void TNaxBasicTreeNodeObject::Delete()
{
    if (!m_viewer)
        throw Exception(QStringLiteral("Kan ikkje slette node"));
    m_viewer->DeleteNode(this);
}

// Every call throws, so a node can't be edited through this method; field changes are made in the
// field panel.
void TNaxBasicTreeNodeObject::Edit()
{
    throw Exception(QStringLiteral("Redigering er ikkje implementert"));
}

// Copies the icon and texts onto the node's tree item. It does nothing until a TNaxObjectTreeItem
// has set Node.
void TNaxBasicTreeNodeObject::UpdateNode()
{
    if (!Node)
        return;
    // ImageIndex picks one of these three icons and is clamped to 0..2. For example, an index of 5
    // shows the last icon and -1 shows the first.
    static const QStyle::StandardPixmap images[] = {QStyle::SP_FileDialogDetailedView, QStyle::SP_FileIcon,
                                                    QStyle::SP_FileDialogContentsView};
    if (QTreeWidget* tree = Node->treeWidget()) {
        Node->setIcon(0, tree->style()->standardIcon(images[std::clamp(ImageIndex, 0, 2)]));
        // The tree only ever gains columns here, so each entry in Texts gets one. Two texts on a
        // one-column tree make it two columns.
        if (tree->columnCount() < Texts.size())
            tree->setColumnCount(int(Texts.size()));
    }
    for (qsizetype i = 0; i < Texts.size(); ++i)
        Node->setText(int(i), Texts[i]);
}

// The card's top node uses icon 0 and holds a single text: the author and title passed in by
// LoadCard.
TNaxTreeNodeBibliografiHovedObject::TNaxTreeNodeBibliografiHovedObject(INaxBasicTreeNodeObjectViewer* viewer, int biblId,
                                                                       const QString& text)
    : TNaxBasicTreeNodeObject(viewer)
    , BiblId(biblId)
{
    ImageIndex = 0;
    Texts << text;
}

TNaxTreeNodeBibliografiFeltObject::TNaxTreeNodeBibliografiFeltObject(INaxBasicTreeNodeObjectViewer* viewer, int biblId,
                                                                     int feltkode, int lpnrFelt, const QString& text)
    : TNaxBasicTreeNodeObject(viewer)
    , BiblId(biblId)
    , Feltkode(feltkode)
    , LpnrFelt(lpnrFelt)
{
    // The single text slot must exist before SetText runs, because SetText writes Texts[0] rather
    // than appending.
    ImageIndex = 2;
    Texts << QString();
    SetText(text);
}

// Keeps the raw text in Text and shows it after the field code, so code 245 with text "abc" reads
// "[245] abc". The tree item itself only changes after UpdateNode.
void TNaxTreeNodeBibliografiFeltObject::SetText(const QString& text)
{
    Text = text;
    Texts[0] = QStringLiteral("[%1] ").arg(Feltkode) + text;
}

// Links item and node both ways. The item owns the node object, and the node's Node points back at
// the item so UpdateNode can paint it.
TNaxObjectTreeItem::TNaxObjectTreeItem(std::unique_ptr<TNaxBasicTreeNodeObject> object)
    : m_object(std::move(object))
{
    m_object->Node = this;
}

// A read-only panel for the card node: a monospaced text box that ShowNode fills with the card's
// formatted lines.
TFrameBibliografiHoved::TFrameBibliografiHoved(QWidget* parent)
    : QWidget(parent)
    , Memo(new QPlainTextEdit(this))
    , Query(new TOracleQuery(this))
{
    setObjectName(QStringLiteral("FrameBibliografiHoved"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo->setObjectName(QStringLiteral("Memo1"));
    Memo->setReadOnly(true);
    Memo->setFont(QFont(QStringLiteral("Courier New")));
    layout->addWidget(Memo);
}

// Reads one formatted line per row, ordered by field code and then field number, and joins the
// lines with newlines. The static cast holds because LoadCard gives this frame only to card nodes.
void TFrameBibliografiHoved::ShowNode(TNaxBasicTreeNodeObject* node)
{
    auto* card = static_cast<TNaxTreeNodeBibliografiHovedObject*>(node);
    m_shown = node;
    Memo->clear();
    // The same query object is used by DeleteNode, so old variables are dropped before BIBL_ID is
    // declared again.
    Query->DeleteVariables();
    Query->SetSQL(QStringLiteral("select linjeformat from v_bibl_litt_linjeformat where bibl_id = :BIBL_ID "
                                 "order by feltkode, lpnr_felt"));
    Query->DeclareVariable(QStringLiteral("BIBL_ID"), otInteger);
    Query->SetVariable(QStringLiteral("BIBL_ID"), card->BiblId);
    Query->Execute();
    QStringList lines;
    for (; !Query->Eof(); Query->Next())
        lines << Query->FieldAsString(QStringLiteral("LINJEFORMAT"));
    Memo->setPlainText(lines.join(QLatin1Char('\n')));
    // The frame brings itself to the front only when its parent is a stacked widget, as it is
    // inside the viewer.
    if (auto* stack = qobject_cast<QStackedWidget*>(parentWidget()))
        stack->setCurrentWidget(this);
}

// Deletes the subfields, then the fields, then the card row for this id, all in one block. The
// node must be the one ShowNode showed last.
void TFrameBibliografiHoved::DeleteNode(TNaxBasicTreeNodeObject* node)
{
    NAX_ASSERT(node == m_shown);
    Query->DeleteVariables();
    Query->SetSQL(QStringLiteral("begin delete from v_bibl_litt_delfelt where bibl_id = :BIBL_ID; "
                                 "delete from v_bibl_litt_felt where bibl_id = :BIBL_ID; "
                                 "delete from v_bibliografi where bibl_id = :BIBL_ID; end;"));
    Query->DeclareVariable(QStringLiteral("BIBL_ID"), otInteger);
    Query->SetVariable(QStringLiteral("BIBL_ID"), static_cast<TNaxTreeNodeBibliografiHovedObject*>(node)->BiblId);
    Query->Execute();
    m_shown = nullptr;
}

// An editable panel for one field. DataSet holds the field row and DataSetDelfelt holds its
// subfields. Three read-only lists hold the subfield codes and the allowed values of both
// indicators for the field code.
TFrameBibliografiFelt::TFrameBibliografiFelt(QWidget* parent)
    : QWidget(parent)
    , DataSet(NewDataSet(this, QStringLiteral("DataSet"),
                         QStringLiteral("select bibl_id, feltkode, lpnr_felt, feltnamn, ind1, ind2, rowid\n"
                                        "from v_bibl_litt_felt_kp\n"
                                        "where bibl_id = :bibl_id and feltkode = :feltkode and lpnr_felt = :lpnr_felt"),
                         false))
    , DataSetDelfelt(NewDataSet(this, QStringLiteral("DataSetDelfelt"),
                                QStringLiteral("select t1.bibl_id, t1.feltkode, t1.lpnr_felt, t1.delfeltkode, "
                                               "t1.grpnr_delfelt, t1.delfelt_tekst, t1.rowid\n"
                                               "from v_bibl_litt_delfelt t1, v_bibl_normarc_delfeltkode t2\n"
                                               "where t1.bibl_id = :bibl_id and t1.feltkode = :feltkode and \n"
                                               "t1.lpnr_felt = :lpnr_felt and\n"
                                               "t1.feltkode = t2.feltkode and t1.delfeltkode = t2.delfeltkode\n"
                                               "order by t1.grpnr_delfelt, t2.sortering"),
                                false))
    , DataSetDelfeltkode(NewDataSet(this, QStringLiteral("DataSetDelfeltkode"),
                                    QStringLiteral("select delfeltkode, feltnamn\nfrom v_bibl_normarc_delfeltkode\n"
                                                   "where feltkode = :feltkode\norder by sortering"),
                                    true))
    , DataSetIndikator1(NewDataSet(this, QStringLiteral("DataSetIndikator1"),
                                   QStringLiteral("select indikator, indikator_forklaring\n"
                                                  "from v_bibl_normarc_indikator1\nwhere feltkode = :feltkode"),
                                   true))
    , DataSetIndikator2(NewDataSet(this, QStringLiteral("DataSetIndikator2"),
                                   QStringLiteral("select indikator, indikator_forklaring\n"
                                                  "from v_bibl_normarc_indikator2\nwhere feltkode = :feltkode"),
                                   true))
    , Query(new TOracleQuery(this))
{
    setObjectName(QStringLiteral("FrameBibliografiFelt"));
    // Both editable sets bind the full field key, while the three lists depend only on the field
    // code. ShowNode fills these variables before opening the sets.
    for (TOracleDataSet* dataSet : {DataSet, DataSetDelfelt})
        for (const char* name : {"bibl_id", "feltkode", "lpnr_felt"})
            dataSet->DeclareVariable(QString::fromLatin1(name), otInteger);
    for (TOracleDataSet* dataSet : {DataSetDelfeltkode, DataSetIndikator1, DataSetIndikator2})
        dataSet->DeclareVariable(QStringLiteral("feltkode"), otInteger);
    // Makes DataSetDelfelt a detail of DataSet: its bibl_id, feltkode and lpnr_felt come from the
    // current field row's BIBL_ID, FELTKODE and LPNR_FELT.
    DataSetDelfelt->SetMaster(DataSet);
    DataSetDelfelt->SetMasterFields(QStringLiteral("BIBL_ID;FELTKODE;LPNR_FELT"));
    DataSetDelfelt->SetDetailFields(QStringLiteral("bibl_id;feltkode;lpnr_felt"));
    // A new subfield row copies the field's key from DataSet and starts in group 0, so the row is
    // inserted under the field being shown.
    DataSetDelfelt->SetEvent(TDataSetEvent::OnNewRecord, [this](TOracleDataSet*) {
        for (const char* key : {"BIBL_ID", "FELTKODE", "LPNR_FELT"})
            DataSetDelfelt->FieldByName(QString::fromLatin1(key))->SetValue(DataSet->FieldByName(QString::fromLatin1(key))->Value());
        DataSetDelfelt->FieldByName(QStringLiteral("GRPNR_DELFELT"))->SetValue(0);
    });
    // After each subfield post, the field's caption in the tree is rebuilt from its stored first
    // subfields.
    DataSetDelfelt->SetEvent(TDataSetEvent::AfterPost, [this](TOracleDataSet*) { DataSetDelfeltAfterPost(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblFeltnamn = new QLabel(this);
    lblFeltnamn->setObjectName(QStringLiteral("FELTNAMN"));
    QFont bold = lblFeltnamn->font();
    bold.setBold(true);
    lblFeltnamn->setFont(bold);
    layout->addWidget(lblFeltnamn);
    auto* form = new QFormLayout;
    cboInd1 = new QComboBox(this);
    cboInd1->setObjectName(QStringLiteral("cboInd1"));
    cboInd2 = new QComboBox(this);
    cboInd2->setObjectName(QStringLiteral("cboInd2"));
    form->addRow(QStringLiteral("Indikator &1"), cboInd1);
    form->addRow(QStringLiteral("Indikator &2"), cboInd2);
    layout->addLayout(form);
    // Clicking the link emits linkActivated, and the handler below passes the address to
    // OpenExternalWebLink.
    Label1 = new QLabel(QStringLiteral("<a href=\"%1\">NORMARC på WWW</a>").arg(kNormarcUrl), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    connect(Label1, &QLabel::linkActivated, this, [](const QString& link) { OpenExternalWebLink(QUrl(link)); });
    layout->addWidget(Label1);
    // The navigator works on the subfields only and offers insert, delete, post and cancel.
    Navigator = new TOracleNavigator(this);
    Navigator->SetDataSet(DataSetDelfelt);
    Navigator->SetVisibleButtons({TOracleNavigator::nbInsert, TOracleNavigator::nbDelete, TOracleNavigator::nbPost,
                                  TOracleNavigator::nbCancel});
    layout->addWidget(Navigator);
    GridDelfelt = new QTableView(this);
    GridDelfelt->setObjectName(QStringLiteral("GridDelfelt"));
    auto* model = new TOracleDataSetModel(DataSetDelfelt, GridDelfelt);
    model->SetKeepColumnsOnReopen(true);
    GridDelfelt->setModel(model);
    GridDelfelt->verticalHeader()->hide();
    GridDelfelt->horizontalHeader()->setStretchLastSection(true);
    // The grid link is made for its effect on the grid and model; the pointer is not kept.
    new TOracleGridLink(GridDelfelt, model);
    // The subfield code of a row shown and chosen by its name.
    auto* codes = new TOracleLookupDelegate(DataSetDelfeltkode, QStringLiteral("DELFELTKODE"), QStringLiteral("FELTNAMN"),
                                            GridDelfelt);
    // Runs on each model reset or column insert. Every column is matched by field name, ignoring
    // case, against the three wanted fields. Unmatched columns, including those with no field, are
    // hidden. Matched columns get a Norwegian caption, and the subfield code column also gets the
    // lookup delegate.
    const auto showColumns = [this, model, codes] {
        static const QList<QPair<QString, QString>> columns = {
            {QStringLiteral("DELFELTKODE"), QStringLiteral("Felt")},
            {QStringLiteral("GRPNR_DELFELT"), QStringLiteral("Gruppe")},
            {QStringLiteral("DELFELT_TEKST"), QStringLiteral("Tekst")}};
        for (int column = 0; column < model->columnCount(); ++column) {
            const TOracleField* field = model->Field(column);
            const auto wanted = std::find_if(columns.begin(), columns.end(), [field](const auto& c) {
                return field && field->FieldName().compare(c.first, Qt::CaseInsensitive) == 0;
            });
            GridDelfelt->setColumnHidden(column, wanted == columns.end());
            if (wanted != columns.end())
                model->setHeaderData(column, Qt::Horizontal, wanted->second);
            if (wanted != columns.end() && wanted->first == u"DELFELTKODE")
                GridDelfelt->setItemDelegateForColumn(column, codes);
        }
    };
    connect(model, &QAbstractItemModel::modelReset, GridDelfelt, showColumns);
    connect(model, &QAbstractItemModel::columnsInserted, GridDelfelt, showColumns);
    layout->addWidget(GridDelfelt, 1);
    // QComboBox emits activated only when the user makes a choice. So the index changes made by
    // ShowIndicators write nothing back, while a user's pick is written at once.
    connect(cboInd1, &QComboBox::activated, this, [this] { WriteIndicator(cboInd1, QStringLiteral("IND1")); });
    connect(cboInd2, &QComboBox::activated, this, [this] { WriteIndicator(cboInd2, QStringLiteral("IND2")); });
}

// Opens the subfield set once the viewer has assigned a connection; ShowNode opens it again for
// each field.
void TFrameBibliografiFelt::Open()
{
    DataSetDelfelt->Open();
}

// Switches both editable sets and both indicator boxes together. EnableActions uses this when
// another user holds the card's lock.
void TFrameBibliografiFelt::SetReadOnly(bool readOnly)
{
    DataSet->SetReadOnly(readOnly);
    DataSetDelfelt->SetReadOnly(readOnly);
    cboInd1->setEnabled(!readOnly);
    cboInd2->setEnabled(!readOnly);
}

// Each entry shows "value - explanation" and keeps the bare value as item data. For example, value
// B with explanation X reads "B - X", and findData("B") finds it.
void TFrameBibliografiFelt::FillIndicators(QComboBox* box, TOracleDataSet* list)
{
    box->clear();
    for (int row = 0; row < list->RowCount(); ++row) {
        const QString value = list->RowText(row, *list->FieldByName(QStringLiteral("INDIKATOR")));
        box->addItem(value + QStringLiteral(" - ")
                         + list->RowText(row, *list->FieldByName(QStringLiteral("INDIKATOR_FORKLARING"))),
                     value);
    }
}

// Shows the field row in the label and boxes. With no open row, the label empties and both boxes
// get index -1. A stored value missing from the list also gets -1 from findData, which leaves that
// box blank.
void TFrameBibliografiFelt::ShowIndicators()
{
    const bool row = DataSet->Active() && !DataSet->IsEmpty();
    lblFeltnamn->setText(row ? DataSet->FieldByName(QStringLiteral("FELTNAMN"))->AsString() : QString());
    cboInd1->setCurrentIndex(row ? cboInd1->findData(DataSet->FieldByName(QStringLiteral("IND1"))->AsString()) : -1);
    cboInd2->setCurrentIndex(row ? cboInd2->findData(DataSet->FieldByName(QStringLiteral("IND2"))->AsString()) : -1);
}

// An indicator is written into the field row and posted at once, as the subfields are.
void TFrameBibliografiFelt::WriteIndicator(QComboBox* box, const QString& field)
{
    // Without a current field row there is nothing to write to, so a pick is ignored.
    if (!DataSet->Active() || DataSet->IsEmpty())
        return;
    try {
        DataSet->Edit();
        DataSet->FieldByName(field)->SetValue(box->currentData());
        DataSet->Post();
    } catch (...) {
        // If the edit or post fails, the row goes back to browse state, the boxes show the stored
        // values again, and the error is rethrown to the caller.
        if (DataSet->State() != dsBrowse)
            DataSet->Cancel();
        ShowIndicators();
        throw;
    }
}

// Reloads every set for the chosen field. The lists come first, so the boxes are filled before
// ShowIndicators looks up the row's indicator values in them.
void TFrameBibliografiFelt::ShowNode(TNaxBasicTreeNodeObject* node)
{
    auto* field = static_cast<TNaxTreeNodeBibliografiFeltObject*>(node);
    m_shown = field;
    // DataSet is closed before its key variables change and opened again only after all three are
    // set.
    DataSet->Close();
    for (TOracleDataSet* list : {DataSetIndikator1, DataSetIndikator2, DataSetDelfeltkode}) {
        list->Close();
        list->SetVariable(QStringLiteral("feltkode"), field->Feltkode);
        list->Open();
    }
    FillIndicators(cboInd1, DataSetIndikator1);
    FillIndicators(cboInd2, DataSetIndikator2);
    DataSet->SetVariable(QStringLiteral("bibl_id"), field->BiblId);
    DataSet->SetVariable(QStringLiteral("feltkode"), field->Feltkode);
    DataSet->SetVariable(QStringLiteral("lpnr_felt"), field->LpnrFelt);
    DataSet->Open();
    // Closing the field row closed its subfields too; they open again on the new row.
    DataSetDelfelt->Open();
    ShowIndicators();
    if (auto* stack = qobject_cast<QStackedWidget*>(parentWidget()))
        stack->setCurrentWidget(this);
}

// Deletes the current field row through DataSet. The assertions require it to be the shown node's
// row, matched by card id and field code.
void TFrameBibliografiFelt::DeleteNode(TNaxBasicTreeNodeObject* node)
{
    auto* field = static_cast<TNaxTreeNodeBibliografiFeltObject*>(node);
    NAX_ASSERT(field == m_shown);
    NAX_ASSERT(DataSet->FieldByName(QStringLiteral("BIBL_ID"))->AsInteger() == field->BiblId);
    NAX_ASSERT(DataSet->FieldByName(QStringLiteral("FELTKODE"))->AsInteger() == field->Feltkode);
    DataSet->Delete();
    m_shown = nullptr;
}

// The field's caption follows its texts.
void TFrameBibliografiFelt::DataSetDelfeltAfterPost()
{
    // When no field node is shown, there is no caption to update.
    if (!m_shown)
        return;
    // The key is read from the posted subfield row. The texts are joined with ", ", so texts A and
    // B give the caption "[code] A, B".
    Query->DeleteVariables();
    Query->SetSQL(QStringLiteral("select delfelt_tekst from v_bibl_litt_delfelt_forste where bibl_id = :BIBL_ID "
                                 "and feltkode = :FELTKODE and lpnr_felt = :LPNR_FELT"));
    for (const char* key : {"BIBL_ID", "FELTKODE", "LPNR_FELT"}) {
        Query->DeclareVariable(QString::fromLatin1(key), otInteger);
        Query->SetVariable(QString::fromLatin1(key), DataSetDelfelt->FieldByName(QString::fromLatin1(key))->Value());
    }
    Query->Execute();
    QStringList texts;
    for (; !Query->Eof(); Query->Next())
        texts << Query->FieldAsString(QStringLiteral("DELFELT_TEKST"));
    // UpdateNode is still needed, because SetText changes only the node's own texts and not its
    // tree item.
    m_shown->SetText(texts.join(QStringLiteral(", ")));
    m_shown->UpdateNode();
}

// Builds the toolbar, lock action, tree and stacked panels. Stack page 0 is an empty widget shown
// when no card is loaded, page 1 is the card panel and page 2 is the field panel.
TBibliographyViewer::TBibliographyViewer(QObject* owner, TNAX_MetaController* metaController, int tableId)
    : TNaxObjectViewerFrame(owner, metaController, tableId, QStringLiteral("BibliographyViewer"))
    , CardStructure(new QTreeWidget(this))
    , LabelLocked(new QLabel(this))
    , Query(new TOracleQuery(this))
    , FieldCodeMenu(new QMenu(this))
    , NaxObjectLockAction1(new TNaxObjectLockAction(this))
    , m_frames(new QStackedWidget(this))
{
    FrameHoved = new TFrameBibliografiHoved(m_frames);
    FrameFelt = new TFrameBibliografiFelt(m_frames);
    m_frames->addWidget(new QWidget(m_frames));
    m_frames->addWidget(FrameHoved);
    m_frames->addWidget(FrameFelt);
    NaxObjectLockAction1->setObjectName(QStringLiteral("NaxObjectLockAction1"));
    NaxObjectLockAction1->setText(QStringLiteral("Lås"));
    // The lock is read again every 1000 ms. Each read calls LockRefreshed, which updates the
    // toolbar and may reload the card.
    NaxObjectLockAction1->SetAutoRefreshInterval(1000);
    NaxObjectLockAction1->SetUnlockedImageIndex(5);
    NaxObjectLockAction1->SetLockedImageIndex(6);
    NaxObjectLockAction1->SetMetaController(metaController);
    NaxObjectLockAction1->SetTableID(tableId);
    // Before unlocking, edits still held in the panels are posted, so the Commit that follows the
    // unlock saves them as well.
    NaxObjectLockAction1->SetBeforeUnLock([this] {
        if (auto services = GetDBServices())
            services->PostPendingEdits(this);
    });
    // A lock is taken in the open transaction, with the edits; unlocking saves them. Others
    // see a lock not yet saved as soon as it is taken.
    NaxObjectLockAction1->SetAfterUnLock([this] { Commit(); });
    NaxObjectLockAction1->SetOnRefresh([this] { LockRefreshed(); });
    // Held-by and locked-by are asked of the database functions for the current card id, with an
    // empty default when there is no row.
    NaxObjectLockAction1->SetHeldBy([this] {
        return GetDBServices()->SelectString(QStringLiteral("select nax_felles.bibliografi_held_by(:bibl_id) from dual"),
                                             {{QStringLiteral("bibl_id"), m_biblId}}, QString());
    });
    NaxObjectLockAction1->SetLockedBy([this] {
        return GetDBServices()->SelectString(QStringLiteral("select nax_felles.bibliografi_locked_by(:bibl_id) from dual"),
                                             {{QStringLiteral("bibl_id"), m_biblId}}, QString());
    });

    // Creates a toolbar action whose handler runs the given call and then refreshes which actions
    // are enabled. If the call throws, UpdateActions is skipped.
    const auto action = [this](const QString& name, const QString& text, QStyle::StandardPixmap icon, auto run) {
        auto* a = new QAction(style()->standardIcon(icon), text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, run] {
            run();
            UpdateActions();
        });
        addAction(a);
        return a;
    };
    ActionCommit = action(QStringLiteral("ActionCommit"), QStringLiteral("Lagre data"), QStyle::SP_DialogSaveButton,
                          [this] { Commit(); });
    ActionRollback = action(QStringLiteral("ActionRollback"), QStringLiteral("Forkast endringar"),
                            QStyle::SP_DialogDiscardButton, [this] { Rollback(); });
    ActionPrevious = action(QStringLiteral("ActionPrevious"), QStringLiteral("Forrige"), QStyle::SP_ArrowUp,
                            [this] { GetBrowser()->Previous(false); });
    ActionNext = action(QStringLiteral("ActionNext"), QStringLiteral("Neste"), QStyle::SP_ArrowDown,
                        [this] { GetBrowser()->Next(false); });
    ActionNewBook = action(QStringLiteral("ActionNewBook"), QStringLiteral("Ny seddel"), QStyle::SP_FileIcon,
                           [this] { NewCard(); });
    // This action has no handler of its own. Its menu of field codes, filled in InitViewer,
    // creates the field.
    ActionNewField = new QAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Nytt felt"), this);
    ActionNewField->setObjectName(QStringLiteral("ActionNewField"));
    ActionNewField->setMenu(FieldCodeMenu);
    ActionDelete = action(QStringLiteral("ActionDelete"), QStringLiteral("Slett"), QStyle::SP_TrashIcon,
                          [this] { DeleteFocusedNode(); });
    // Ctrl+Delete works only while focus is inside this viewer or one of its children.
    ActionDelete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    ActionDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ActionLiftLock = action(QStringLiteral("ActionLiftLock"), QStringLiteral("Opphev lås"), QStyle::SP_DialogResetButton,
                            [this] { LiftLock(); });
    // Lift lock stays hidden until InitViewer finds that the user may run the lift function.
    ActionLiftLock->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (QAction* a : {ActionCommit, ActionRollback, ActionPrevious, ActionNext})
        bar->addAction(a);
    bar->addAction(NaxObjectLockAction1);
    bar->addAction(ActionLiftLock);
    bar->addSeparator();
    bar->addAction(ActionNewBook);
    bar->addAction(ActionNewField);
    // InstantPopup makes a click anywhere on the button open the field code menu at once.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(ActionNewField)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addAction(ActionDelete);
    layout->addWidget(bar);
    LabelLocked->setObjectName(QStringLiteral("LabelLocked"));
    LabelLocked->hide();
    layout->addWidget(LabelLocked);
    auto* splitter = new QSplitter(this);
    CardStructure->setObjectName(QStringLiteral("CardStructure"));
    CardStructure->setHeaderHidden(true);
    CardStructure->setSelectionBehavior(QAbstractItemView::SelectRows);
    CardStructure->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click in the tree opens the same field code menu at the cursor.
    connect(CardStructure, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { FieldCodeMenu->popup(CardStructure->viewport()->mapToGlobal(at)); });
    connect(CardStructure, &QTreeWidget::currentItemChanged, this, &TBibliographyViewer::CurrentNodeChanged);
    splitter->addWidget(CardStructure);
    splitter->addWidget(m_frames);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    UpdateActions();
}

// Runs once services exist. It connects the datasets, opens the subfield set, checks the lift-lock
// privilege and fills the field code menu. Without services, only the base setup runs.
void TBibliographyViewer::InitViewer()
{
    TNaxObjectViewerFrame::InitViewer();
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (!services)
        return;
    services->AssignConnectionToAll(this);
    FrameFelt->Open();
    // The privilege query yields 'J' only when the user may execute the lift-lock function. Any
    // other result, including no row, leaves m_mayLiftLocks false.
    m_mayLiftLocks = services->SelectString(QStringLiteral("select case when has_function_privilege("
                                                           "'nax_felles.bibliografi_lift_lock(integer)', 'EXECUTE') "
                                                           "then 'J' end from dual"),
                                            QString())
                     == QLatin1String("J");
    ActionLiftLock->setVisible(m_mayLiftLocks);
    NaxObjectLockAction1->SetDBServices(services);
    // Reconnect handling is wired only for Oracle-backed services. UniqueConnection keeps a
    // repeated InitViewer from connecting the slot twice.
    if (const auto oracle = std::dynamic_pointer_cast<INaxOracleDOADBServices>(services))
        connect(oracle->GetSession(), &TOracleSession::Reconnected, this, &TBibliographyViewer::Reconnected,
                Qt::UniqueConnection);
    // The menu is rebuilt from scratch, so repeated calls add no duplicates. Each entry carries
    // its code, for example "[245] name" with data 245, and creates a field with that code.
    FieldCodeMenu->clear();
    Query->DeleteVariables();
    Query->SetSQL(QStringLiteral("select feltkode, feltnamn from v_bibl_normarc_feltkode order by sortering"));
    Query->Execute();
    for (; !Query->Eof(); Query->Next()) {
        const int code = int(Query->FieldAsInteger(QStringLiteral("FELTKODE")));
        QAction* item = FieldCodeMenu->addAction(
            QStringLiteral("[%1] %2").arg(code).arg(Query->FieldAsString(QStringLiteral("FELTNAMN"))));
        item->setData(code);
        connect(item, &QAction::triggered, this, [this, code] {
            NewField(code);
            UpdateActions();
        });
    }
    UpdateActions();
}

// Without services, the viewer never reports changes.
bool TBibliographyViewer::HasChanges()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    return services && services->HasPendingChanges(this, true);
}

void TBibliographyViewer::UpdateActions()
{
    NaxObjectLockAction1->Update();
    EnableActions();
}

// The card is changed only while no other user holds its lock.
void TBibliographyViewer::EnableActions()
{
    // Save and discard follow pending changes, while navigation and new card need a browser.
    const bool changes = HasChanges();
    ActionCommit->setEnabled(changes);
    ActionRollback->setEnabled(changes);
    const bool browsing = GetBrowser() != nullptr;
    ActionPrevious->setEnabled(browsing);
    ActionNext->setEnabled(browsing);
    ActionNewBook->setEnabled(browsing);
    // m_holder is non-empty only after LockRefreshed finds another user's lock. In that case new
    // field, delete and panel edits are off, the label names the holder, and lift lock is enabled
    // if the privilege allows.
    const bool held = !m_holder.isEmpty();
    ActionNewField->setEnabled(browsing && !held && m_biblId >= 0);
    FieldCodeMenu->setEnabled(ActionNewField->isEnabled());
    // Delete needs a current tree node, either the card or a field.
    ActionDelete->setEnabled(browsing && !held && dynamic_cast<TNaxObjectTreeItem*>(CardStructure->currentItem()));
    FrameFelt->SetReadOnly(held);
    LabelLocked->setText(held ? TNaxObjectLockAction::HeldByText(m_holder) : QString());
    LabelLocked->setVisible(held);
    ActionLiftLock->setEnabled(m_mayLiftLocks && held);
}

void TBibliographyViewer::LockRefreshed()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    const QString& user = NaxObjectLockAction1->GetLockingUser();
    // A lock counts as another user's only when a card is loaded, the lock action is checked, and
    // the locking user differs from this logon name in upper case. So U1 holding the lock while
    // logged on as u1 is the user's own lock.
    const bool heldByOther = services && m_biblId >= 0 && NaxObjectLockAction1->isChecked()
                             && user != services->GetLogonUsername().toUpper();
    m_holder = heldByOther ? user : QString();
    EnableActions();
    // After updating the toolbar, checks whether changes saved by someone else call for a reload.
    ReloadWhenChanged();
}

// After a reconnect, work is reported lost only if a card is loaded and work was lost or is still
// pending. The cancel and reload then run from the event loop, after the reconnect handling
// returns.
void TBibliographyViewer::Reconnected(bool lostUncommittedWork)
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    if (m_biblId < 0 || !services || !(lostUncommittedWork || services->HasPendingChanges(this, false)))
        return;
    const QTreeWidgetItem* card = CardStructure->topLevelItemCount() > 0 ? CardStructure->topLevelItem(0) : nullptr;
    // The message names the card by its top node's text when the tree has one.
    NaxNoteObjectWorkLost(card ? QStringLiteral("seddelen «%1»").arg(card->text(0)) : QStringLiteral("seddelen"));
    QTimer::singleShot(0, this, [this] {
        // The card may have been closed before the timer fired, in which case there is nothing to
        // reload.
        if (m_biblId < 0)
            return;
        GetDBServices()->CancelPendingEdits(this);
        LoadCard();
        UpdateActions();
    });
}

// The formatted lines of the card as the session reads them now.
QString TBibliographyViewer::StoredCard()
{
    // Returns an MD5 digest of the lines joined by newlines in field order. Two digests differ
    // whenever the stored lines differ, and no row gives the empty default.
    return GetDBServices()->SelectString(QStringLiteral("select md5(string_agg(linjeformat, chr(10) order by feltkode, "
                                                        "lpnr_felt)) from v_bibl_litt_linjeformat where bibl_id = :bibl_id"),
                                         {{QStringLiteral("bibl_id"), m_biblId}}, QString());
}

// What another user saved shows at the next read of the lock; not while this viewer has
// changes of its own or a subfield is being typed.
void TBibliographyViewer::ReloadWhenChanged()
{
    // Typing means focus is on an editor inside the subfield grid, not on the grid itself.
    const QWidget* focus = QApplication::focusWidget();
    const bool typing = focus && focus != FrameFelt->GridDelfelt && FrameFelt->GridDelfelt->isAncestorOf(focus);
    // Reloads only a loaded card with no changes of its own, no typing in progress, and a digest
    // unlike the one taken at the last LoadCard.
    if (m_biblId < 0 || HasChanges() || typing || StoredCard() == m_shownCard)
        return;
    // The focused field is remembered by field code and field number, because LoadCard replaces
    // every tree item.
    const auto* item = dynamic_cast<TNaxObjectTreeItem*>(CardStructure->currentItem());
    const auto* field = item ? dynamic_cast<const TNaxTreeNodeBibliografiFeltObject*>(item->Object()) : nullptr;
    const std::optional<std::pair<int, int>> focused
        = field ? std::optional(std::pair(field->Feltkode, field->LpnrFelt)) : std::nullopt;
    LoadCard();
    // After the reload, the first field with the same code and number gets focus again. If it is
    // gone, focus stays on the card node chosen by LoadCard.
    for (QTreeWidgetItemIterator it(CardStructure); focused && *it; ++it) {
        const auto* node = dynamic_cast<TNaxObjectTreeItem*>(*it);
        const auto* again = node ? dynamic_cast<const TNaxTreeNodeBibliografiFeltObject*>(node->Object()) : nullptr;
        if (again && std::pair(again->Feltkode, again->LpnrFelt) == *focused) {
            CardStructure->setCurrentItem(*it);
            break;
        }
    }
}

void TBibliographyViewer::LiftLock()
{
    // With no other holder there is no lock to lift.
    if (m_holder.isEmpty())
        return;
    const QDateTime& since = NaxObjectLockAction1->GetLockingTime();
    // The question includes the locking time only when the lock action knows it. Any answer other
    // than the first button cancels.
    const QString question = since.isValid() ? QStringLiteral("Seddelen er låst av %s siden %s. Vil du oppheve låsen?")
                                             : QStringLiteral("Seddelen er låst av %s. Vil du oppheve låsen?");
    if (ShowMessageDialogEx(QStringLiteral("Opphev lås"), TMsgDlgType::mtConfirmation, question,
                            {m_holder, QLocale().toString(since, QLocale::ShortFormat)},
                            {QStringLiteral("&Opphev lås"), QStringLiteral("&Avbryt")}, 1, 1, QString())
        != 0)
        return;
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    // The lift is committed at once, and the lock is read again so the toolbar and label update.
    services->ExecSQL(QStringLiteral("begin nax_felles.bibliografi_lift_lock(:bibl_id); end;"),
                      {{QStringLiteral("bibl_id"), m_biblId}}, true);
    services->Commit();
    NaxObjectLockAction1->RefreshLockStatus();
}

// Before a card is left, panel edits are posted. If changes remain, the user chooses save, discard
// or cancel, and cancel throws EAbort so the caller stops. With no card loaded, it only clears the
// tree.
void TBibliographyViewer::CloseCard()
{
    if (m_biblId >= 0) {
        const std::shared_ptr<INaxDBServices> services = GetDBServices();
        services->PostPendingEdits(this);
        if (HasChanges()) {
            switch (ShowButtonDialog(QStringLiteral("Seddel er endret"), QStringLiteral("Seddel er endret. Vil du lagre endringer?"),
                                     {QStringLiteral("&Lagre"), QStringLiteral("&Forkast"), QStringLiteral("&Avbryt")}, 0, 2)) {
            case 0:
                services->Commit();
                break;
            case 1:
                services->Rollback();
                break;
            default:
                throw EAbort();
            }
        }
    }
    // Signals are blocked so that clearing the tree doesn't run CurrentNodeChanged and its post.
    const QSignalBlocker quiet(CardStructure);
    CardStructure->clear();
    m_biblId = -1;
}

void TBibliographyViewer::ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument>)
{
    CloseCard();
    bool ok = false;
    // An id that isn't an integer sets m_biblId to -1, which every check here treats as no card.
    const int id = objectId.toInt(&ok);
    m_biblId = ok ? id : -1;
    LoadCard();
    UpdateActions();
}

// Cancelling the save question sets closeAction to 0; any other exception propagates.
void TBibliographyViewer::CloseViewer(int& closeAction)
{
    try {
        CloseCard();
    } catch (const EAbort&) {
        closeAction = 0;
    }
}

// Wraps the node in a tree item and adds it under parent, or at top level when parent is null,
// before painting it. UpdateNode needs the item to be in a tree to set its icon and columns.
TNaxObjectTreeItem* TBibliographyViewer::AddNode(std::unique_ptr<TNaxBasicTreeNodeObject> object, QTreeWidgetItem* parent)
{
    auto* item = new TNaxObjectTreeItem(std::move(object));
    if (parent)
        parent->addChild(item);
    else
        CardStructure->addTopLevelItem(item);
    item->Object()->UpdateNode();
    return item;
}

// Rebuilds the tree with signals and painting off. The card row becomes the top node, and each
// field becomes a child ordered by its code's sort order and then field number, captioned by its
// first subfields.
void TBibliographyViewer::LoadCard()
{
    TNaxObjectTreeItem* main = nullptr;
    {
        const QSignalBlocker quiet(CardStructure);
        CardStructure->setUpdatesEnabled(false);
        CardStructure->clear();
        Query->DeleteVariables();
        Query->DeclareVariable(QStringLiteral("BIBL_ID"), otInteger);
        Query->SetVariable(QStringLiteral("BIBL_ID"), m_biblId);
        Query->SetSQL(QStringLiteral("select bibl_id, forfattar_tittel from v_bibliografi where bibl_id = :BIBL_ID"));
        Query->Execute();
        // Each card row adds a top node, and main ends up as the last one added, which then
        // receives the field children.
        for (; !Query->Eof(); Query->Next())
            main = AddNode(std::make_unique<TNaxTreeNodeBibliografiHovedObject>(
                               FrameHoved, m_biblId, Query->FieldAsString(QStringLiteral("FORFATTAR_TITTEL"))),
                           nullptr);
        if (main) {
            Query->SetSQL(QStringLiteral(
                "select bibl_id, t1.feltkode, lpnr_felt, delfelt_tekst from v_bibl_litt_delfelt_forste t1, "
                "v_bibl_normarc_feltkode t2 where bibl_id = :BIBL_ID and t1.feltkode = t2.feltkode "
                "order by sortering, lpnr_felt"));
            Query->Execute();
            for (; !Query->Eof(); Query->Next())
                AddNode(std::make_unique<TNaxTreeNodeBibliografiFeltObject>(
                            FrameFelt, m_biblId, int(Query->FieldAsInteger(QStringLiteral("FELTKODE"))),
                            int(Query->FieldAsInteger(QStringLiteral("LPNR_FELT"))),
                            Query->FieldAsString(QStringLiteral("DELFELT_TEKST"))),
                        main);
            main->setExpanded(true);
            // This selection is made under the signal blocker, so the card is shown by ShowFocused
            // below rather than by CurrentNodeChanged.
            CardStructure->setCurrentItem(main);
        }
        CardStructure->setUpdatesEnabled(true);
    }
    if (main)
        ShowFocused();
    else
        m_frames->setCurrentIndex(0);
    // The digest taken here is what ReloadWhenChanged compares against. The lock action then
    // watches this card's id, which is -1 when no card is loaded.
    m_shownCard = StoredCard();
    NaxObjectLockAction1->SetObjectID(QString::number(m_biblId));
}

void TBibliographyViewer::ShowFocused()
{
    auto* item = dynamic_cast<TNaxObjectTreeItem*>(CardStructure->currentItem());
    if (!item)
        return;
    item->Object()->Show();
}

// Another node may be focused only when the edits of the one left are posted; a refused
// post keeps the node and shows why.
void TBibliographyViewer::CurrentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // m_reverting stops the restore of the previous node below from running this handler again.
    if (m_reverting)
        return;
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    try {
        if (services)
            services->PostPendingEdits(this);
    } catch (...) {
        m_reverting = true;
        CardStructure->setCurrentItem(previous);
        m_reverting = false;
        throw;
    }
    // A null current node, as after clearing, shows nothing new.
    if (current)
        ShowFocused();
    UpdateActions();
}

// Closes the current card, which may throw EAbort, then inserts a card row with the next id and
// shows it. For example, the id is 42 when the highest is 41, or 0 for an empty table.
void TBibliographyViewer::NewCard()
{
    CloseCard();
    Query->DeleteVariables();
    Query->DeclareVariable(QStringLiteral("BIBL_ID"), otInteger);
    Query->SetSQL(QStringLiteral("begin select nvl(max(bibl_id)+1, 0) into :BIBL_ID from v_bibliografi; "
                                 "insert into v_bibliografi (bibl_id) values (:BIBL_ID); end;"));
    Query->Execute();
    // The new id returns through the output variable BIBL_ID. ShowObject's own CloseCard then
    // finds m_biblId at -1 and only clears the tree.
    ShowObject(Query->GetVariable(QStringLiteral("BIBL_ID")).toString(), nullptr);
}

// Adds a field with the given code under the loaded card, numbered one past the highest field with
// that code, or 0 for the first. Both indicators are set to 'B', and the field gets a placeholder
// caption until a subfield is posted.
void TBibliographyViewer::NewField(int feltkode)
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    NAX_ASSERT(services && m_biblId >= 0);
    // Pending panel edits are posted before the field insert.
    services->PostPendingEdits(this);
    Query->DeleteVariables();
    for (const char* name : {"LPNR_FELT", "BIBL_ID", "FELTKODE"})
        Query->DeclareVariable(QString::fromLatin1(name), otInteger);
    Query->SetVariable(QStringLiteral("BIBL_ID"), m_biblId);
    Query->SetVariable(QStringLiteral("FELTKODE"), feltkode);
    Query->SetSQL(QStringLiteral(
        "begin select nvl(max(lpnr_felt)+1, 0) into :LPNR_FELT from v_bibl_litt_felt where bibl_id = :BIBL_ID "
        "and feltkode = :FELTKODE; insert into v_bibl_litt_felt (bibl_id, feltkode, lpnr_felt, ind1, ind2) "
        "values (:BIBL_ID, :FELTKODE, :LPNR_FELT, 'B', 'B'); end;"));
    Query->Execute();
    QTreeWidgetItem* main = CardStructure->topLevelItem(0);
    NAX_ASSERT(main);
    TNaxObjectTreeItem* item = AddNode(
        std::make_unique<TNaxTreeNodeBibliografiFeltObject>(FrameFelt, m_biblId, feltkode,
                                                            int(Query->GetVariable(QStringLiteral("LPNR_FELT")).toLongLong()),
                                                            QStringLiteral("Nytt felt")),
        main);
    // Focusing the new item runs CurrentNodeChanged, which shows the field panel for it.
    CardStructure->setCurrentItem(item);
}

void TBibliographyViewer::DeleteFocusedNode()
{
    auto* item = dynamic_cast<TNaxObjectTreeItem*>(CardStructure->currentItem());
    if (!item)
        return;
    QTreeWidgetItem* next = nullptr;
    // The next item is found before deletion, while the item still sits in the tree. Deleting the
    // card node, the first top-level item, leaves next null.
    if (item != CardStructure->topLevelItem(0)) {
        next = CardStructure->itemBelow(item);
        if (!next)
            next = CardStructure->itemAbove(item);
    }
    item->Object()->Delete();
    {
        // Deleting the item with signals blocked keeps CurrentNodeChanged from posting for an item
        // being destroyed, so focus is set explicitly after.
        const QSignalBlocker quiet(CardStructure);
        delete item;
    }
    if (next) {
        CardStructure->setCurrentItem(next);
        ShowFocused();
        return;
    }
    // With nothing left to show, the empty page appears and the browser moves to its next object,
    // if there is a browser.
    m_frames->setCurrentIndex(0);
    if (GetBrowser())
        GetBrowser()->Next(false);
}

// Posts panel edits and then commits only if something is pending.
void TBibliographyViewer::Commit()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    services->PostPendingEdits(this);
    if (HasChanges())
        services->Commit();
}

// Drops unposted panel edits, rolls back pending ones, and reloads the tree so it matches the
// database again.
void TBibliographyViewer::Rollback()
{
    const std::shared_ptr<INaxDBServices> services = GetDBServices();
    services->CancelPendingEdits(this);
    if (HasChanges())
        services->Rollback();
    LoadCard();
}

namespace {

// Registers the viewer under its class name during static initialization; the flag exists only so
// that the call runs.
[[maybe_unused]] const bool registered
    = U_BibliografiInit::PackageInit().RegisterViewer<TBibliographyViewer>(QStringLiteral("TBibliographyViewer"));

} // namespace
