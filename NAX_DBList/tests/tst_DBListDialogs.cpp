/*
 * Tests the list open and save dialogs, and the list actions built on them, against data seeded
 * once per suite. Each dialog is first activated with the fixture's session and metadata
 * controller. The save dialog is then filled in and asked through CloseQuery whether OK may close
 * it, and committed rows show what reached the server. ListActionsTest wires a save action to a
 * handler on a plain widget. Because ExecuteTarget shows the dialog modally, the dialog is
 * answered from a zero-delay timer, and the test then checks the handler's record, the action's
 * menu and the explorer tree.
 */
#include "NAX_DBList.h"
#include "NAX_DBListDialogs.h"
#include "NAX_DBPropertyDialogs.h"
#include "NAX_DBSelection.h"
#include "NAX_DBExplorer.h"
#include "NAX_ListActions.h"
#include "NaxDBListTest.h"
#include "NaxException.h"

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gmock/gmock.h>

using namespace NaxTest;

namespace {

// Two directories of the curator's that are each other's parent.
const char* const kCases = R"(
SET search_path = nax_felles;
INSERT INTO lister__katalog (katalog_id, forelder_id, namn, usr, modus) VALUES
  (961, 961, 'Sløyfe A', 'KURATOR', 0), (962, 961, 'Sløyfe B', 'KURATOR', 0);
UPDATE lister__katalog SET forelder_id = 962 WHERE katalog_id = 961;
-- The curator's directory with one of his own inside and one he may only read.
INSERT INTO lister__katalog (katalog_id, forelder_id, namn, usr, modus) VALUES
  (963, 2, 'Flytt fra', 'KURATOR', 0), (964, 963, 'Flytt til', 'KURATOR', 0), (965, 963, 'Bare lesbar', 'NAXADMIN', 3);
)";

// Collects a combo box's item texts in their shown order, so order-sensitive expectations such as
// the position of the separator can be compared whole.
QStringList Texts(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// Reads only top-level captions and sorts them, so comparisons do not depend on the order in which
// the dialog fills its tree; child items are never read.
QStringList Items(const QTreeWidget& view)
{
    QStringList texts;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        texts << view.topLevelItem(i)->text(0);
    texts.sort();
    return texts;
}

class DBListDialogsTest : public NaxTest::DBListTest {
public:
    // Name under which SetUpLists prepares this suite's data; ANewListShowsAtOnceInTheExplorerTree
    // logs on with it again to get a second session.
    static inline const QString kService = QStringLiteral("nax_dblistdialogs_test");
    // Runs once before the suite's first test, adding the rows of kCases (directories 961 to 965)
    // to the data set up for the service.
    static void SetUpTestSuite() { SetUpLists(kService, QString::fromUtf8(kCases)); }

protected:
    // Any dialog type must get both the session and the controller before it reports itself
    // active; until then Execute throws, as the first test checks. A failed ASSERT here only
    // returns from this helper, since gtest's fatal assertions return from the current function.
    template <class Dialog>
    void Activate(Dialog& dialog)
    {
        dialog.SetSession(session);
        dialog.SetMetaController(metaController);
        ASSERT_TRUE(dialog.GetActive());
    }
    // What closing the save dialog with OK in the directory under the name does.
    bool CloseSave(TNaxDBListSaveDialog& dialog, int dirId, const QString& name, const QString& type = {})
    {
        // An empty type leaves the box as it stands, so a call without a type keeps whatever type
        // the previous call chose.
        if (!type.isEmpty())
            dialog.ListTypeBox().setCurrentIndex(dialog.ListTypeBox().findText(type));
        // The directory is set before the name, so the name is judged against the lists of that
        // directory.
        dialog.SetDirId(dirId);
        dialog.NameEdit().setText(name);
        // CloseQuery with Accepted answers whether OK may close the dialog; a refusal is reported
        // through a message, which a MessageRecorder in the test captures.
        return dialog.CloseQuery(QDialog::Accepted);
    }
    static QString ListCount(const QString& name)
    {
        // Goes through Committed, so a count of "0" means no such row is visible outside the test
        // session's open work.
        return Committed(QStringLiteral("SELECT count(*) FROM nax_felles.lister__liste WHERE namn = '%1'").arg(name));
    }
};

TEST_F(DBListDialogsTest, TheOpenDialogWalksThePathAndOffersTheKnownTypes)
{
    TNaxDBListOpenDialog dialog;
    // Before SetSession and SetMetaController the dialog is inactive, and Execute throws instead
    // of showing anything.
    EXPECT_THAT([&] { dialog.Execute(); }, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Dialogen er ikke aktiv")));
    Activate(dialog);
    // Only the first five entries are compared: two general entries, a separator, then the first
    // known types; the entries after them follow the metadata.
    EXPECT_EQ(Texts(dialog.ListTypeBox()).mid(0, 5),
              (QStringList{"Alle lister", "Kjente listetyper", "-----------", "Multiliste", "Bibliografi"}));
    // Setting a directory fills the path box from the root down to it, selects the last entry and
    // lists that directory's contents.
    dialog.SetDirId(24);
    EXPECT_EQ(Texts(dialog.PathBox()), (QStringList{"Lister", "Sigrid Bakken", "Utstillingen 2026"}));
    EXPECT_EQ(dialog.PathBox().currentText(), QStringLiteral("Utstillingen 2026"));
    EXPECT_EQ(Items(dialog.ListView()), (QStringList{"Masker og trommer", "Til utstillingskatalogen"}));
    // The type filter takes effect on Refresh; after it, only the list of that type remains in
    // view.
    dialog.ListTypeBox().setCurrentIndex(dialog.ListTypeBox().findText("Multiliste"));
    dialog.Refresh();
    EXPECT_EQ(Items(dialog.ListView()), QStringList{"Til utstillingskatalogen"});
    // "Lister" shows the top directories, the top itself (its own parent) not among them.
    dialog.SetDirId(0);
    EXPECT_EQ(Texts(dialog.PathBox()), QStringList{"Lister"});
    EXPECT_EQ(Items(dialog.ListView()), (QStringList{"Felles", "Sigrid Bakken"}));
    // A directory that is its own ancestor ends the walk.
    dialog.SetDirId(961);
    // kCases makes 962 the parent of 961 and 961 the parent of 962; the walk stops at the first
    // repeat, giving root, 962, 961 rather than looping forever.
    EXPECT_EQ(Texts(dialog.PathBox()), (QStringList{"Lister", "Sløyfe B", "Sløyfe A"}));

    // Closing: a chosen list by its name, another list by the typed name, or "Ukjent liste".
    MessageRecorder messages;
    // Index 0 is the entry for all lists, so no type filter hides any list of directory 24 during
    // the closing checks.
    dialog.ListTypeBox().setCurrentIndex(0);
    dialog.SetDirId(24);
    // With neither a selected item nor a typed name, OK is refused; the check at the end expects
    // exactly one message in all, so this refusal shows none.
    EXPECT_FALSE(dialog.CloseQuery(QDialog::Accepted));
    dialog.ListView().setCurrentItem(dialog.FindListItem("Masker og trommer"));
    EXPECT_TRUE(dialog.CloseQuery(QDialog::Accepted));
    // A typed name that matches a list of the current directory closes too, and GetList then
    // returns that list, id 21.
    dialog.NameEdit().setText("Til utstillingskatalogen");
    EXPECT_TRUE(dialog.CloseQuery(QDialog::Accepted));
    EXPECT_EQ(dialog.GetList()->GetListId(), 21);
    // A name that no list of the directory carries is refused, with the one recorded message.
    dialog.NameEdit().setText("Finnes ikke");
    EXPECT_FALSE(dialog.CloseQuery(QDialog::Accepted));
    EXPECT_EQ(messages.texts, QStringList{"Ukjent liste"});
}

// A list dropped on a directory of the dialog moves there; "Egenskaper" of its popup menu
// shows its properties and writes what was changed.
TEST_F(DBListDialogsTest, AListMovesByADropOnADirectoryAndItsPopupMenuShowsItsProperties)
{
    // CreateNew stores the list in directory 963 for table 1; directoryOf reads the committed row,
    // so it follows what each later step actually wrote.
    auto made = std::make_shared<TNaxDBList>(session, metaController);
    made->CreateNew(963, 1);
    made->SetName(QStringLiteral("Flyttes"));
    const auto directoryOf = [&] {
        return Committed(QStringLiteral("SELECT katalog_id FROM nax_felles.lister__liste WHERE liste_id = %1").arg(made->GetListId()));
    };
    TNaxDBListOpenDialog dialog;
    Activate(dialog);
    // The window is sized and shown so that items have real rectangles; the drop helper aims at
    // the centre of one.
    dialog.Window().resize(400, 350);
    dialog.Window().show();
    dialog.SetDirId(963);
    QTreeWidget& view = dialog.ListView();
    ASSERT_EQ(Items(view), (QStringList{"Bare lesbar", "Flytt til", "Flyttes"}));
    // findItems searches top-level items only; value(0) gives null when no caption matches
    // exactly.
    const auto item = [&](const QString& text) { return view.findItems(text, Qt::MatchExactly).value(0); };

    // While updates are deferred, the node is only kept.
    made->SetDeferUpdates(true);
    made->SetDirectory(item("Flytt til"));
    made->SetDeferUpdates(false);
    EXPECT_EQ(made->GetDirectoryNode(), item("Flytt til"));
    EXPECT_EQ(made->GetDirectoryId(), 964);
    EXPECT_EQ(directoryOf(), QStringLiteral("963"));

    // Dropped where the user may not write, it stays and the refusal is shown.
    MessageRecorder messages;
    // Simulates a drag inside the view: it makes the dragged item current, takes the model's mime
    // data for it, then sends an enter and a drop event at the centre of the target item. The
    // result is whether the view accepted the drop.
    const auto drop = [&](const QString& list, const QString& on) {
        view.setCurrentItem(item(list));
        const QPoint at = view.visualItemRect(item(on)).center();
        // No QDrag takes over the mime data here, so the unique_ptr owns and frees it.
        std::unique_ptr<QMimeData> data(view.model()->mimeData({view.currentIndex()}));
        QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        // The enter event goes first, as in a real drag, so the view sees the drag arrive before
        // the drop.
        QApplication::sendEvent(view.viewport(), &enter);
        QDropEvent dropped(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropped);
        return dropped.isAccepted();
    };
    // A list dropped on a directory the curator may only read keeps its place, and the message
    // names that directory.
    drop("Flyttes", "Bare lesbar");
    EXPECT_THAT(messages.texts.join(QString()).toStdString(), ::testing::HasSubstr("Bare lesbar"));
    EXPECT_EQ(directoryOf(), QStringLiteral("963"));
    EXPECT_EQ(Items(view), (QStringList{"Bare lesbar", "Flytt til", "Flyttes"}));
    EXPECT_FALSE(drop("Flytt til", "Bare lesbar")) << "a directory is not moved";
    EXPECT_FALSE(drop("Flyttes", "Flyttes")) << "a list is no place for a list";

    // On the curator's own directory the drop is accepted, the committed row moves to 964, and the
    // list leaves the view of 963.
    EXPECT_TRUE(drop("Flyttes", "Flytt til"));
    EXPECT_EQ(directoryOf(), QStringLiteral("964"));
    EXPECT_EQ(Items(view), (QStringList{"Bare lesbar", "Flytt til"}));

    // Its properties, where it went.
    dialog.SetDirId(964);
    view.setCurrentItem(item("Flyttes"));
    // The properties action is enabled for a selected list and is among the view's own actions,
    // where a context menu built from widget actions finds it.
    ASSERT_TRUE(dialog.PropertiesAction().isEnabled());
    EXPECT_TRUE(view.actions().contains(&dialog.PropertiesAction()));
    TNaxDBPropertiesDialog* shown = nullptr;
    // The properties dialog runs modally, so this zero-delay timer fires inside its event loop. It
    // checks what the dialog shows, then accepts it with a changed name and comment. If the active
    // modal widget is no properties dialog, shown stays null and the assert after the trigger
    // fails.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<TNaxDBPropertiesDialog*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Egenskaper"));
        EXPECT_EQ(shown->NameEdit().text(), QStringLiteral("Flyttes"));
        EXPECT_TRUE(shown->NameEdit().isEnabled());
        EXPECT_EQ(shown->InfoEdit()->text(), QStringLiteral("1"));
        // Fields the curator may not change here are disabled, while the name, the group and the
        // mode stay editable.
        EXPECT_FALSE(shown->InfoEdit()->isEnabled());
        EXPECT_FALSE(shown->OwnerBox().isEnabled());
        EXPECT_EQ(shown->OwnerBox().currentData().toString(), QStringLiteral("KURATOR"));
        EXPECT_TRUE(shown->GroupBox().isEnabled()) << "the owner's";
        EXPECT_TRUE(shown->ModeBox().isEnabled());
        const auto kinds = shown->ListKindGroup()->findChildren<QRadioButton*>();
        ASSERT_EQ(kinds.size(), 3);
        EXPECT_TRUE(kinds[0]->isChecked()) << "a pick list";
        EXPECT_EQ(shown->QueryEdit()->toPlainText(), QString());
        shown->NameEdit().setText(QStringLiteral("Flyttet"));
        shown->CommentEdit()->setPlainText(QStringLiteral("Flyttet ved slipp"));
        shown->accept();
    });
    dialog.PropertiesAction().trigger();
    ASSERT_TRUE(shown);
    // Accepting wrote both changes to the server, and the view item and the dialog's own name
    // field show the new name without a reload.
    EXPECT_EQ(Committed(QStringLiteral("SELECT namn || '/' || kommentar FROM nax_felles.lister__liste WHERE liste_id = %1")
                            .arg(made->GetListId())),
              QStringLiteral("Flyttet/Flyttet ved slipp"));
    EXPECT_EQ(view.currentItem()->text(0), QStringLiteral("Flyttet"));
    EXPECT_EQ(dialog.NameEdit().text(), QStringLiteral("Flyttet"));
    dialog.SetDirId(963);
    view.setCurrentItem(item("Flytt til"));
    // With a directory selected, the properties action is disabled.
    EXPECT_FALSE(dialog.PropertiesAction().isEnabled()) << "a directory has none here";
    dialog.Window().hide();
}

TEST_F(DBListDialogsTest, TheSaveDialogSavesIntoAWritableListOrMakesANewOne)
{
    TNaxDBListSaveDialog dialog;
    // The multi-list allowance and the table id are set before activation, so the type box is
    // built with them and the type of table 1 is preselected.
    dialog.SetMultiListAllowed(true);
    dialog.SetTableId(1);
    Activate(dialog);
    EXPECT_EQ(Texts(dialog.ListTypeBox()), (QStringList{"Alle lister", "-----------", "Multiliste", "Gjenstand"}));
    EXPECT_EQ(dialog.ListTypeBox().currentText(), QStringLiteral("Gjenstand"));
    // Changing the allowance after activation rebuilds the box without the multi-list entry.
    dialog.SetMultiListAllowed(false);
    EXPECT_EQ(Texts(dialog.ListTypeBox()), (QStringList{"Alle lister", "-----------", "Gjenstand"}));

    MessageRecorder messages;
    // Each case sets whether appending is allowed, and expects whether OK closes and the exact
    // joined message text; an empty text means that no message was shown.
    const struct {
        int dirId;
        QString name;
        bool append;
        bool closes;
        QString message;
    } cases[] = {
        {4, "Utvalgte masker", true, false, "Du har ikke skriverettigheter på lista"},
        {24, "Masker og trommer", false, false, "Du kan ikke legge objekter til denne lista"},
        {24, "", true, false, ""},
        {24, "Masker og trommer", true, true, ""},
    };
    // In order: a read-only list in directory 4 is refused for rights; an existing list with
    // appending off is refused; an empty name is refused silently; the existing list with
    // appending on closes.
    for (const auto& c : cases) {
        // Clearing for each case keeps every case's messages to itself.
        messages.texts.clear();
        dialog.SetAppendAllowed(c.append);
        EXPECT_EQ(CloseSave(dialog, c.dirId, c.name), c.closes) << c.name.toStdString();
        EXPECT_EQ(messages.texts.join(""), c.message) << c.name.toStdString();
    }
    // The last case closed on the existing list, so GetList holds it, id 1.
    ASSERT_TRUE(dialog.GetList());
    EXPECT_EQ(dialog.GetList()->GetListId(), 1);

    // A new name needs a type, and makes a list of it in the shown directory, uncommitted.
    messages.texts.clear();
    // An unknown name means a new list, which needs a concrete type: the entry for all lists is
    // refused with a prompt to choose one.
    EXPECT_FALSE(CloseSave(dialog, 24, "Nye masker", "Alle lister"));
    EXPECT_EQ(messages.texts, QStringList{"Velg listetype"});
    // With a type chosen, the dialog makes the list in directory 24 for that type's table but
    // leaves it uncommitted, so the committed count stays "0".
    EXPECT_TRUE(CloseSave(dialog, 24, "Nye masker", "Gjenstand"));
    ASSERT_TRUE(dialog.GetList());
    EXPECT_EQ(dialog.GetList()->GetName(), QStringLiteral("Nye masker"));
    EXPECT_EQ(dialog.GetList()->GetTableId(), 1);
    EXPECT_TRUE(dialog.HasNewList());
    EXPECT_EQ(ListCount("Nye masker"), "0");
    // The caller failed: nothing of the new list stays.
    dialog.RollbackNewList();
    session->Commit();
    EXPECT_EQ(ListCount("Nye masker"), "0");
}

// --- List actions ---

// A save action on a control whose handler stores the chosen list's name, or fails.
class ListActionsTest : public DBListDialogsTest {
protected:
    // The handler claims every action for target. Its execute step reads the chosen list from the
    // action and either throws or adds object "1" of table 1 and records the list's name, acting
    // as the caller that saves into the list.
    ListActionsTest()
    {
        handler.SetComponent(&target);
        handler.SetOnHandlesAction([](TNaxAction*, QObject*, bool& handles) { handles = true; });
        handler.SetOnExecute([this](TNaxAction* executed, QObject*) {
            const auto list = static_cast<TNaxListAction*>(executed)->GetList();
            // Throwing before AddObjects tests how the action cleans up a list the dialog has just
            // made.
            if (HandlerFails)
                throw Exception(QStringLiteral("Lagring feilet"));
            QStringList added;
            list->AddObjects(1, {"1"}, added);
            saved << list->GetName();
        });
        action.SetSession(session);
        action.SetMetaController(metaController);
        action.SetTableId(1);
        // The action puts one reopen entry per saved list into this menu.
        action.SetListMenu(&menu);
    }
    // Runs the action; the dialog, once up, is closed as given.
    void Save(int dirId, const QString& name, bool ok = true, const QString& type = QStringLiteral("Gjenstand"))
    {
        // ExecuteTarget shows the dialog modally, so the answer is queued on the application's
        // event loop and runs once the dialog's own loop starts. The values are captured by copy
        // because the lambda runs after Save's arguments are gone.
        QTimer::singleShot(0, qApp, [=, this] {
            TNaxDBListSaveDialog& dialog = *action.GetDialog();
            dialog.ListTypeBox().setCurrentIndex(dialog.ListTypeBox().findText(type));
            dialog.SetDirId(dirId);
            dialog.NameEdit().setText(name);
            ok ? dialog.Window().accept() : dialog.Window().reject();
        });
        action.ExecuteTarget(&target);
    }
    // Entry texts from top to bottom, the order in which the tests check recency.
    QStringList MenuEntries() const
    {
        QStringList entries;
        for (QAction* entry : menu.actions())
            entries << entry->text();
        return entries;
    }

    // A refusal's message would wait for an answer.
    MessageRecorder messages;
    bool HandlerFails = false;
    QStringList saved;
    // Members are destroyed in reverse order, so the action goes before the handler, the menu and
    // the widget it was given.
    QWidget target;
    QMenu menu;
    TNaxActionHandler handler;
    TNaxListActionSaveInPickList action;
};

TEST_F(ListActionsTest, EverySavedListHasOneEntryAtTheTopOfTheMenu)
{
    // Three saves into two lists of directory 24; the second chooses the type for all lists
    // because the list already exists and spans several tables.
    Save(24, "Masker og trommer");
    Save(24, "Til utstillingskatalogen", true, "Alle lister");
    Save(24, "Masker og trommer");
    EXPECT_EQ(saved, (QStringList{"Masker og trommer", "Til utstillingskatalogen", "Masker og trommer"}));
    // The list saved twice has one entry, at the top, with the other below it.
    EXPECT_EQ(MenuEntries(), (QStringList{"Masker og trommer", "Til utstillingskatalogen"}));
    // A rejected dialog runs no handler and leaves the menu unchanged.
    Save(24, "Masker og trommer", false);
    EXPECT_EQ(saved.size(), 3);
    EXPECT_EQ(MenuEntries(), (QStringList{"Masker og trommer", "Til utstillingskatalogen"}));

    // Reopening moves the entry up; a list of several tables needs the list window.
    auto* reopen = dynamic_cast<TNaxListActionReOpenList*>(menu.actions().at(1));
    ASSERT_TRUE(reopen);
    QStringList opened;
    // The registered list window records the list it is given; the mixed list spans several
    // tables, so reopening it goes through this callback.
    NaxRegisterListWindow([&](TNAX_MetaController*, TOracleSession*, std::shared_ptr<INaxDBList> list) { opened << list->GetName(); });
    EXPECT_TRUE(reopen->Execute());
    EXPECT_EQ(opened, QStringList{"Til utstillingskatalogen"});
    EXPECT_EQ(menu.actions().first(), reopen);
    NaxRegisterListWindow(nullptr);
    // With no list window registered, reopening such a list throws.
    EXPECT_THROW(reopen->Execute(), Exception);
}

TEST_F(ListActionsTest, AFailedSaveLeavesNeitherTheNewListNorTheMenu)
{
    HandlerFails = true;
    // The handler's exception reaches the caller, the menu stays empty and the new list is not
    // committed.
    EXPECT_THROW(Save(24, "Ny liste som feiler"), Exception);
    EXPECT_TRUE(MenuEntries().isEmpty());
    EXPECT_EQ(ListCount("Ny liste som feiler"), "0");
    HandlerFails = false;
    Save(24, "Ny liste som lykkes");
    EXPECT_EQ(ListCount("Ny liste som lykkes"), "1");
    EXPECT_EQ(MenuEntries(), QStringList{"Ny liste som lykkes"});

    // A control without a handler gets no dialog.
    QWidget other;
    // Rejects the dialog should it appear, so that a modal loop cannot stall the test; the checks
    // after processEvents confirm that nothing is open and nothing was saved.
    QTimer::singleShot(0, qApp, [this] {
        if (action.GetDialog()->Window().isVisible())
            action.GetDialog()->Window().reject();
    });
    // No handler claims this widget, so no dialog is expected.
    action.ExecuteTarget(&other);
    QCoreApplication::processEvents();
    EXPECT_FALSE(action.GetDialog()->Window().isVisible());
    EXPECT_EQ(MenuEntries(), QStringList{"Ny liste som lykkes"});
}

// A list the dialog makes shows at once in the explorer tree of the program's list session,
// where that tree loaded its directory: once, and only when the save went through.
TEST_F(ListActionsTest, ANewListShowsAtOnceInTheExplorerTree)
{
    // The root gets its own session, logged on as the curator; subdirectory 1 is the root of the
    // selections, which holds the list directories.
    TNaxOwnedContentObject<TNaxDBRootDirectoryObject> root(new TNaxDBRootDirectoryObject());
    root->SetMetaController(metaController);
    root->SetSession(LogOnAs(kService, kCurator));
    // Subdirectories must exist before GetSubDirectory can return them.
    root->EnsureSubDirectories();
    auto* selections = dynamic_cast<TNaxDBSelectionRootDirectoryObject*>(root->GetSubDirectory(1));
    ASSERT_TRUE(selections);
    TNaxDBSelectionDirectoryObject* directory = selections->FindDirectoryById(24);
    ASSERT_TRUE(directory);
    // Counts the contents by caption, so a duplicated entry would count 2.
    const auto shown = [directory](const QString& name) {
        int count = 0;
        for (int index = 0; index < directory->GetContentCount(); ++index)
            count += directory->GetContent(index)->GetCaption() == name ? 1 : 0;
        return count;
    };
    // The contents are loaded before any save, so the new list has to be added to a directory that
    // is already loaded.
    ASSERT_EQ(shown(QStringLiteral("Masker og trommer")), 1) << "the directory's contents are loaded";

    Save(24, "Vist med en gang");
    EXPECT_EQ(shown(QStringLiteral("Vist med en gang")), 1);
    // The second save finds the existing list instead of making one, so the count stays 1.
    Save(24, "Vist med en gang");
    EXPECT_EQ(shown(QStringLiteral("Vist med en gang")), 1) << "saved into again, not made again";
    HandlerFails = true;
    // A failed save adds nothing to the loaded directory.
    EXPECT_THROW(Save(24, "Aldri vist"), Exception);
    EXPECT_EQ(shown(QStringLiteral("Aldri vist")), 0);
}

TEST(ListAction, ADialogBackedAccessorWithoutDialogAsserts)
{
    // A bare list action has no dialog, so an accessor that reads through the dialog throws.
    TNaxListAction bare;
    EXPECT_THAT([&] { bare.GetSession(); }, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Dialog is nil in ListAction")));
    TNaxListActionSaveInSearchList unset;
    QWidget target;
    TNaxActionHandler handler;
    handler.SetComponent(&target);
    handler.SetOnHandlesAction([](TNaxAction*, QObject*, bool& handles) { handles = true; });
    handler.SetOnExecute([](TNaxAction*, QObject*) {});
    // The handler claims the widget, yet without a session ExecuteTarget throws.
    EXPECT_THAT([&] { unset.ExecuteTarget(&target); },
                ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Session is unassigned for ListAction")));
}

} // namespace
