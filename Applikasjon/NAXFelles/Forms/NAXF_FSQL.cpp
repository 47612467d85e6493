/*
 * Provides an MDI window for running free SQL on its own database session. The editor text runs
 * either as a query shown in a read-only grid, or as a statement whose changes stay pending until
 * the user commits or rolls back. Queries open on a worker thread and finish in QueryOpened. While
 * a query fetches, UpdateActions disables running, committing and rolling back. Statements need
 * the DEVELOPER role or a row in the access view, and uncommitted work is rolled back when the
 * window closes.
 */
#include "NAXF_FSQL.h"

#include "MessageDlg.h"
#include "NAX_DOADBServices_Imp.h"
#include "NaxApplication.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleError.h"
#include "OracleLogon.h"
#include "OracleQuery.h"
#include "OracleSession.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Prefers the message of the program's own Exception; any other exception gives its what() text,
// decoded as local 8-bit.
QString ErrorText(const std::exception& error)
{
    if (const auto* exception = dynamic_cast<const Exception*>(&error))
        return exception->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

TNAXFormSQL::TNAXFormSQL(QWidget* parent)
    : QWidget(parent)
    , m_session(std::make_unique<TOracleSession>())
    , m_dataSet(std::make_unique<TOracleDataSet>())
    , m_query(std::make_unique<TOracleQuery>())
{
    setWindowTitle(QStringLiteral("SQL"));
    // Every session change re-evaluates which actions are enabled.
    m_session->SetOnChange([this](TOracleSession*) { UpdateActions(); });
    // A connection the server ended (a restart) comes back with the program's other sessions,
    // on the logon the window has; the window sets nothing on its session to put back.
    NaxReconnectWhenLost(m_session.get(), [](TOracleSession&) {});
    // A change not saved that went with the connection is told as soon as the server is back,
    // not at the next click: the window asks while it has one, and hears of the reconnect.
    new TNaxUnsavedWorkWatch(*this, *m_session, [this] { return !m_dataSet->Opening() && m_session->InTransaction(); });
    connect(m_session.get(), &TOracleSession::Reconnected, this, &TNAXFormSQL::Reconnected);
    // The data set and query use the window's session, so statements run in the transaction that
    // the commit and rollback buttons end.
    m_dataSet->SetSession(m_session.get());
    m_dataSet->SetReadOnly(true);
    m_query->SetSession(m_session.get());
    m_logon = new TOracleLogon(this);
    m_logon->SetSession(m_session.get());
    // The logon asks for the database as well, offers a database list, keeps up to six earlier
    // logons and allows two retries.
    m_logon->SetOptions(TOracleLogonOption::ldAuto | TOracleLogonOption::ldDatabase | TOracleLogonOption::ldDatabaseList
                        | TOracleLogonOption::ldLogonHistory);
    m_logon->SetRetries(2);
    m_logon->SetHistorySize(6);
    CreateControls();
    UpdateActions();
}

TNAXFormSQL::~TNAXFormSQL()
{
    // Callbacks and signals are cut first so that nothing calls UpdateActions on a window being
    // destroyed.
    m_session->SetOnChange({});
    disconnect(m_session.get(), nullptr, this, nullptr);
    // A query still fetching holds the session: it is broken off first.
    m_dataSet.reset();
    RollbackOnClose();
}

void TNAXFormSQL::RollbackOnClose()
{
    // Only a connected session is rolled back.
    if (!m_session->Connected())
        return;
    try {
        m_session->Rollback();
    } catch (const EOracleError&) {
        // Only a broken connection refuses the rollback, and the server has rolled back then.
    }
}

QAction* TNAXFormSQL::AddAction(const QString& caption, const QString& hint, void (TNAXFormSQL::*execute)())
{
    auto* action = new QAction(caption, this);
    action->setToolTip(hint.isEmpty() ? caption : hint);
    // The shortcut applies only while focus is inside this window, so F5 in one SQL window does
    // not run another window's SQL.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, [this, execute] { NaxApplication::RunUserAction([this, execute] { (this->*execute)(); }); });
    addAction(action);
    return action;
}

void TNAXFormSQL::CreateControls()
{
    m_actionRun = AddAction(QStringLiteral("Utfør"), QStringLiteral("Utfør SQL"), &TNAXFormSQL::ActionRunExecute);
    m_actionRun->setShortcut(Qt::Key_F5);
    m_actionCommit = AddAction(QStringLiteral("Lagre endringer"), {}, &TNAXFormSQL::ActionCommitExecute);
    m_actionRollback = AddAction(QStringLiteral("Forkast endringer"), {}, &TNAXFormSQL::ActionRollbackExecute);
    m_actionClear = AddAction(QStringLiteral("Tøm spørring"), {}, &TNAXFormSQL::ActionClearExecute);

    auto* toolBar = new QToolBar(this);
    toolBar->addAction(m_actionRun);
    toolBar->addSeparator();
    toolBar->addAction(m_actionCommit);
    toolBar->addAction(m_actionRollback);
    toolBar->addSeparator();
    toolBar->addAction(m_actionClear);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_memo = new QPlainTextEdit(splitter);
    m_memo->setFrameShape(QFrame::NoFrame);
    m_rows = new TOracleDataSetModel(m_dataSet.get(), this);
    m_grid = new TNaxResultGrid(m_rows, splitter);
    // The grid takes all extra height, and the editor keeps its size.
    splitter->setStretchFactor(1, 1);

    auto* statusBar = new QStatusBar(this);
    // Panel 0 reports success and panel 2 stretches to take error texts.
    for (int panel = 0; panel < 3; ++panel) {
        m_statusPanels[panel] = new QLabel(statusBar);
        m_statusPanels[panel]->setTextFormat(Qt::PlainText);
        statusBar->addWidget(m_statusPanels[panel], panel == 2 ? 1 : 0);
    }
    m_statusPanels[0]->setMinimumWidth(150);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(statusBar);
}

bool TNAXFormSQL::LogOn()
{
    const bool connected = m_logon->Execute();
    UpdateActions();
    return connected;
}

bool TNAXFormSQL::IsQuery(const QString& text)
{
    // Only a leading SELECT counts as a query. "  select * from dual" trims to "select * from
    // dual", whose first six characters upper-cased give "SELECT", so it goes to RunQuery.
    // Anything else, including an empty editor, goes to RunStatement.
    return text.trimmed().left(6).toUpper() == QLatin1String("SELECT");
}

bool TNAXFormSQL::Finds(const QString& sql, const QString& bindName, const QString& value)
{
    // Runs sql with one string bind variable and reports whether at least one row came back.
    // Variables are cleared before and after, so other uses of m_query start without binds.
    m_query->DeleteVariables();
    m_query->SetSQL(sql);
    m_query->DeclareVariable(bindName, otString);
    m_query->SetVariable(bindName, value);
    m_query->Execute();
    const bool found = !m_query->Eof();
    m_query->DeleteVariables();
    return found;
}

bool TNAXFormSQL::HasRole(const QString& role)
{
    return Finds(QStringLiteral("select role from session_roles where role = upper(:role_name)"), QStringLiteral("role_name"),
                 role);
}

bool TNAXFormSQL::MayUpdate()
{
    // The DEVELOPER role alone allows statements. Otherwise the logon user needs a row with
    // kan_oppdatere = 1 in the access view, with user names compared case-insensitively.
    return HasRole(QStringLiteral("DEVELOPER"))
        || Finds(QStringLiteral("select kan_oppdatere from nax_metadata.v_sql_vindu_tilgang "
                                "where upper(usr) = upper(:user_name) and kan_oppdatere = 1"),
                 QStringLiteral("user_name"), m_session->LogonUsername());
}

void TNAXFormSQL::ActionRunExecute()
{
    const QString text = m_memo->toPlainText().trimmed();
    if (IsQuery(text))
        RunQuery(text);
    else
        RunStatement(text);
}

void TNAXFormSQL::RunQuery(const QString& text)
{
    SetStatusPanel(0, {});
    SetStatusPanel(2, {});
    try {
        // The previous result is closed before new SQL is set.
        m_dataSet->Close();
        m_dataSet->SetSQL(text);
        // Returns at once; QueryOpened runs later with any error from the worker. The
        // UpdateActions call below then sees Opening and disables the buttons.
        m_dataSet->OpenInThread([this](std::exception_ptr error) { QueryOpened(error); });
    } catch (const std::exception& error) {
        SetStatusPanel(2, ErrorText(error));
    }
    UpdateActions();
}

void TNAXFormSQL::QueryOpened(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
        m_grid->BeginUpdate();
        // Columns are rebuilt for every query, since each query may return different columns.
        m_grid->ClearColumns();
        m_grid->AddDefaultColumns();
        m_grid->EndUpdate();
        SetStatusPanel(0, QStringLiteral("Spørring utført"));
    } catch (const std::exception& failure) {
        SetStatusPanel(2, ErrorText(failure));
    }
    UpdateActions();
}

void TNAXFormSQL::RunStatement(const QString& text)
{
    // The access check runs before anything is cleared, so a refused statement leaves the old
    // status and result in place.
    if (!MayUpdate()) {
        ShowMessage(QStringLiteral("Du har bare tilgang til å utføre spørringer mot databasen"));
        return;
    }
    SetStatusPanel(2, {});
    SetStatusPanel(0, {});
    try {
        m_dataSet->Close();
        m_query->SetSQL(text);
        // Drops any variables still declared, so the statement runs without binds.
        m_query->DeleteVariables();
        m_query->Execute();
        SetStatusPanel(0, QStringLiteral("%1 rader endret").arg(m_query->RowsProcessed()));
    } catch (const std::exception& error) {
        SetStatusPanel(2, ErrorText(error));
    }
}

void TNAXFormSQL::Reconnected(bool lostUncommittedWork)
{
    // A reconnect that lost no changes needs no notice.
    if (!lostUncommittedWork)
        return;
    NaxNoteWorkLost(QStringLiteral("Endringene i SQL-vinduet var ikke lagret og er tapt."));
    // The rows the last statement changed are changed no more.
    SetStatusPanel(0, {});
    // The buttons are re-evaluated for the reconnected session.
    UpdateActions();
}

void TNAXFormSQL::ActionCommitExecute()
{
    m_session->Commit();
}

void TNAXFormSQL::ActionRollbackExecute()
{
    m_session->Rollback();
}

void TNAXFormSQL::ActionClearExecute()
{
    m_memo->clear();
}

QString TNAXFormSQL::StatusPanelText(int panel) const
{
    return m_statusPanels[panel]->text();
}

void TNAXFormSQL::SetStatusPanel(int panel, const QString& text)
{
    m_statusPanels[panel]->setText(text);
}

void TNAXFormSQL::UpdateActions()
{
    // While a query fetches, the session is the worker's.
    const bool fetching = m_dataSet->Opening();
    // Commit and rollback are offered only for an open transaction on a connected session with no
    // fetch in progress.
    const bool pending = !fetching && m_session->Connected() && m_session->InTransaction();
    m_actionRun->setEnabled(!fetching);
    m_actionCommit->setEnabled(pending);
    m_actionRollback->setEnabled(pending);
}

TNAXFormSQL* OpenSQLWindow(QMdiArea* area)
{
    auto* window = new TNAXFormSQL;
    // The sub-window is deleted on close, which runs the destructor's rollback.
    area->addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // The logon prompt comes after the window is shown. The window is returned whether or not
    // logon succeeds, and stays disconnected if it fails.
    window->LogOn();
    return window;
}
