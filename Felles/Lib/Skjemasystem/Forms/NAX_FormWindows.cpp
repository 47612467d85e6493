#include "NAX_FormWindows.h"

#include "MessageDlg.h"
#include "NAX_ControlDisabler.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleError.h"
#include "OracleSession.h"
#include "ZySearchThread.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QMdiArea* NaxMainWindowMdiArea()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* mainWindow = qobject_cast<QMainWindow*>(widget))
            if (auto* area = qobject_cast<QMdiArea*>(mainWindow->centralWidget()))
                return area;
    }
    return nullptr;
}

void NaxShowAsChildOfMainWindow(QWidget* window)
{
    if (QMdiArea* area = NaxMainWindowMdiArea()) {
        area->addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

bool NaxIsTheActiveWindow(const QWidget& window)
{
    if (QMdiArea* area = NaxMainWindowMdiArea())
        return area->activeSubWindow() && area->activeSubWindow()->widget() == &window;
    return window.isActiveWindow();
}

QToolButton* NaxToolButtonFor(QAction* action, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    return button;
}

TNaxSearchPage NaxCreateSearchPage(QAction* search, QAction* clear, QAction* stop, TNaxInspector::ValuePainter painter)
{
    TNaxSearchPage result;
    result.page = new QWidget;
    auto* layout = new QVBoxLayout(result.page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolBar = new QToolBar(result.page);
    toolBar->addAction(search);
    toolBar->addAction(clear);
    toolBar->addSeparator();
    result.stopButton = NaxToolButtonFor(stop, toolBar);
    result.stopButton->setObjectName(QStringLiteral("btnTerminateQuery"));
    toolBar->addWidget(result.stopButton);
    layout->addWidget(toolBar);
    result.inspector = new TNaxInspector(result.page);
    result.inspector->setValuePainter(std::move(painter));
    QObject::connect(result.inspector, &TNaxInspector::searchRequested, search, &QAction::trigger);
    layout->addWidget(result.inspector, 1);
    return result;
}

TNaxWindowSearch::TNaxWindowSearch(QWidget& window, QAction& stopAction, QWidget& stopButton)
    : m_window(window)
    , m_stopAction(stopAction)
    , m_stopButton(stopButton)
{
    m_stopAction.setEnabled(false);
}

TNaxWindowSearch::~TNaxWindowSearch() = default;

void TNaxWindowSearch::CheckSessionFree(const TOracleDataSet& dataSet)
{
    NAX_ASSERT(dataSet.Session());
    if (IsSessionSearching(dataSet.Session()))
        throw Exception(
            QStringLiteral("Du må vente til forrige søk har gjort seg ferdig før du kan starte et nytt søk."));
}

void TNaxWindowSearch::Start(TOracleDataSet& dataSet, const QString& sql, QWidget* defaultFocus, TOnDone onDone)
{
    // Disabling the controls takes the focus away; the window's shortcuts (F5) need it back.
    QWidget* focus = QApplication::focusWidget();
    m_focusBefore = m_window.isAncestorOf(focus) ? focus : defaultFocus;
    m_stopAction.setEnabled(true);
    try {
        OpenDataSetInThread(&dataSet, sql, [this, onDone = std::move(onDone)](TNAXDataSetThread& search) {
            const auto end = qScopeGuard([this] { End(); });
            if (onDone)
                onDone(search);
        });
    } catch (...) {
        End();
        throw;
    }
    // The worker fetches while the controls are disabled: the end of the fetch is heard
    // on this thread, after this.
    m_disabler = std::make_unique<TNAXControlDisabler>(&m_window, &m_stopButton);
}

void TNaxWindowSearch::End()
{
    if (m_disabler)
        m_disabler->RestoreControls();
    m_disabler.reset();
    m_stopAction.setEnabled(false);
    if (m_focusBefore && NaxIsTheActiveWindow(m_window))
        m_focusBefore->setFocus();
}

void TNaxWindowSearch::Terminate(TOracleDataSet& dataSet)
{
    NAX_ASSERT(dataSet.Session());
    try {
        dataSet.Session()->BreakExecution();
    } catch (const EOracleError& error) {
        ShowMessage(error.Message());
    }
}

void TNaxWindowSearch::Abandon(TOracleDataSet*& dataSet)
{
    if (!IsRunning())
        return;
    dataSet->Session()->BreakExecution();
    delete dataSet;
    dataSet = nullptr;
    End();
}
