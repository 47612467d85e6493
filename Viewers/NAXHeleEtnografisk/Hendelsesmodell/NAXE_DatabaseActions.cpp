/*
 * Makes the six database actions on the viewer, each tied to one viewer call, and keeps their
 * enabled states current through Update. Update runs on a 500 ms timer while the viewer is
 * visible, on the viewer's pendingEditsChanged, and after every action, even a failed one. The
 * tool bar and the "Ny" menu reuse the same actions. SetEditingViewerTexts only retitles them. The
 * OnSlett, OnSlettEnabled and OnNyEnabled hooks are set by the viewer after construction and are
 * read at each Update.
 */
#include "NAXE_DatabaseActions.h"

#include "NAX_CommonBasicObjectViewer.h"
#include "NAX_Dialogs.h"
#include "NaxApplication.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Both this object and the actions are owned by the viewer, so they go with it.
TNaxEtnoDatabaseActions::TNaxEtnoDatabaseActions(TNaxCommonBasicObjectViewer* viewer)
    : QObject(viewer)
    , m_viewer(viewer)
    , m_timer(new QTimer(this))
{
    acNy = NewAction(QStringLiteral("acNy"), QStringLiteral("Ny"), QStringLiteral("Nytt objekt"),
                     [this] { m_viewer->ClearObject(true); });
    acLagre = NewAction(QStringLiteral("acLagre"), QStringLiteral("Lagre"), QStringLiteral("Lagre endringene"),
                        [this] { m_viewer->CommitChanges(); });
    acForkast = NewAction(QStringLiteral("acForkast"), QStringLiteral("Angre"), QStringLiteral("Forkast endringene"),
                          [this] { m_viewer->RefreshObject(); });
    // "Slett" does nothing until the viewer sets OnSlett.
    acSlett = NewAction(QStringLiteral("acSlett"), QStringLiteral("Slett"), QStringLiteral("Slett objektet"), [this] {
        if (OnSlett)
            OnSlett();
    });
    acForrige = NewAction(QStringLiteral("acForrige"), QStringLiteral("Forrige"), QStringLiteral("Forrige objekt"),
                          [this] { m_viewer->PreviousObject(); });
    acNeste = NewAction(QStringLiteral("acNeste"), QStringLiteral("Neste"), QStringLiteral("Neste objekt"),
                        [this] { m_viewer->NextObject(); });
    m_timer->setInterval(500);
    // The session is asked only while the user can see the answer.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_viewer->isVisible())
            Update();
    });
    m_timer->start();
    // "Lagre" and "Angre" come with the user's first keystroke, not with the timer's next tick.
    connect(m_viewer, &TNaxCommonBasicObjectViewer::pendingEditsChanged, this, &TNaxEtnoDatabaseActions::Update);
    // Runs before the viewer can have set the hooks, so "Slett" starts disabled until a later
    // Update sees OnSlettEnabled.
    Update();
}

QAction* TNaxEtnoDatabaseActions::NewAction(const QString& name, const QString& caption, const QString& hint,
                                            std::function<void()> run)
{
    // Parented to and added to the viewer, so the actions live as long as it.
    auto* action = new QAction(caption, m_viewer);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        // The guard runs Update when run returns or throws, so the states follow a failed action
        // too.
        const auto update = qScopeGuard([this] { Update(); });
        run();
    });
    m_viewer->addAction(action);
    return action;
}

QToolBar* TNaxEtnoDatabaseActions::CreateToolBar(QWidget* parent) const
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("tbDatabase"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The edit actions come first, then a separator, then the two browsing actions.
    for (QAction* action : {acNy, acLagre, acForkast, acSlett})
        bar->addAction(action);
    bar->addSeparator();
    for (QAction* action : {acForrige, acNeste})
        bar->addAction(action);
    return bar;
}

QMenu* TNaxEtnoDatabaseActions::SetNyMenu(QToolBar* bar, const QList<TNyValg>& items)
{
    auto* menu = new QMenu(m_viewer);
    menu->setObjectName(QStringLiteral("mnuNy"));
    for (const TNyValg& valg : items) {
        QAction* item = menu->addAction(valg.caption);
        item->setObjectName(valg.name);
        // Each entry runs through RunUserAction, so its errors are handled like any other user
        // action.
        connect(item, &QAction::triggered, this, [run = valg.run] { NaxApplication::RunUserAction(run); });
    }
    // Drops the ClearObject call from "Ny" (and the Update after it), so pressing it only opens
    // the menu.
    disconnect(acNy, &QAction::triggered, this, nullptr);
    acNy->setMenu(menu);
    // The popup mode changes only when the bar shows "Ny" as a tool button.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(acNy)))
        button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

void TNaxEtnoDatabaseActions::SetEditingViewerTexts()
{
    const struct {
        QAction* action;
        const char* text;
        const char* hint;
    } texts[] = {
        {acForrige, "Forrige", "Vis forrige fra søkeresultat"},
        {acNeste, "Neste", "Vis neste fra søkeresultat"},
        {acNy, "Ny", "Opprett nytt objekt"},
        {acLagre, "Lagre", "Lagre gjeldene objekt"},
        {acForkast, "Angre", "Angre alle endringer på gjeldene objekt"},
        {acSlett, "Slett", "Slett objekt"},
    };
    for (const auto& t : texts) {
        // The tooltip repeats the caption; the hint goes to the status tip.
        t.action->setText(QString::fromUtf8(t.text));
        t.action->setToolTip(QString::fromUtf8(t.text));
        t.action->setStatusTip(QString::fromUtf8(t.hint));
    }
}

void TNaxEtnoDatabaseActions::Update()
{
    const bool modified = m_viewer->IsModified();
    acLagre->setEnabled(modified);
    acForkast->setEnabled(modified);
    // An unset OnNyEnabled counts as allowed. "Slett" below needs OnSlettEnabled both set and
    // true.
    acNy->setEnabled(!modified && m_viewer->MayInsertObjects() && (!OnNyEnabled || OnNyEnabled()));
    acSlett->setEnabled(m_viewer->MayDeleteObjects() && OnSlettEnabled && OnSlettEnabled());
    // "Forrige" and "Neste" need a search result to step through.
    const bool browsing = m_viewer->GetBrowser() != nullptr;
    acForrige->setEnabled(browsing);
    acNeste->setEnabled(browsing);
}

bool TNaxEtnoDatabaseActions::ConfirmSlett()
{
    // "&Slett" is button 0 and "&Avbryt" is button 1; only 0 confirms.
    return ShowMessageDialogEx(QStringLiteral("Slett objekt"), TMsgDlgType::mtConfirmation,
                               QStringLiteral("Vil du slette objektet?"), {},
                               {QStringLiteral("&Slett"), QStringLiteral("&Avbryt")}, 1, 1, kHiddenMessagesKey)
        == 0;
}
