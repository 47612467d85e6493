#pragma once

#include <QWidget>
#include <exception>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QPlainTextEdit;
class TNaxResultGrid;
class TOracleDataSet;
class TOracleDataSetModel;
class TOracleLogon;
class TOracleQuery;
class TOracleSession;

// The SQL window: one Oracle SQL statement typed and run on a session of the window's own.
// A query (a text that begins with SELECT) fills a read-only grid; anything else is executed
// and reports the rows it processed, but only for holders of the enabled role DEVELOPER or
// users whose row in nax_metadata.v_sql_vindu_tilgang has kan_oppdatere = 1. That check only
// spares the user a statement the server would refuse: the user's grants decide what a
// statement may change. Changes stay in the window's transaction until "Lagre endringer" or
// "Forkast endringer"; closing the window rolls them back. A window whose logon was cancelled
// stays open, not connected, and what it runs fails as the connection layer says. Changes
// that a lost connection (a restart of the server) took are told as soon as the server is
// back, in the notice of the reconnect, as the viewers tell theirs.
//
// A query's rows are fetched whole on a worker thread, so that a large table leaves the
// window and the program responsive; meanwhile the window runs nothing else.
class TNAXFormSQL : public QWidget {
    Q_OBJECT
public:
    explicit TNAXFormSQL(QWidget* parent = nullptr);
    // Rolls back what the window's session has not committed, then ends the session.
    ~TNAXFormSQL() override;

    // The logon dialog on the window's session (automatic when the session's user and
    // database are set); true when connected afterwards.
    bool LogOn();

    // A text that runs as a query: its first six characters, after leading blanks, are
    // SELECT in any case. Anything else, WITH and a parenthesis among them, is a statement.
    static bool IsQuery(const QString& text);
    // The role is enabled on the window's session.
    bool HasRole(const QString& role);
    // The window's user may run statements that are not queries.
    bool MayUpdate();

    TOracleSession* Session() const { return m_session.get(); }
    TOracleLogon* Logon() const { return m_logon; }
    QPlainTextEdit* MemoSQL() const { return m_memo; }
    TNaxResultGrid* DBGrid() const { return m_grid; }
    TOracleDataSet* DataSet() const { return m_dataSet.get(); }
    QAction* ActionRun() const { return m_actionRun; }
    QAction* ActionCommit() const { return m_actionCommit; }
    QAction* ActionRollback() const { return m_actionRollback; }
    QAction* ActionClear() const { return m_actionClear; }
    // Panel 0 tells the outcome, panel 2 the error.
    QString StatusPanelText(int panel) const;

private:
    QAction* AddAction(const QString& caption, const QString& hint, void (TNAXFormSQL::*execute)());
    void CreateControls();
    void ActionRunExecute();
    void ActionCommitExecute();
    void ActionRollbackExecute();
    void ActionClearExecute();
    void RunQuery(const QString& text);
    void QueryOpened(const std::exception_ptr& error);
    void RunStatement(const QString& text);
    // The statement, run on the window's query, has a row.
    bool Finds(const QString& sql, const QString& bindName, const QString& value);
    void SetStatusPanel(int panel, const QString& text);
    void UpdateActions();
    // The session connected anew after a loss; the changes not saved went with the old
    // connection, and the notice of the reconnect says so.
    void Reconnected(bool lostUncommittedWork);
    void RollbackOnClose();

    // Declared in the order they must be built; they go in reverse, the session last.
    std::unique_ptr<TOracleSession> m_session;
    std::unique_ptr<TOracleDataSet> m_dataSet;
    std::unique_ptr<TOracleQuery> m_query;
    TOracleLogon* m_logon = nullptr;
    TOracleDataSetModel* m_rows = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    TNaxResultGrid* m_grid = nullptr;
    QLabel* m_statusPanels[3] = {};
    QAction* m_actionRun = nullptr;
    QAction* m_actionCommit = nullptr;
    QAction* m_actionRollback = nullptr;
    QAction* m_actionClear = nullptr;
};

// Opens a new SQL window as a child of the area, freed when it closes, and runs its logon
// dialog; the window stays open whether or not the user logged on.
TNAXFormSQL* OpenSQLWindow(QMdiArea* area);
