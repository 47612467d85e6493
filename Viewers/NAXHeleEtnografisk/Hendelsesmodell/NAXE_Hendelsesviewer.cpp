/*
 * Builds the parts that the event viewers share: the window frame, the object tab page, bound line
 * edits, the action captions and the event tree. LagHendelsesviewerRamme lays out the viewer
 * widget as a toolbar with a "Ny" menu over a horizontal splitter, with the tree panel on the left
 * and a vertical splitter on the right for the viewer to fill. LagHendelsestre builds a treeview
 * in a TfraMetaTreeview frame and routes its clicks to the viewer's callback. VisHendelsestre
 * re-roots that tree at an event's HID each time the viewer shows one. The menu tags map back to
 * server event types through NyHendelsestype, and the last two functions format an event for
 * messages.
 */
#include "NAXE_Hendelsesviewer.h"

#include "Fra_MetaTreeview.h"
#include "MessageDlg.h"
#include "NAXE_DatabaseActions.h"
#include "NAX_Basis.h"
#include "NAX_CommonBasicObjectViewer.h"
#include "NAX_DBServices.h"
#include "NAX_MetaDataTable.h"
#include "NAX_Treeview.h"
#include "NaxException.h"
#include "OracleFieldLinks.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The tree's click, and with followFocus its focus change, run the viewer's command.
class TKlikk : public TNaxTreeviewEventHandlerBase {
public:
    // Both handlers call the callback without checking it, so an empty one is refused here.
    TKlikk(std::function<void()> click, bool followFocus)
        : m_click(std::move(click))
        , m_followFocus(followFocus)
    {
        NAX_ASSERT(m_click);
    }
    void Click(INaxTreeview*, QObject*) override { m_click(); }
    // A change of the focused node runs the command only when followFocus is set, so such a viewer
    // follows every focus move and not just clicks.
    void ChangeNode(INaxTreeview*, QObject*, INaxTreeview_ChangeNodeEventArgs&) override
    {
        if (m_followFocus)
            m_click();
    }

private:
    std::function<void()> m_click;
    bool m_followFocus;
};

// The child of the node of the type, the node's children loaded first; none when none is.
INaxTreeNodePtr ChildOfType(const INaxTreeNodePtr& node, const QString& typeName)
{
    if (!node)
        return {};
    // Children are loaded before the scan, so that a node not yet expanded is not taken for one
    // with no child of the type.
    node->LoadChildrenIfNeeded();
    for (int i = 0; i < node->GetChildCount(); ++i) {
        const INaxTreeNodePtr child = node->GetChild(i);
        // Children without a node type are skipped, and the first child whose type name matches is
        // returned.
        if (child->GetNodeType() && child->GetNodeType()->GetName() == typeName)
            return child;
    }
    return {};
}

// Adds one item per kind, and each item captures its kind's tag by value: the "Lån" item of
// kNyeInnkomster calls ny(3). Captions are read as UTF-8 because they hold letters such as "å".
QMenu* LagNyMeny(TNaxEtnoDatabaseActions& actions, QToolBar* bar, std::span<const TNyHendelsestype> kinds,
                 const std::function<void(int)>& ny)
{
    QList<TNaxEtnoDatabaseActions::TNyValg> items;
    for (const TNyHendelsestype& kind : kinds)
        items.append({QString::fromUtf8(kind.caption), QString::fromLatin1(kind.name), [ny, tag = kind.tag] { ny(tag); }});
    return actions.SetNyMenu(bar, items);
}

} // namespace

QString NyHendelsestype(std::span<const TNyHendelsestype> items, int tag)
{
    // Searches linearly for the first item with the tag, so tag 10 in kNyeHendelser gives
    // "flytting". A tag that no item has throws instead of returning an empty type.
    const auto found = std::find_if(items.begin(), items.end(), [tag](const TNyHendelsestype& item) { return item.tag == tag; });
    if (found == items.end())
        throw EAssertionFailed(QStringLiteral("ukjent hendelsestype"), __FILE__, __LINE__);
    return QString::fromUtf8(found->type);
}

TNaxHendelsesviewerRamme LagHendelsesviewerRamme(QWidget* viewer, TNaxEtnoDatabaseActions& actions,
                                                 std::span<const TNyHendelsestype> kinds, const std::function<void(int)>& ny)
{
    TNaxHendelsesviewerRamme ramme{};
    // The zero margins let the toolbar and splitter reach the window's edges.
    auto* layout = new QVBoxLayout(viewer);
    layout->setContentsMargins(0, 0, 0, 0);
    QToolBar* bar = actions.CreateToolBar(viewer);
    layout->addWidget(bar);
    ramme.mnuNy = LagNyMeny(actions, bar, kinds, ny);

    ramme.splitter = new QSplitter(Qt::Horizontal, viewer);
    // A stretch of 1 gives the splitter all the height left below the toolbar.
    layout->addWidget(ramme.splitter, 1);
    ramme.pnlTreeview = new QWidget(ramme.splitter);
    ramme.pnlTreeview->setObjectName(QStringLiteral("pnlTreeview"));
    auto* treeLayout = new QVBoxLayout(ramme.pnlTreeview);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    ramme.fraTreeview = TfraMetaTreeview::CreateWithName(ramme.pnlTreeview, QStringLiteral("fraTreeview"));
    treeLayout->addWidget(ramme.fraTreeview);
    // The right splitter is created as the splitter's second child, so index 0 is the tree panel,
    // which setCollapsible and setSizes below rely on.
    ramme.right = new QSplitter(Qt::Vertical, ramme.splitter);
    // The panels' grids ask for all the width there is: without sizes of its own the tree
    // starts as a sliver. It starts wide enough for an object's caption and cannot be pushed
    // out of sight.
    const int em = viewer->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    ramme.pnlTreeview->setMinimumWidth(10 * em);
    ramme.splitter->setCollapsible(0, false);
    // With an 8 px 'M', the tree is at least 80 px wide and starts at 128 px against 528 px for
    // the panels. Qt scales these sizes to the real width.
    ramme.splitter->setSizes({16 * em, 66 * em});
    return ramme;
}

QWidget* LagGjenstandsfane(QTabWidget*& pcGjenstand)
{
    // The tab widget is returned through the reference and has no parent until the caller places
    // it.
    pcGjenstand = new QTabWidget;
    pcGjenstand->setObjectName(QStringLiteral("pcGjenstand"));
    // The page scrolls in a window smaller than its fields, instead of cutting them off.
    auto* scroller = new QScrollArea;
    // widgetResizable makes the page follow the viewport's size, so scrollbars appear only when
    // the fields' minimum size is larger.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsGjenstand"));
    scroller->setWidget(page);
    pcGjenstand->addTab(scroller, QStringLiteral("Gjenstand"));
    return page;
}

QLineEdit* LagFelt(QFormLayout* form, const QString& label, const QString& name, TOracleDataSet* dataSet, const QString& field,
                   const TOracleFieldHooks& hooks)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    // Without a dataset the edit stays unbound. The link is created for its effect and is not kept
    // here.
    if (dataSet)
        new TOracleLineEditLink(edit, dataSet, field, hooks);
    form->addRow(label, edit);
    return edit;
}

void SetHendelsesviewerTexts(TNaxEtnoDatabaseActions& actions, const QString& nyHint, const QString& lagreHint,
                             const QString& angreHint)
{
    // The table pairs each action with its caption and hint, so all six are set in one loop. Only
    // the first three hints come from the caller.
    const struct {
        QAction* action;
        QString text;
        QString hint;
    } texts[] = {
        {actions.acNy, QStringLiteral("Ny"), nyHint},
        {actions.acLagre, QStringLiteral("Lagre"), lagreHint},
        {actions.acForkast, QStringLiteral("Angre"), angreHint},
        {actions.acSlett, QStringLiteral("Slett"), QStringLiteral("Slett objekt")},
        {actions.acForrige, QStringLiteral("Forrige"), QStringLiteral("Vis forrige fra søkeresultat")},
        {actions.acNeste, QStringLiteral("Neste"), QStringLiteral("Vis neste fra søkeresultat")},
    };
    for (const auto& t : texts) {
        t.action->setText(t.text);
        t.action->setToolTip(t.hint);
    }
}

TNaxHendelsestre LagHendelsestre(TNaxCommonBasicObjectViewer& viewer, TfraMetaTreeview& frame,
                                 const std::function<void()>& click, bool followFocus)
{
    const std::shared_ptr<INaxDBServices> services = viewer.GetDBServices();
    NAX_ASSERT(services);
    TNaxHendelsestre tree;
    tree.treeview = frame.CreateTreeview(services, viewer.GetTable().GetSchemaName());
    NAX_ASSERT(tree.treeview);
    // The handler holds a copy of click, so it keeps working after this function returns.
    tree.treeview->GetEventTrigger().AddHandler(std::make_shared<TKlikk>(click, followFocus));
    const std::shared_ptr<INaxTreeViewSystem> system = GetNaxTreeViewSystem();
    NAX_ASSERT(system);
    // Without the root type, the user is told and tree.root stays null, which VisHendelsestre
    // treats as a tree with no root.
    if (INaxTreeNodeType* rootType = system->FindNodeTypeByName(kHendelsesrotnode, false))
        tree.root = tree.treeview->CreateRootNode(rootType);
    else
        ShowMessage(QStringLiteral("Intern feil, klarte ikke finne rotnode for treet"));
    return tree;
}

INaxTreeNodePtr VisHendelsestre(const INaxTreeNodePtr& root, const QString& hid)
{
    if (!root)
        return {};
    // The ID is set in both branches, so the root always carries the current HID, an empty one
    // included.
    root->SetID(hid);
    if (hid.isEmpty()) {
        // An empty HID clears the tree instead of asking the server for children.
        root->DeleteChildren();
        return {};
    }
    root->ReloadChildren();
    // The path runs root, then the event node of the same type, then the objects node. ChildOfType
    // returns none for a null node, so a missing level anywhere ends in none.
    const INaxTreeNodePtr objects = ChildOfType(ChildOfType(root, kHendelsesrotnode), kGjenstanderIHendelse);
    if (!objects)
        return {};
    objects->LoadChildrenIfNeeded();
    return objects->GetChildCount() > 0 ? objects->GetChild(0) : INaxTreeNodePtr();
}

QString Hendelsestypetekst(INaxDBServices& services, const QString& type)
{
    // An empty type skips the server round trip.
    if (type.isEmpty())
        return {};
    // The type is passed as the default, so a type without a caption comes back as itself.
    return services.SelectString(QStringLiteral("select nax_etno_gjenstand_o.hendelsestype_tekst(:type) from dual"),
                                 {{QStringLiteral("type"), type}}, type);
}

QString HendelseForBruker(const QString& slag, const QString& hid, const QString& typetekst)
{
    const QString navn = slag + QLatin1Char(' ') + hid;
    // "innkomst", "12" and "Mottak" give "innkomst 12 (Mottak)". An empty typetekst gives just
    // "innkomst 12".
    return typetekst.isEmpty() ? navn : QStringLiteral("%1 (%2)").arg(navn, typetekst);
}
