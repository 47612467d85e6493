/*
 * Builds open and save dialogs on one reusable explorer window, and actions that run them. The
 * open dialog turns the explorer's Open operation into a default Select that accepts the window.
 * It passes every other object operation, and every operation on the view as a whole, to its own
 * handlers. The save dialog makes the name field editable and matches the typed name against the
 * single selection. The save action may create a new object through OnNew before saving, and
 * deletes that object again if the save throws.
 */
#include "NAX_ExplorerDialogs.h"

#include "NAX_ExplorerAssert.h"
#include "ZyDebugWindow.h"

#include <QLineEdit>
#include <QPushButton>

TNaxDirectoryOpenDialog::TNaxDirectoryOpenDialog(QWidget* owner)
    : QObject(owner)
    , m_explorer(new TNaxDirectoryExplorer(owner))
{
    // The dialog shows the same window again and again.
    m_explorer->setAttribute(Qt::WA_DeleteOnClose, false);
    // A dialog window with only a close button, modal to the whole application while it is shown.
    m_explorer->setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    m_explorer->setWindowModality(Qt::ApplicationModal);
    m_explorer->SetExplorerCaption(QStringLiteral("Åpne"));
    m_explorer->hide();
    m_explorer->SetOptions(eoStatusBar | eoToolBar | eoSingleWindowBrowsing | eoFilterBar);
    m_explorer->resize(450, 280);
    m_explorer->SetMultiSelect(false);
    // Adds Select to the menu operations of each object for which Open is offered.
    m_explorer->SetOnBuildObjectOperationList(
        [this](QObject*, TNaxDirectoryOperations& operations) { BuildObjectOperationList(operations); });
    m_explorer->SetOnObjectOperation([this](QObject* sender, TNaxDirectoryContentObject* object,
                                            TNaxDirectoryOperation& operation, bool& handled) {
        // Select only closes the window as accepted and is not passed on to the dialog's own
        // handler.
        if (operation.GetName() == NaxDirectoryOperationSelect)
            m_explorer->accept();
        else if (m_onObjectOperation)
            m_onObjectOperation(sender, object, operation, handled);
    });
    m_explorer->SetOnOperation([this](QObject* sender, TNaxDirectoryOperation& operation, bool& handled) {
        if (m_onOperation)
            m_onOperation(sender, operation, handled);
    });
}

TNaxDirectoryOpenDialog::~TNaxDirectoryOpenDialog()
{
    // The explorer's parent is the owner, not the dialog, so the dialog deletes it itself.
    delete m_explorer.data();
}

bool TNaxDirectoryOpenDialog::Execute()
{
    return m_explorer->exec() == QDialog::Accepted;
}

void TNaxDirectoryOpenDialog::BuildObjectOperationList(TNaxDirectoryOperations& operations)
{
    // Only operation lists that offer Open are changed; e.g. [Open (default), Delete] becomes
    // [Select (default), separator, Open, Delete].
    if (operations.IndexOfName(NaxDirectoryOperationOpen) < 0)
        return;
    // Every existing default is cleared, so Select is the only default and becomes the menu's
    // default action.
    for (int i = 0; i < operations.Count(); ++i)
        operations.GetItem(i)->SetDefault(false);
    auto* select = new TNaxDirectoryOperation(NaxDirectoryOperationSelect, QStringLiteral("Velg"));
    select->SetDefault(true);
    operations.Insert(0, select);
    // An operation with no name and the caption "-" becomes a separator in the menu.
    operations.Insert(1, new TNaxDirectoryOperation(QString(), QStringLiteral("-")));
}

TNaxDirectorySaveDialog::TNaxDirectorySaveDialog(QWidget* owner)
    : TNaxDirectoryOpenDialog(owner)
{
    GetExplorer().SetExplorerCaption(QStringLiteral("Lagre i"));
    // Editable so that the user can type the name of a new object.
    GetExplorer().GetNameField().setReadOnly(false);
    SetMultiSelect(false);
    GetExplorer().GetOpenButton().setText(QStringLiteral("Lagre"));
}

QString TNaxDirectorySaveDialog::GetFileName() const
{
    return GetExplorer().GetNameField().text();
}

TNaxDirectoryContentObject* TNaxDirectorySaveDialog::GetSelectedObject() const
{
    if (GetSelectedCount() != 1)
        return nullptr;
    TNaxDirectoryContentObject* object = GetSelected(0);
    // An object counts only when its caption matches the typed name, ignoring surrounding spaces;
    // e.g. selecting "Plan" and then typing "Plan2" gives nil, which the save action treats as a
    // new name.
    return object->GetCaption().trimmed() == GetFileName().trimmed() ? object : nullptr;
}

TNaxDirectoryContentObjectAction::TNaxDirectoryContentObjectAction(QObject* parent)
    : TNaxAction(parent)
{
}

void TNaxDirectoryContentObjectAction::ExecuteTarget(QObject* target)
{
    TNaxAction::ExecuteTarget(target);
    // Opened runs only after the base action has returned; if that throws, OnOpen is not called.
    Opened();
}

void TNaxDirectoryContentObjectAction::Opened()
{
    if (m_onOpen)
        m_onOpen(this);
}

TNaxDirectoryContentObjectSaveAction::TNaxDirectoryContentObjectSaveAction(QObject* parent)
    : TNaxDirectoryContentObjectAction(parent)
{
}

std::shared_ptr<INaxDirectoryContentObject> TNaxDirectoryContentObjectSaveAction::GetSelectedObject() const
{
    // Nil without a dialog or without a selected object that matches the typed name.
    TNaxDirectoryContentObject* object = m_dialog ? m_dialog->GetSelectedObject() : nullptr;
    return object ? object->GetInterface() : nullptr;
}

TNaxDirectoryController* TNaxDirectoryContentObjectSaveAction::GetDirectoryController() const
{
    return m_dialog ? m_dialog->GetDirectoryController() : nullptr;
}

void TNaxDirectoryContentObjectSaveAction::ExecuteTarget(QObject* target)
{
    if (!m_dialog || !m_dialog->Execute())
        return;
    std::shared_ptr<INaxDirectoryContentObject> made;
    // A new object is made only when no existing object matches, a name was typed, a directory is
    // shown and OnNew is set; made then holds whatever OnNew left selected, which may be nil.
    if (!m_dialog->GetSelectedObject() && !m_dialog->GetFileName().isEmpty() && m_dialog->GetDirectory() && m_onNew) {
        m_onNew(this);
        made = GetSelectedObject();
    }
    try {
        TNaxAction::ExecuteTarget(target);
    } catch (...) {
        // An object made for a save that failed would stand empty in every view: it is
        // deleted again, and the failure goes on to the user. The save's failure is the one
        // to tell, also when the deletion fails too.
        if (made) {
            NAX_ASSERT(GetDirectoryController());
            try {
                GetDirectoryController()->DeleteObject(made->GetContentObject());
            } catch (...) {
            }
        }
        throw;
    }
    // As in the base action, Opened follows only a save that did not throw.
    Opened();
}

TNaxDirectoryContentObjectSaveInObjectAction::TNaxDirectoryContentObjectSaveInObjectAction(QObject* parent)
    : TNaxAction(parent)
{
}

TNaxDirectoryContentObjectSaveInObjectAction::~TNaxDirectoryContentObjectSaveInObjectAction()
{
    ZyDebugWindow().Print(QStringLiteral("Sletter Action"));
}

TNaxDirectoryContentObject* TNaxDirectoryContentObjectMenuItem::GetContentObject() const
{
    // Asserts that a content object was set before it is asked for.
    NAX_ASSERT(m_contentObject);
    return m_contentObject->GetContentObject();
}
