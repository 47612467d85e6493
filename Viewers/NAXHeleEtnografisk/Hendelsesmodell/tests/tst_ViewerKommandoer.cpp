/*
 * Tests the viewer commands against their hooks and the demo database. VisTilvekstSide is checked
 * by recording the links it opens, with the server base kept in the user registry. GridTabKey and
 * FocusFirstGridColumn are checked on a small form with an edit on each side of a grid.
 * VisEtnokort is checked by recording what it hands to a show callback, and the object-tree dialog
 * by counting the dialogs it runs. Tests that change the registry, the link opener, the dialog
 * hook or node-type names set them back before they end.
 */
#include "Fra_MetaTreeview.h"
#include "NAXE_EtnoCRMTreeview.h"
#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAX_Dialogs.h"
#include "NAX_ExternalLinks.h"
#include "NAX_Registry.h"
#include "NAX_Treeview.h"
#include "NaxException.h"
#include "NaxInstalledServicesTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>
#include <gmock/gmock.h>
#include <tuple>

namespace {

using ::testing::HasSubstr;

// Matches a callable that throws Exception with part anywhere in its message; the lambdas below go
// through EXPECT_THAT.
auto Raises(const std::string& part)
{
    return ::testing::ThrowsMessage<Exception>(HasSubstr(part));
}

// For as long as it lives, every link the code opens goes into opened as a fully encoded string
// instead of to the previous opener, which the destructor puts back.
class RecordedLinks {
public:
    RecordedLinks()
        : m_previous(SetExternalLinkOpener([this](const QUrl& url) { opened << url.toString(QUrl::FullyEncoded); }))
    {
    }
    ~RecordedLinks() { SetExternalLinkOpener(m_previous); }
    QStringList opened;

private:
    TExternalLinkOpener m_previous;
};

// A null base removes the value rather than storing an empty one, so a test can leave the user
// registry as it found it.
void SetTilvekstServer(const QVariant& base)
{
    const QString key = RegistryKeyToSettingsGroup(kTilvekstKey) + QLatin1Char('/') + kTilvekstServerValue;
    if (base.isNull())
        OpenUserRegistry()->remove(key);
    else
        OpenUserRegistry()->setValue(key, base);
}

TEST(VisTilvekstSide, OpensTheCataloguePageOfTheNumberEncoded)
{
    const QString page = QStringLiteral("https://tilvekst.example.no/perl/arkeologi/visetekst.cgi?mnr=");
    // Each number is upper-cased and then percent-encoded into the query, e.g. "C 12&x=1" becomes
    // "C 12&X=1", then space, '&' and '=' become %20, %26 and %3D, so the number cannot add
    // parameters; "æ12" becomes Æ, whose UTF-8 bytes give %C3%86.
    const struct {
        const char* number;
        const char* opened;
    } cases[] = {
        {"qvj1234", "VJ1234"}, // "QVJ" in any case: the first character goes
        {"aQvJ5", "QVJ5"},
        {"c1234", "C1234"}, // otherwise only upper-cased
        {"æ12", "%C3%8612"},
        {"C 12&x=1", "C%2012%26X%3D1"},
        {"C12#anker", "C12%23ANKER"},
    };
    RecordedLinks links;
    SetTilvekstServer(QStringLiteral("https://tilvekst.example.no/"));
    for (const auto& c : cases) {
        // Cleared per case, so each case must open exactly one link.
        links.opened.clear();
        VisTilvekstSide(QString::fromUtf8(c.number));
        EXPECT_EQ(links.opened, QStringList {page + QString::fromUtf8(c.opened)}) << c.number;
    }
    // Removed so later tests start with no server set.
    SetTilvekstServer({});
}

TEST(VisTilvekstSide, WithoutAWebAddressSaysSoAndOpensNothing)
{
    RecordedLinks links;
    // No value, non-web schemes and a blank string all count as no web address.
    for (const QVariant& base : {QVariant(), QVariant(QStringLiteral("ftp://tilvekst.example.no")),
                                 QVariant(QStringLiteral("file:///etc")), QVariant(QStringLiteral("  "))}) {
        SetTilvekstServer(base);
        EXPECT_THAT([] { VisTilvekstSide(QStringLiteral("C1")); }, Raises("tilvekstens nettsider er ikke satt opp"))
            << base.toString().toStdString();
    }
    // Checked once after the loop: none of the four bases opened anything.
    EXPECT_TRUE(links.opened.isEmpty());
    SetTilvekstServer({});
}

// A form with an edit before and after a grid of the given number of columns, of which
// the hidden ones are left out of every move.
struct GridForm {
    // The model has two rows, so a test can put the current cell on row 1 and check that the row
    // is kept.
    explicit GridForm(int columns, QList<int> hidden = {})
        : model(2, columns)
    {
        auto* layout = new QVBoxLayout(&form);
        before = new QLineEdit(&form);
        before->setObjectName("before");
        grid = new QTableView(&form);
        grid->setObjectName("grid");
        grid->setModel(&model);
        after = new QLineEdit(&form);
        after->setObjectName("after");
        // Not a tab stop, and yet the next control.
        after->setFocusPolicy(Qt::ClickFocus);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
        // Columns are hidden after setModel, since the view only knows the model's columns once it
        // has the model.
        for (const int column : hidden)
            grid->setColumnHidden(column, true);
        // Shown so that focus set on its widgets takes effect rather than waiting for the window
        // to appear.
        form.show();
    }
    // Gives the name of the focused widget, "none" when nothing has focus, and "grid:N" with the
    // current column when the grid has it.
    QString Focus() const
    {
        QWidget* focused = form.focusWidget();
        if (focused != grid)
            return focused ? focused->objectName() : QStringLiteral("none");
        return QStringLiteral("grid:%1").arg(grid->currentIndex().column());
    }

    QWidget form;
    QStandardItemModel model;
    QLineEdit* before;
    QTableView* grid;
    QLineEdit* after;
};

TEST(GridTabKey, LeavesAGridOnlyAcrossItsEdgeAndNeverOneOfOneColumn)
{
    const struct {
        int columns;
        QList<int> hidden;
        int start;
        int key;
        Qt::KeyboardModifiers shift;
        const char* focus;
    } cases[] = {
        {1, {}, 0, Qt::Key_Tab, {}, "grid:0"},
        {1, {}, 0, Qt::Key_Backtab, Qt::ShiftModifier, "grid:0"},
        {2, {}, 0, Qt::Key_Tab, {}, "grid:1"},
        {2, {}, 1, Qt::Key_Tab, {}, "after"},
        {2, {}, 1, Qt::Key_Backtab, Qt::ShiftModifier, "grid:0"},
        {2, {}, 0, Qt::Key_Backtab, Qt::ShiftModifier, "before"},
        {2, {}, 0, Qt::Key_Tab, Qt::ShiftModifier, "before"}, // Shift+Tab as Tab with Shift
        {3, {}, 1, Qt::Key_Tab, {}, "grid:2"},
        {3, {}, 1, Qt::Key_Backtab, Qt::ShiftModifier, "grid:0"},
        {3, {}, 2, Qt::Key_Tab, {}, "after"},
        {3, {1}, 0, Qt::Key_Tab, {}, "grid:2"}, // a hidden column is passed over
        {3, {2}, 1, Qt::Key_Tab, {}, "after"}, // and the last visible one is the edge
        {3, {0, 1}, 2, Qt::Key_Tab, {}, "grid:2"}, // one visible column: never left
    };
    // Each case gets a fresh form, with the grid focused on row 1; e.g. 3 columns with column 1
    // hidden, from column 0, Tab lands on column 2.
    for (const auto& c : cases) {
        GridForm f(c.columns, c.hidden);
        f.grid->setFocus();
        f.grid->setCurrentIndex(f.model.index(1, c.start));
        // Copied because GridTabKey takes the key by reference and sets it to 0 when it handles
        // it.
        int key = c.key;
        GridTabKey(f.grid, key, c.shift, &f.form);
        const std::string what
            = QStringLiteral("%1 columns, from %2, key %3").arg(c.columns).arg(c.start).arg(c.key).toStdString();
        EXPECT_EQ(f.Focus(), QString::fromUtf8(c.focus)) << what;
        // Every listed case consumes the key, including those where focus stays put in a
        // one-column grid.
        EXPECT_EQ(key, 0) << what;
        if (f.form.focusWidget() == f.grid) {
            EXPECT_EQ(f.grid->currentIndex().row(), 1) << "the row stays; " << what;
        }
    }

    // Other keys are left alone; the installed handler gives the grid's own Tab the same moves.
    GridForm f(2);
    // Return is not a tab key, so it must come back unchanged.
    int key = Qt::Key_Return;
    GridTabKey(f.grid, key, {}, &f.form);
    EXPECT_EQ(key, Qt::Key_Return);
    // From here on a real key event goes through the installed handler; FocusFirstGridColumn
    // starts it on column 0, so the two Tabs go to column 1 and then to after.
    InstallGridTabKey(f.grid, &f.form);
    FocusFirstGridColumn(f.grid);
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(f.grid, &tab);
    EXPECT_EQ(f.Focus(), "grid:1");
    QCoreApplication::sendEvent(f.grid, &tab);
    EXPECT_EQ(f.Focus(), "after");
}

TEST(GridTabKey, FocusFirstGridColumnTakesTheFirstVisibleColumn)
{
    // In the third tuple column 0 is hidden, so the first visible column is 1.
    for (const auto& [columns, hidden, first] :
         {std::tuple {1, QList<int> {}, 0}, std::tuple {2, QList<int> {}, 0}, std::tuple {3, QList<int> {0}, 1}}) {
        GridForm f(columns, hidden);
        // Focus starts outside the grid, with the current cell on the last column, so the call
        // must both take focus and move the column.
        f.before->setFocus();
        f.grid->setCurrentIndex(f.model.index(1, columns - 1));
        FocusFirstGridColumn(f.grid);
        EXPECT_EQ(f.Focus(), QStringLiteral("grid:%1").arg(first)) << columns;
    }
    // A null grid raises an Exception that names "grid".
    EXPECT_THAT([] { FocusFirstGridColumn(nullptr); }, Raises("grid"));
}

// The cards and the object tree on the demo collection.
class ViewerKommandoerTest : public NaxTest::InstalledTreeViewsTest {
public:
    // The tree views are set up once for the whole suite.
    static void SetUpTestSuite() { SetUpTreeViews({}); }

protected:
    // Each test starts with the global tree-view system pointing at the demo's, since the last
    // test swaps it.
    void SetUp() override { SetNaxTreeViewSystem(demo->GetTreeViewSystem()); }

    // Runs the query as superuser and gives its value as a string, so expectations can be read
    // from the database itself.
    static QString Stored(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }
    static QStringList Captions(const INaxTreeNodePtr& parent)
    {
        QStringList captions;
        for (int i = 0; i < parent->GetChildCount(); ++i)
            captions << parent->GetChild(i)->GetCaption();
        return captions;
    }

};

TEST_F(ViewerKommandoerTest, CataloguCardsAreHandedOnOrTheNumberIsNamed)
{
    TGyldigrevitapakke pakke;
    connection->AssignConnectionTo(&pakke);
    const QString withCards
        = Stored(QStringLiteral("SELECT min(g.museumsnr) FROM nax_etno_gjenstand_o.gjenstand g WHERE "
                                "gyldigrevitapakke.finnetnokortmediafiler(g.museumsnr) IS NOT NULL"));
    ASSERT_FALSE(withCards.isEmpty()) << "the demo has catalogue cards";
    QStringList shown;
    // Records each call and checks that the services it is handed are the test's connection.
    const TShowMediaFileList show = [&](const std::shared_ptr<INaxDBServices>& services, const QString& ids) {
        EXPECT_EQ(services, connection);
        shown << ids;
    };
    VisEtnokort(&pakke, withCards, connection, show);
    ASSERT_EQ(shown.size(), 1);
    // The id list handed on ends with '#', as the package function's own result does.
    EXPECT_TRUE(shown[0].endsWith('#')) << shown[0].toStdString();
    EXPECT_EQ(shown[0], pakke.FINNETNOKORTMEDIAFILER(withCards).toString());

    shown.clear();
    // An unknown number raises this exact message, and the callback is never run.
    EXPECT_THAT(
        [&] { VisEtnokort(&pakke, "X-0", connection, show); },
        ::testing::ThrowsMessage<Exception>(::testing::StrEq("Vi fant ingen bildefiler å vise for musnr: X-0")));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ViewerKommandoerTest, TheObjectTreeIsBuiltOnceReloadedPerObjectAndRebuiltForOtherServices)
{
    int runs = 0;
    // Accepts every dialog at once and counts how many ran.
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        ++runs;
        dialog.accept();
    });
    // Counts the visible rows of the three event tables for an object, a lower bound on the root's
    // children.
    const auto events = [](const QString& id) {
        return Stored(
                   QStringLiteral(
                       "SELECT count(*) FROM (SELECT hid FROM nax_etno_gjenstand_o.gjenstandens_klassifikasjon WHERE "
                       "gjenstandid = %1 AND skjule IS NULL UNION ALL SELECT hid FROM "
                       "nax_etno_gjenstand_o.gjenstandens_maal WHERE gjenstandid = %1 AND skjule IS NULL UNION ALL "
                       "SELECT hid FROM nax_etno_gjenstand_o.gjenstandens_innkomst WHERE gjenstandid = %1 AND skjule "
                       "IS NULL) x")
                       .arg(id))
            .toInt();
    };
    TfrmEtnoCRMTreeview& dialog = EtnoCRMTreeview();
    EXPECT_EQ(dialog.windowTitle(), "frmEtnoCRMTreeview");
    // The tree is built on the first call, over object 2.
    VisObjektTreeview(connection, "2");
    const std::shared_ptr<INaxTreeview> first = dialog.Treeview();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetRootNode()->GetID(), "2");
    const QStringList ofTwo = Captions(first->GetRootNode());
    EXPECT_GE(ofTwo.size(), events("2")) << ofTwo.join(", ").toStdString();
    EXPECT_TRUE(ofTwo.filter("Klassifikasjon").size() == 1) << "the superseded one is hidden";

    // Another object on the same services reuses the tree and only moves its root.
    VisObjektTreeview(connection, "3");
    EXPECT_EQ(dialog.Treeview(), first) << "built once";
    EXPECT_EQ(first->GetRootNode()->GetID(), "3");
    EXPECT_NE(Captions(first->GetRootNode()), ofTwo);

    // Another window's services: the tree is built anew over them.
    auto other = NaxTest::NewCuratorConnection(kService);
    // A different connection makes the dialog build a new tree, which shows the same children for
    // object 2.
    VisObjektTreeview(other, "2");
    EXPECT_NE(dialog.Treeview(), first);
    EXPECT_EQ(Captions(dialog.Treeview()->GetRootNode()), ofTwo);
    // One dialog run per VisObjektTreeview call.
    EXPECT_EQ(runs, 3);

    // A tree-view system without the root type: its own error, and no tree is left behind.
    TfrmEtnoCRMTreeview fresh;
    // Renaming the root node type makes the system built next lack it.
    NaxTest::Connection(database().asSuperuser())
        .execute("UPDATE nax_metadata.tre__nodetype SET navn = 'Etnografisk#Borte' WHERE navn = 'Etnografisk#Objekt'");
    const auto without = Build(-1);
    SetNaxTreeViewSystem(without->GetTreeViewSystem());
    // VisObjekt raises an error naming the missing type and leaves no tree in the fresh dialog.
    EXPECT_THAT([&] { fresh.VisObjekt(connection, "2"); }, Raises("Etnografisk#Objekt"));
    EXPECT_FALSE(fresh.Treeview());
    // The name is put back so that later tests see the demo's node types.
    NaxTest::Connection(database().asSuperuser())
        .execute("UPDATE nax_metadata.tre__nodetype SET navn = 'Etnografisk#Objekt' WHERE navn = 'Etnografisk#Borte'");
    // The failing call ran no dialog.
    EXPECT_EQ(runs, 3);
    SetNaxDialogHook(previous);
}

} // namespace
