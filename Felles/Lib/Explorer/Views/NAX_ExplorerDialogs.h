#pragma once

#include "NAX_ExplorerWindow.h"
#include "Nax_Actions.h"

#include <QObject>
#include <QPointer>

// The explorer's open and save dialogs, the actions that run them or save into one object,
// and the menu item that carries an object. Menus and actions keep handles, never objects,
// since an object may be deleted while they live.

// Picks explorer objects in a modal explorer window. Opening an object that offers "Åpne"
// chooses it: its menu starts with "Velg" (the default) and a separator.
class TNaxDirectoryOpenDialog : public QObject {
    Q_OBJECT
public:
    // owner: the window the dialog is centred on.
    explicit TNaxDirectoryOpenDialog(QWidget* owner = nullptr);
    ~TNaxDirectoryOpenDialog() override;

    // Shows the explorer modally; true when it closed with OK.
    bool Execute();

    TNaxDirectoryExplorer& GetExplorer() const { return *m_explorer; }
    TNaxDirectoryObject* GetDirectory() const { return m_explorer->GetDirectory(); }
    void SetDirectory(TNaxDirectoryObject* directory) { m_explorer->SetDirectory(directory); }
    TNaxDirectoryController* GetDirectoryController() const { return m_explorer->GetDirectoryController(); }
    void SetDirectoryController(TNaxDirectoryController* controller) { m_explorer->SetDirectoryController(controller); }
    void SetMultiSelect(bool value) { m_explorer->SetMultiSelect(value); }
    int GetSelectedCount() const { return m_explorer->GetSelectedCount(); }
    virtual TNaxDirectoryContentObject* GetSelected(int index) const { return m_explorer->GetSelected(index); }
    bool SelectObject(TNaxDirectoryContentObject* object) { return m_explorer->SelectObject(object); }
    void RefreshView() { m_explorer->RefreshView(); }
    // The dialog does not own its filters.
    void AddFilter(TNaxDirectoryFilter* filter) { m_explorer->AddFilter(filter); }
    TNaxDirectoryFilter* GetActiveFilter() const { return m_explorer->GetActiveFilter(); }
    void SetActiveFilter(TNaxDirectoryFilter* filter) { m_explorer->SetActiveFilter(filter); }
    int GetFilterCount() const { return m_explorer->GetFilterCount(); }
    TNaxDirectoryFilter* GetFilter(int index) const { return m_explorer->GetFilter(index); }
    void SetOnOperation(TNaxOperationEvent handler) { m_onOperation = std::move(handler); }
    void SetOnObjectOperation(TNaxOperationObjectEvent handler) { m_onObjectOperation = std::move(handler); }

private:
    void BuildObjectOperationList(TNaxDirectoryOperations& operations);

    QPointer<TNaxDirectoryExplorer> m_explorer;
    TNaxOperationEvent m_onOperation;
    TNaxOperationObjectEvent m_onObjectOperation;
};

// Picks the object to save into, or names a new one in the shown directory.
class TNaxDirectorySaveDialog final : public TNaxDirectoryOpenDialog {
    Q_OBJECT
public:
    explicit TNaxDirectorySaveDialog(QWidget* owner = nullptr);

    // The typed name.
    QString GetFileName() const;
    // The one selected object when its caption and the typed name, both trimmed, are equal
    // (exactly, with regard to case); nothing otherwise.
    TNaxDirectoryContentObject* GetSelectedObject() const;
};

class TNaxDirectoryContentObjectAction;
using TNaxDirectoryContentObjectActionEvent = std::function<void(TNaxDirectoryContentObjectAction* action)>;

// An action on an explorer object: the target's handler carries it out, then OnOpen runs.
class TNaxDirectoryContentObjectAction : public TNaxAction {
    Q_OBJECT
public:
    explicit TNaxDirectoryContentObjectAction(QObject* parent = nullptr);

    void SetOnOpen(TNaxDirectoryContentObjectActionEvent handler) { m_onOpen = std::move(handler); }
    virtual TNaxDirectoryController* GetDirectoryController() const = 0;
    virtual void SetDirectoryController(TNaxDirectoryController* controller) = 0;
    void ExecuteTarget(QObject* target) override;

protected:
    // Runs OnOpen, once the target's handler has done its part.
    void Opened();

private:
    TNaxDirectoryContentObjectActionEvent m_onOpen;
};

// Asks for the object to save into in its save dialog. A typed name that no object has asks
// the host (OnNew) to make the object in the shown directory and select it; then the target's
// handler saves and OnOpen runs. When the handler fails, the object made for it is deleted
// again and OnOpen does not run. A cancelled dialog raises no event.
class TNaxDirectoryContentObjectSaveAction final : public TNaxDirectoryContentObjectAction {
    Q_OBJECT
public:
    explicit TNaxDirectoryContentObjectSaveAction(QObject* parent = nullptr);

    TNaxDirectorySaveDialog* GetDialog() const { return m_dialog; }
    void SetDialog(TNaxDirectorySaveDialog* dialog) { m_dialog = dialog; }
    void SetOnNew(TNaxDirectoryContentObjectActionEvent handler) { m_onNew = std::move(handler); }
    // The handle of the dialog's selected object; nothing without dialog or object.
    std::shared_ptr<INaxDirectoryContentObject> GetSelectedObject() const;
    TNaxDirectoryController* GetDirectoryController() const override;
    // The dialog's controller counts; this one is ignored.
    void SetDirectoryController(TNaxDirectoryController*) override {}
    void ExecuteTarget(QObject* target) override;

private:
    QPointer<TNaxDirectorySaveDialog> m_dialog;
    TNaxDirectoryContentObjectActionEvent m_onNew;
};

// Saves into one object, as the entries of the main window's menu of lists do.
class TNaxDirectoryContentObjectSaveInObjectAction final : public TNaxAction {
    Q_OBJECT
public:
    explicit TNaxDirectoryContentObjectSaveInObjectAction(QObject* parent = nullptr);
    ~TNaxDirectoryContentObjectSaveInObjectAction() override;

    std::shared_ptr<INaxDirectoryContentObject> GetContentObject() const { return m_contentObject; }
    void SetContentObject(std::shared_ptr<INaxDirectoryContentObject> handle) { m_contentObject = std::move(handle); }

private:
    std::shared_ptr<INaxDirectoryContentObject> m_contentObject;
};

// A menu entry for an explorer object.
class TNaxDirectoryContentObjectMenuItem final : public QAction {
    Q_OBJECT
public:
    using QAction::QAction;

    void SetContentObject(TNaxDirectoryContentObject* object) { m_contentObject = object->GetInterface(); }
    // Raises "Objektet eksisterer ikke lenger" once the object is gone.
    TNaxDirectoryContentObject* GetContentObject() const;

private:
    std::shared_ptr<INaxDirectoryContentObject> m_contentObject;
};
