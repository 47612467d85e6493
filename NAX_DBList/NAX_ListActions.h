#pragma once

#include "Nax_Actions.h"

#include <QMenu>
#include <QPointer>
#include <functional>
#include <memory>

class INaxDBList;
class TNAX_MetaController;
class TNaxDBListSaveDialog;
class TOracleSession;

// The commands that save the chosen objects into a list and open a list again. A save action
// asks for the list in its list dialog and lets the target's action handler store the objects;
// every list saved into or reopened goes to the top of the menu of recent lists, whose entries
// reopen their list.
class TNaxListAction : public TNaxAction {
    Q_OBJECT
public:
    explicit TNaxListAction(QObject* parent = nullptr);
    ~TNaxListAction() override;

    // Each of these asserts that the action has a dialog.
    virtual TNAX_MetaController* GetMetaController() const;
    virtual TOracleSession* GetSession() const;
    virtual void SetMetaController(TNAX_MetaController* value);
    virtual void SetSession(TOracleSession* value);
    // The list chosen in the dialog's last run.
    virtual std::shared_ptr<INaxDBList> GetList() const;
    QMenu* GetListMenu() const { return m_listMenu; }
    // The menu's entries show the meta controller's small table icons.
    void SetListMenu(QMenu* menu) { m_listMenu = menu; }
    QMenu* GetListSubmenu() const { return m_listSubmenu; }
    void SetListSubmenu(QMenu* menu) { m_listSubmenu = menu; }
    TNaxDBListSaveDialog* GetDialog() const { return m_dialog; }

    // Moves the list's entry of the menu to the top, or puts a new reopen entry there.
    void PutOnTop(const std::shared_ptr<INaxDBList>& list);

protected:
    TNaxDBListSaveDialog* m_dialog = nullptr;

private:
    TNaxDBListSaveDialog& RequireDialog() const;

    QPointer<QMenu> m_listMenu;
    QPointer<QMenu> m_listSubmenu;
};

// Saves into a list picked or made in the save dialog; only a target with an action handler
// is served. A list made by the dialog is undone when the handler fails.
class TNaxListActionSaveInList : public TNaxListAction {
    Q_OBJECT
public:
    explicit TNaxListActionSaveInList(QObject* parent = nullptr);

    QString GetDialogCaption() const;
    void SetDialogCaption(const QString& value);
    int GetTableId() const;
    // Activates the dialog again.
    void SetTableId(int value);
    void ExecuteTarget(QObject* target) override;
};

// A search list of one table; no appending to an existing one.
class TNaxListActionSaveInSearchList final : public TNaxListActionSaveInList {
    Q_OBJECT
public:
    explicit TNaxListActionSaveInSearchList(QObject* parent = nullptr);
};

// A pick list, of one table or of several, added to.
class TNaxListActionSaveInPickList final : public TNaxListActionSaveInList {
    Q_OBJECT
public:
    explicit TNaxListActionSaveInPickList(QObject* parent = nullptr);
};

// Opens its list again: a list of one table in that table's search window, any other in the
// list window. Always enabled.
class TNaxListActionReOpenList final : public TNaxListAction {
    Q_OBJECT
public:
    explicit TNaxListActionReOpenList(QObject* parent = nullptr);

    TNAX_MetaController* GetMetaController() const override { return m_metaController; }
    TOracleSession* GetSession() const override { return m_session; }
    void SetMetaController(TNAX_MetaController* value) override { m_metaController = value; }
    void SetSession(TOracleSession* value) override { m_session = value; }
    std::shared_ptr<INaxDBList> GetList() const override { return m_list; }
    void SetList(std::shared_ptr<INaxDBList> list) { m_list = std::move(list); }

    bool HandlesTarget(QObject*) override { return true; }
    void UpdateTarget(QObject*) override { setEnabled(true); }
    void Update() override { setEnabled(true); }
    void ExecuteTarget(QObject* target) override;
    // Runs whether or not a control has the focus.
    bool Execute() override;

private:
    TNAX_MetaController* m_metaController = nullptr;
    TOracleSession* m_session = nullptr;
    std::shared_ptr<INaxDBList> m_list;
};

// The window that shows a list of several tables, which the list window registers.
using TNaxListWindowOpener =
    std::function<void(TNAX_MetaController* metaController, TOracleSession* session, std::shared_ptr<INaxDBList> list)>;
void NaxRegisterListWindow(TNaxListWindowOpener opener);
// Opens the list in the registered list window; without one the user is told.
void NaxOpenListWindow(TNAX_MetaController* metaController, TOracleSession* session, std::shared_ptr<INaxDBList> list);
