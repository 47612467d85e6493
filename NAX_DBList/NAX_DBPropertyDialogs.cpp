/*
 * Builds the "Egenskaper" dialogs for a selection list or shortcut, a list directory and a
 * TNaxDBList, and writes the edited values back. Each public constructor first runs the private
 * session constructor that sets up a two-column grid. It then appends captioned rows in display
 * order through the Add helpers and finishes with AddButtons, which sizes the dialog to the rows
 * added so far. Combo boxes are filled by queries on the shared session. Which of m_dbList, m_list
 * or m_directory a constructor sets decides what Apply writes, and Chosen keeps the old value
 * wherever a box has no selection.
 */
#include "NAX_DBPropertyDialogs.h"

#include "NAX_DBList.h"
#include "NAX_DBSelection.h"
#include "NAX_ExplorerAssert.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {

// The comparison ignores case on both sides, so a logon name "abc" owns a row whose owner is
// "ABC"; the owner-only rows are enabled only when this is true.
bool Owns(TOracleSession* session, const QString& owner)
{
    return session->LogonUsername().toUpper() == owner.toUpper();
}

// A missing controller, missing metadata or an id with no table each give the fixed fallback
// caption instead of failing.
QString TableCaption(TNAX_DOAMetaController* metaController, int tableId)
{
    const auto metaData = metaController ? metaController->GetMetaData() : nullptr;
    TNaxMetaData_Table* table = metaData ? metaData->FindTableByID(tableId) : nullptr;
    return table ? table->GetDisplayName() : QStringLiteral("Ukjent tabelltype");
}

// Where a shortcut leads, as the dialog shows it.
QString ShortcutTarget(TNaxDBSelectionObject& shortcut)
{
    // The shortcut kind chooses the lookup: directory and list shortcuts are resolved by id under
    // the root and show the target's path, empty when the target is not found; a search-form
    // shortcut shows the table caption; any other kind gets a fixed "unknown type" text in the
    // same sentence.
    const QString& type = shortcut.GetShortcutType();
    auto* root = shortcut.FindAncestorOfClass<TNaxDBSelectionRootDirectoryObject>();
    NAX_ASSERT_TEXT(root, "Kan ikke finne rotkatalog");
    if (type == QLatin1String("KATALOG")) {
        TNaxDirectoryContentObject* target = root->FindDirectoryById(shortcut.GetShortcutToDirectoryId());
        return target ? target->GetPath() : QString();
    }
    if (type == QLatin1String("LISTE")) {
        TNaxDirectoryContentObject* target = root->FindListById(shortcut.GetShortcutToListId());
        return target ? target->GetPath() : QString();
    }
    const QString what = type == QLatin1String("SOKJESKJEMA")
                             ? TableCaption(shortcut.Directory()->GetMetaController(), shortcut.GetTableId())
                             : QStringLiteral("Ukjent snarvegtype");
    return QStringLiteral("Søkeskjema for %1").arg(what);
}

} // namespace

// Must run before any row is added, because every Add helper places its widgets at
// m_layout->rowCount(); column 0 holds captions at least 70 wide and column 1 takes all extra
// width.
TNaxDBPropertiesDialog::TNaxDBPropertiesDialog(TOracleSession* session, QWidget* parent)
    : QDialog(parent)
    , m_session(session)
    , m_layout(new QGridLayout(this))
{
    NAX_ASSERT(session);
    setWindowTitle(QStringLiteral("Egenskaper"));
    m_layout->setContentsMargins(10, 10, 10, 5);
    m_layout->setVerticalSpacing(5);
    m_layout->setColumnMinimumWidth(0, 70);
    m_layout->setColumnStretch(1, 1);
}

TNaxDBPropertiesDialog::TNaxDBPropertiesDialog(TNaxDBSelectionObject& list, QWidget* parent)
    : TNaxDBPropertiesDialog(list.GetSession(), parent)
{
    m_list = &list;
    const TNaxDBListRow& row = list.GetRow();
    const bool writable = list.GetWritable();
    m_name = AddEdit(QStringLiteral("Navn"), row.name, writable);
    // A non-empty shortcut type marks a shortcut, which gets a target row and no list-type box, so
    // m_listType stays null.
    if (!row.shortcutType.isEmpty()) {
        m_info = AddReadOnly(QStringLiteral("Snarveg til"), ShortcutTarget(list));
    } else {
        // A table id of 0 stands for a list spanning several object types and gets its own caption
        // instead of a lookup.
        m_info = AddReadOnly(QStringLiteral("Objekttype"),
                             row.tableId == 0 ? QStringLiteral("Flere objekttyper")
                                              : TableCaption(list.Directory()->GetMetaController(), row.tableId));
        // The kind follows from the query; the choice only shows it.
        m_listType = AddComboBox(QStringLiteral("Listetype"), writable);
        // Item data holds the list-type code (0, 2, 1) in a display order that differs from the
        // code order; findData matches on the code, and an unknown code gives -1, so nothing is
        // shown as selected.
        m_listType->addItem(QStringLiteral("Plukkliste"), 0);
        m_listType->addItem(QStringLiteral("Søkeliste"), 2);
        m_listType->addItem(QStringLiteral("Brukerdefinert liste"), 1);
        m_listType->setCurrentIndex(m_listType->findData(list.GetListType()));
    }
    // Owner, group and mode follow ownership, while the name follows writability, so a writer who
    // is not the owner can only rename.
    AddOwnerRows(row.owner, row.groupId, row.mode, Owns(m_session, row.owner));
    AddButtons();
}

TNaxDBPropertiesDialog::TNaxDBPropertiesDialog(TNaxDBSelectionDirectoryObject& directory, QWidget* parent)
    : TNaxDBPropertiesDialog(directory.GetSession(), parent)
{
    m_directory = &directory;
    const TNaxDBDirectoryRow& row = directory.GetRow();
    const bool owns = Owns(m_session, row.owner);
    m_name = AddEdit(QStringLiteral("Navn"), row.name, directory.GetWritable());
    AddOwnerRows(row.owner, row.groupId, row.mode, owns);
    // The type box is enabled only for the owner, unlike the name, which follows the directory's
    // writability.
    m_type = AddComboBox(QStringLiteral("Type"), owns);
    // An empty item with empty data comes first so that a directory without a type can show and
    // keep that state; Fill appends the known types after it.
    m_type->addItem(QString(), QString());
    Fill(*m_type, QStringLiteral("select katalogtype from lister__katalogtyper order by katalogtype"), "KATALOGTYPE",
         "KATALOGTYPE", row.directoryType);
    if (row.directoryType.isEmpty())
        m_type->setCurrentIndex(0);
    AddButtons();
}

TNaxDBPropertiesDialog::TNaxDBPropertiesDialog(TNaxDBList& list, QWidget* parent)
    : TNaxDBPropertiesDialog(list.GetSession(), parent)
{
    m_dbList = &list;
    const bool writable = list.GetWritable();
    m_name = AddEdit(QStringLiteral("Navn"), list.GetName(), writable);
    // Shows the raw table id as a number; it is disabled and read-only, so it takes no edits.
    m_info = AddEdit(QStringLiteral("Type"), QString::number(list.GetTableId()), false);
    m_info->setReadOnly(true);
    AddOwnerRows(list.GetOwner(), list.GetGroupId(), list.GetMode(), Owns(m_session, list.GetOwner()));
    // The owner box is shown but disabled even for the owner, so Apply writes back the loaded
    // owner or, with no selection, the current one.
    m_owner->setEnabled(false);
    // The kind follows from the query: the group shows it and takes no choice.
    m_listKind = new QGroupBox(QStringLiteral("Listetype"));
    m_listKind->setFixedHeight(40);
    m_listKind->setEnabled(false);
    auto* kinds = new QHBoxLayout(m_listKind);
    kinds->setContentsMargins(5, 0, 5, 0);
    // One radio button per code 0, 1 and 2; only the one equal to the list's type is checked, and
    // the disabled group keeps the choice fixed.
    for (const auto& [kind, caption] : {std::pair{0, "Plukkliste"}, std::pair{1, "Brukardefinert"}, std::pair{2, "Søkjeliste"}}) {
        auto* button = new QRadioButton(QString::fromUtf8(caption));
        button->setChecked(kind == list.GetListType());
        kinds->addWidget(button);
    }
    // The group box takes a new row spanning both grid columns, since it has no caption label.
    m_layout->addWidget(m_listKind, m_layout->rowCount(), 0, 1, 2);
    m_query = AddMemo(QStringLiteral("Spørring"), list.GetQuery(), writable);
    m_comment = AddMemo(QStringLiteral("Merknad"), list.GetComment(), writable);
    AddButtons(QStringLiteral("&OK"), QStringLiteral("&Avbryt"));
}

QLineEdit* TNaxDBPropertiesDialog::AddEdit(const QString& caption, const QString& text, bool enabled)
{
    auto* edit = new QLineEdit(text);
    edit->setEnabled(enabled);
    const int row = m_layout->rowCount();
    m_layout->addWidget(new QLabel(caption), row, 0);
    m_layout->addWidget(edit, row, 1);
    return edit;
}

// Enabled but read-only, so the text can still be selected; the base colour is set to the button
// colour so the row looks uneditable.
QLineEdit* TNaxDBPropertiesDialog::AddReadOnly(const QString& caption, const QString& text)
{
    QLineEdit* edit = AddEdit(caption, text, true);
    edit->setReadOnly(true);
    edit->setBackgroundRole(QPalette::Button);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
    return edit;
}

QComboBox* TNaxDBPropertiesDialog::AddComboBox(const QString& caption, bool enabled)
{
    auto* box = new QComboBox;
    box->setEnabled(enabled);
    const int row = m_layout->rowCount();
    m_layout->addWidget(new QLabel(caption), row, 0);
    m_layout->addWidget(box, row, 1);
    return box;
}

QPlainTextEdit* TNaxDBPropertiesDialog::AddMemo(const QString& caption, const QString& text, bool enabled)
{
    auto* memo = new QPlainTextEdit(text);
    memo->setEnabled(enabled);
    const int row = m_layout->rowCount();
    m_layout->addWidget(new QLabel(caption), row, 0, Qt::AlignTop);
    m_layout->addWidget(memo, row, 1);
    // A taller dialog gives its height to the texts.
    m_layout->setRowStretch(row, 1);
    return memo;
}

// Adds one item per result row, with text from textField and the value column as a string in the
// item data, and selects the row whose value equals current as a string, e.g. group id 7 passed as
// "7" matches value "7". When nothing matches, the index is set to -1, because a combo box selects
// the first item added to it.
void TNaxDBPropertiesDialog::Fill(QComboBox& box, const QString& sql, const char* textField, const char* valueField,
                                  const QVariant& current)
{
    TOracleQuery query;
    query.SetSession(m_session);
    query.SetSQL(sql);
    query.Execute();
    for (; !query.Eof(); query.Next()) {
        const QString value = query.FieldAsString(QString::fromLatin1(valueField));
        box.addItem(query.FieldAsString(QString::fromLatin1(textField)), value);
        if (value == current.toString())
            box.setCurrentIndex(box.count() - 1);
    }
    if (box.findData(current.toString()) < 0)
        box.setCurrentIndex(-1);
}

void TNaxDBPropertiesDialog::AddOwnerRows(const QString& owner, int groupId, int mode, bool owns)
{
    // The owner list holds all users; the group list holds only groups the logged-on user belongs
    // to (usr = user), so a row in another group shows no group and Apply keeps its id.
    m_owner = AddComboBox(QStringLiteral("Eier"), owns);
    Fill(*m_owner, QStringLiteral("select usr, namn from lister__brukarar order by namn"), "NAMN", "USR", owner);
    m_group = AddComboBox(QStringLiteral("Gruppe"), owns);
    Fill(*m_group,
         QStringLiteral("select t1.gruppe_id, gruppe from lister__grupper t1, lister__brukar_gruppe t2 "
                        "where t1.gruppe_id = t2.gruppe_id and usr = user order by gruppe"),
         "GRUPPE", "GRUPPE_ID", QString::number(groupId));
    m_mode = AddComboBox(QStringLiteral("Modus"), owns);
    Fill(*m_mode, QStringLiteral("select modus_id, modus from lister__modus order by modus_id"), "MODUS", "MODUS_ID",
         QString::number(mode));
}

// Must be called last: the buttons go below the last row, and the dialog is resized to the size
// hint at that moment, at least 400 wide.
void TNaxDBPropertiesDialog::AddButtons(const QString& okCaption, const QString& cancelCaption)
{
    auto* ok = new QPushButton(okCaption);
    auto* cancel = new QPushButton(cancelCaption);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addSpacing(20);
    buttons->addWidget(cancel);
    buttons->addStretch();
    m_layout->addLayout(buttons, m_layout->rowCount(), 0, 1, 2);
    // As tall as its rows, with no empty band above the buttons.
    resize(std::max(400, sizeHint().width()), sizeHint().height());
}

QVariant TNaxDBPropertiesDialog::Chosen(const QComboBox& box, const QVariant& current)
{
    // An index of -1 is what Fill leaves when the loaded value is not among the rows, so that
    // value survives Apply unchanged.
    return box.currentIndex() < 0 ? current : box.currentData();
}

// Exactly one target pointer is set by the constructor that ran; they are checked as m_dbList,
// then m_list, and otherwise the directory is written. Values are read from disabled widgets too,
// which still hold the loaded selection.
void TNaxDBPropertiesDialog::Apply()
{
    if (m_dbList) {
        // The list kind is not passed; only name, query, comment, owner, group and mode go into
        // the single call.
        m_dbList->SetProperties({.name = m_name->text(),
                                 .query = m_query->toPlainText(),
                                 .comment = m_comment->toPlainText(),
                                 .owner = Chosen(*m_owner, m_dbList->GetOwner()).toString(),
                                 .groupId = Chosen(*m_group, m_dbList->GetGroupId()).toInt(),
                                 .mode = Chosen(*m_mode, m_dbList->GetMode()).toInt()});
        return;
    }
    if (m_list) {
        // Starts from a copy of the current row, so fields the dialog does not show go back
        // unchanged.
        TNaxDBListRow values = m_list->GetRow();
        values.name = m_name->text();
        values.owner = Chosen(*m_owner, values.owner).toString();
        values.groupId = Chosen(*m_group, values.groupId).toInt();
        values.mode = Chosen(*m_mode, values.mode).toInt();
        m_list->SetProperties(values);
        return;
    }
    TNaxDBDirectoryRow values = m_directory->GetRow();
    values.name = m_name->text();
    values.owner = Chosen(*m_owner, values.owner).toString();
    values.groupId = Chosen(*m_group, values.groupId).toInt();
    values.mode = Chosen(*m_mode, values.mode).toInt();
    values.directoryType = Chosen(*m_type, values.directoryType).toString();
    m_directory->SetProperties(values);
}

void NaxShowSelectionProperties(TNaxDirectoryContentObject& object)
{
    // The active window becomes the parent; the dialog is deleted on return by the unique_ptr.
    QWidget* parent = QApplication::activeWindow();
    std::unique_ptr<TNaxDBPropertiesDialog> dialog;
    // Lists and shortcuts are both TNaxDBSelectionObject and get the list constructor; any object
    // that is neither kind shows no dialog.
    if (auto* list = dynamic_cast<TNaxDBSelectionObject*>(&object))
        dialog = std::make_unique<TNaxDBPropertiesDialog>(*list, parent);
    else if (auto* directory = dynamic_cast<TNaxDBSelectionDirectoryObject*>(&object))
        dialog = std::make_unique<TNaxDBPropertiesDialog>(*directory, parent);
    else
        return;
    if (dialog->exec() == QDialog::Accepted)
        dialog->Apply();
}
