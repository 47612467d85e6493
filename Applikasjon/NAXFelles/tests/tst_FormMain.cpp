/*
 * Tests the main window built over a started main module, each run against the installed service.
 * The fixture's start() drops any earlier window and module, builds the module from a command line
 * that logs on as the given user, initialises it, and shows a new window over it. A second start
 * in one test therefore gives a fresh session that reads what the first one wrote to the register
 * or database. The helpers read the out bar's groups, the navigator's shortcuts and the recent
 * directory, and they drive directory operations through OnObjectOperation. QuestionAnswer and
 * RefusingChild stand in for a user who answers questions or refuses to close a window.
 */
#include "F_ObjektRedigering.h"
#include "NAXF_DMain.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAXF_FMain.h"
#include "NAX_ExplorerDialogs.h"
#include "NAX_DBSelection.h"
#include "NAX_DBServices.h"
#include "NAX_Dialogs.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerOutBar.h"
#include "NAX_ExplorerWindow.h"
#include "NAX_MetaController.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NaxCuratorModelTest.h"
#include "NaxMessageRecorder.h"
#include "NaxStatusLine.h"
#include "Nax_Actions.h"
#include "NAXF_UViewerDefinitions.h"
#include "Nax_DBregister.h"
#include "OracleError.h"
#include "OracleSession.h"
#include "llTaskBar.h"

#include <QApplication>
#include <QScopeGuard>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gmock/gmock.h>

namespace {

// Service name given to SetUpInstalledServices and put into every logon string as "user/@service".
const QString kService = QStringLiteral("nax_form_main_test");

// Answers the framework's questions with one button, by index, or with Esc.
class QuestionAnswer {
public:
    // The hook is installed in the member initialiser, so m_previous holds the hook it replaced.
    // The lambda captures this, so the answerer must outlive every dialog shown while it is
    // installed. A negative index rejects the dialog as Esc would. Any other index clicks the push
    // button named "Button<n>", which the dialog must hold.
    explicit QuestionAnswer(int button)
        : m_previous(SetNaxDialogHook([this, button](QDialog& dialog) {
            // Every title is recorded before the answer, so a test can check which questions came
            // up and in what order.
            titles << dialog.windowTitle();
            if (button < 0)
                dialog.reject();
            else
                dialog.findChild<QPushButton*>(QStringLiteral("Button%1").arg(button))->click();
        }))
    {
    }
    // Putting the replaced hook back lets answerers in nested or successive scopes follow one
    // another, as the reload test does with its two blocks.
    ~QuestionAnswer() { SetNaxDialogHook(m_previous); }
    QStringList titles;

private:
    TNaxDialogHook m_previous;
};

// A child window with unsaved changes whose user answers "Avbryt".
class RefusingChild final : public QLabel {
protected:
    // Ignoring the close event keeps the child open, so any close-all of the MDI area, and the
    // main window's own close, fails while it is there.
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

class FormMainTest : public NaxTest::InstalledServicesSuite {
public:
    // Runs once for the suite. It installs the services with no extra SQL and registers the search
    // window, which the Open operations need to create search windows.
    static void SetUpTestSuite()
    {
        SetUpInstalledServices(kService, QString());
        NaxRegisterSearchWindow();
    }

protected:
    // Each test points user-scope settings at its own temporary directory, so saved settings never
    // carry over from one test to the next.
    void SetUp() override { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path()); }
    void TearDown() override
    {
        // The window is destroyed before the module because it was built over a reference to the
        // module.
        window.reset();
        module.reset();
    }

    // The module started as the user, and the main window over it.
    void start(const QString& user, const QStringList& switches = {})
    {
        // Same order as TearDown: the old window goes first, then the module it refers to.
        window.reset();
        module.reset();
        // The list mirrors a command line: program name, "-u", "user/@service", then any extra
        // switches from the test.
        module = std::make_unique<TNAXFdmMain>(
            QStringList{QStringLiteral("NAX"), QStringLiteral("-u"), user + QStringLiteral("/@") + kService} + switches,
            std::make_unique<TNaxModuleVersionControl>());
        // An ASSERT in a void helper returns from start only, and the calling test carries on past
        // it.
        ASSERT_TRUE(module->Initialize(-1));
        window = std::make_unique<TFormMain>(*module, user);
        window->show();
    }
    QStringList groupCaptions() const
    {
        QStringList captions;
        // Captions are collected in bar order, so index 0 is the first group shown.
        for (int index = 0; index < window->NaxDirectoryDCOutBar->GetGroupCount(); ++index)
            captions << window->NaxDirectoryDCOutBar->GetGroupCaption(index);
        return captions;
    }
    // The shortcut of the standard navigator that the user's navigator holds.
    TNaxDBSelectionObject* navigatorShortcut(const QString& name) const
    {
        // Returns the first content whose caption matches. It gives nullptr when nothing matches
        // or when the match is not a TNaxDBSelectionObject.
        TNaxDBSelectionDirectoryObject* navigator = window->NavigatorDirectory;
        for (int index = 0; index < navigator->GetContentCount(); ++index)
            if (navigator->GetContent(index)->GetCaption() == name)
                return dynamic_cast<TNaxDBSelectionObject*>(navigator->GetContent(index));
        return nullptr;
    }
    bool operate(TNaxDirectoryContentObject* object, const QString& operationName)
    {
        // The operation is built from its name alone with an empty second argument, and it is sent
        // with no sender.
        TNaxDirectoryOperation operation(operationName, QString());
        bool handled = false;
        // handled comes back true only when the window took the operation on.
        window->OnObjectOperation(nullptr, object, operation, handled);
        // Posted events are processed here so that sub windows and menu changes caused by the
        // operation exist before the caller checks them.
        QApplication::processEvents();
        return handled;
    }
    QStringList recentCaptions() const
    {
        QStringList captions;
        for (int index = 0; index < window->RecentDirectory->GetContentCount(); ++index)
            captions << window->RecentDirectory->GetContent(index)->GetCaption();
        return captions;
    }

    // Collects the texts the framework shows. Many tests expect it to stay empty and print its
    // contents when it does not.
    NaxTest::MessageRecorder messages;
    std::unique_ptr<TNAXFdmMain> module;
    std::unique_ptr<TFormMain> window;

private:
    // Lives as long as the fixture, which keeps the settings path valid for the whole test.
    QTemporaryDir m_settings;
};

// Only visible top-level actions count, so hidden menus such as the developer and administration
// menus drop out. Titles keep their "&" mnemonics.
QStringList MenuTitles(QMenuBar& bar)
{
    QStringList titles;
    for (QAction* action : bar.actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}

TEST_F(FormMainTest, TheCuratorHasNoAdministrationYetTheDeveloperKeysWork)
{
    // The curator sees five menus, with neither administration nor developer shown.
    start(NaxTest::kCurator);
    EXPECT_EQ(MenuTitles(*window->menuBar()),
              (QStringList{"&Arkiv", "&Rediger", "V&is", "&Vindu", "&Hjelp"}));
    // The developer actions are still added to the window and stay enabled, which is why their
    // shortcut works without the menu shown.
    for (QAction* action : {window->ActionReloadViewers, window->ActionResetMessages, window->ActionViewStopWatch,
                            window->ActionDisplayDeveloperAid}) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_TRUE(window->actions().contains(action));
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(window->ActionDisplayDeveloperAid->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    // Triggering the developer aid makes the developer menu visible in this window only.
    window->ActionDisplayDeveloperAid->trigger();
    EXPECT_TRUE(window->MIDeveloper->menuAction()->isVisible());
    // What comes with later screens, and help without a help file, cannot be chosen.
    EXPECT_TRUE(window->ActionOpen->isEnabled());
    // The static_cast gives the initializer list one element type, since ActionSave has a type
    // derived from QAction.
    for (QAction* action : {static_cast<QAction*>(window->ActionSave), window->ActionHelpContents,
                            window->ActionAdminUsers})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    EXPECT_EQ(window->ActionOpen->toolTip(), QStringLiteral("Åpne"));
    EXPECT_EQ(window->ActionOpen->statusTip(), QStringLiteral("Åpne liste eller søkeskjema"));
    // Status panel 2 shows the logged-on user.
    EXPECT_EQ(window->StatusPanels[2]->text(), NaxTest::kCurator);

    // The second start builds a new window, so the developer menu shown in the first window does
    // not carry over to it.
    start(NaxTest::kAdministrator);
    EXPECT_TRUE(window->MIAdministration->menuAction()->isVisible());
    EXPECT_FALSE(window->MIDeveloper->menuAction()->isVisible());
}

TEST_F(FormMainTest, TheNavigatorShowsTheUsersDirectoriesRecentObjectsAndTools)
{
    start(NaxTest::kCurator);
    // With no registered directories, these three groups are all there is.
    EXPECT_EQ(groupCaptions(), (QStringList{"Navigator", "Sist brukt", "Verktøy"}));
    ASSERT_TRUE(window->SelectionRoot && window->UserRootDirectory);
    // Group 1 is the recent directory because nothing has been dropped between Navigator and it.
    EXPECT_EQ(window->GroupDirectory(1), window->RecentDirectory);
    // Group 0 hides its subdirectories.
    EXPECT_TRUE(window->NaxDirectoryDCOutBar->GetGroupView(0).GetHideDirectories());
}

// The navigator opens wide enough that no caption of its open group is cut, the scroll bar of
// a long group beside them: the view paints an item in its width less the spacing.
// The window opens whole within the screen's free area, its status bar included, with room
// for a window manager's title bar.
TEST_F(FormMainTest, TheWindowOpensWithinTheScreen)
{
    start(NaxTest::kCurator);
    // Geometry is only meaningful once the window has been exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect room = window->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(window->frameGeometry())) << room.height() << " " << window->frameGeometry().bottom();
    // The 40 pixels leave room for a window manager's title bar above the client height.
    EXPECT_LE(window->height() + 40, room.height());
    // The bottom-right corner of the status bar, mapped to screen coordinates, must also lie
    // inside the free area.
    EXPECT_TRUE(room.contains(window->statusBar()->mapToGlobal(window->statusBar()->rect().bottomRight())));
}

// Where an export or a print to a file went is named on the main window's status line, not on
// another window's that was there before it, and only for a while.
TEST_F(FormMainTest, AWrittenFileIsNamedInPassingOnTheMainWindowsStatusLine)
{
    // A second main window with its own status bar is shown first, so the message must find this
    // module's window and not simply the first or the active one.
    QMainWindow other;
    other.statusBar()->show();
    other.show();
    start(NaxTest::kCurator);
    const QString path = QDir::temp().filePath(QStringLiteral("Rapport.pdf"));
    NaxTellFileWritten(path);
    EXPECT_EQ(window->statusBar()->currentMessage(), QStringLiteral("Lagret i filen ") + path);
    EXPECT_EQ(other.statusBar()->currentMessage(), QString());
    // The message must clear within the passing-message time, with 4000 ms of margin for slow
    // event loops.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->statusBar()->currentMessage().isEmpty(); },
                                kNaxPassingMessageTime + 4000));
}

TEST_F(FormMainTest, TheNavigatorShowsItsCaptionsWhole)
{
    start(NaxTest::kCurator);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A height of 400 makes the first group's list overflow, so its vertical scroll bar appears
    // and narrows the viewport the captions must fit into.
    window->resize(window->width(), 400);
    const auto& view = dynamic_cast<const QListView&>(window->NaxDirectoryDCOutBar->GetGroupView(0).GetItemView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.verticalScrollBar()->isVisible(); }));
    // Spacing lies on both sides of an item: a 200-pixel viewport with spacing 4 leaves 192 pixels
    // for each caption.
    const int room = view.viewport()->width() - 2 * view.spacing();
    ASSERT_GT(view.model()->rowCount(view.rootIndex()), 0);
    for (int row = 0; row < view.model()->rowCount(view.rootIndex()); ++row) {
        const QModelIndex item = view.model()->index(row, 0, view.rootIndex());
        EXPECT_LE(view.sizeHintForIndex(item).width(), room) << qPrintable(item.data().toString());
    }
}

TEST_F(FormMainTest, TheRegisterKeepsTheWindowStateForTheNextSession)
{
    start(NaxTest::kCurator);
    // Never closed before: bars and navigator shown, not maximised.
    EXPECT_FALSE(module->GetDBRegister()->egenskapExist(kRegisterViewNavigator));
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_TRUE(window->ToolBarButtons->isVisible());
    EXPECT_TRUE(window->NavigatorDock->isVisible());
    EXPECT_FALSE(window->isMaximized());

    // Hiding the navigator and the status bar and then closing writes both states to the register.
    window->ActionViewNavigator->trigger();
    window->ActionViewStatusBar->trigger();
    EXPECT_TRUE(window->close());
    // Saving at close must raise no message.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

    start(NaxTest::kCurator);
    EXPECT_FALSE(window->NavigatorDock->isVisible());
    EXPECT_FALSE(window->ActionViewNavigator->isChecked());
    EXPECT_FALSE(window->statusBar()->isVisible());
    EXPECT_TRUE(window->ToolBarButtons->isVisible());
    // With no dropped directories, an empty list of directories is stored.
    EXPECT_EQ(module->GetDBRegister()->ReadAsString(kRegisterNavigatorDirectories), QString());
    // Both views are switched back on before closing, so the register again holds them shown.
    window->ActionViewNavigator->trigger();
    window->ActionViewStatusBar->trigger();
    EXPECT_TRUE(window->close());
}

// The start-up reads the viewer definitions with the window's roles and settings. When the
// register cannot be read, the viewers are registered all the same, and the window meets the
// register's error itself and keeps its defaults.
TEST_F(FormMainTest, ARegisterThatCannotBeReadLeavesTheViewersAndTheWindowsDefaults)
{
    // Runs SQL on a separate superuser connection and expects no error.
    const auto superuser = [&](const QString& sql) {
        const auto result = NaxTest::Connection(database().asSuperuser()).execute(sql);
        EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    };
    // Taking away usage of the register schema makes every register read fail with a privilege
    // error.
    superuser(QStringLiteral("REVOKE USAGE ON SCHEMA pk_register FROM PUBLIC"));
    // The guard grants usage again on every exit from the test, including a failed ASSERT, so the
    // register is readable for the tests that follow.
    const auto grantAgain = qScopeGuard([&] { superuser(QStringLiteral("GRANT USAGE ON SCHEMA pk_register TO PUBLIC")); });
    start(NaxTest::kCurator);
    // The viewer list is still registered although the register could not be read.
    ASSERT_TRUE(NaxTableViewerConnectionList());
    EXPECT_GT(NaxTableViewerConnectionList()->Count(), 0);
    EXPECT_TRUE(messages.texts.join(QLatin1Char('\n')).contains(QStringLiteral("Du har ikke rettigheter til dette (ORA-01031)")))
        << messages.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(window->statusBar()->isVisible());
    EXPECT_TRUE(window->NavigatorDock->isVisible());
    EXPECT_FALSE(window->isMaximized());
}

TEST_F(FormMainTest, TheRegisteredDirectoriesBecomeGroupsBetweenNavigatorAndRecent)
{
    // Each case pairs a register text with the groups the next start must show.
    struct Case {
        QString text;
        QStringList groups;
    };
    // 24 is the curator's exhibition, 6 the store revision project, 12 and 22 the curator's
    // navigator and recently used directory; 999 exists nowhere.
    const QList<Case> cases{
        {QStringLiteral("#24#6"), {"Navigator", "Utstillingen 2026", "Magasinrevisjonen", "Sist brukt", "Verktøy"}},
        {QString(), {"Navigator", "Sist brukt", "Verktøy"}},
        // Repeated ids give one group each, in the order they first came.
        {QStringLiteral("#6#24#999#6#12#24#22#6#24#999"),
         {"Navigator", "Magasinrevisjonen", "Utstillingen 2026", "Sist brukt", "Verktøy"}},
        {QStringLiteral("#999#x##-3#24"), {"Navigator", "Utstillingen 2026", "Sist brukt", "Verktøy"}},
    };
    // Each round starts once to write and commit the text, then starts again so the new window
    // reads it while it is being built. Ids 12 and 22 give no extra group because they are already
    // Navigator and "Sist brukt". Ids that exist nowhere, entries that are not numbers, empty
    // entries and negative entries are skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        start(NaxTest::kCurator);
        module->GetDBRegister()->writeAsString(kRegisterNavigatorDirectories, c.text);
        // The commit is needed because the second start logs on with a new session, which cannot
        // see writes the first session has not committed.
        module->GetDBServices()->Commit();
        start(NaxTest::kCurator);
        EXPECT_EQ(groupCaptions(), c.groups);
    }
    // What the bar shows goes back to the register at close, ids that went away left out.
    EXPECT_EQ(window->NavigatorDirectoriesText(), QStringLiteral("#24"));
}

TEST_F(FormMainTest, ADirectoryDroppedTwiceGetsOneGroupAndTheGroupCanBeRemoved)
{
    start(NaxTest::kCurator);
    // Directory 24 is looked up in the selection tree that the window built.
    TNaxDBSelectionDirectoryObject* exhibition = window->SelectionRoot->FindDirectoryById(24);
    ASSERT_TRUE(exhibition);
    // The same directory is dropped twice. The second drop must find the group that already exists
    // and add nothing.
    for (int drop = 0; drop < 2; ++drop) {
        TNaxDirectoryObjectDragObject drag(nullptr);
        drag.Objects.Add(exhibition->GetInterface());
        window->NaxDirectoryDCOutBarDragDrop(&drag);
    }
    EXPECT_EQ(groupCaptions(), (QStringList{"Navigator", "Utstillingen 2026", "Sist brukt", "Verktøy"}));
    // The new group sits at index 1, after Navigator, and becomes the active group.
    EXPECT_EQ(window->NaxDirectoryDCOutBar->GetActiveGroup(), 1);
    EXPECT_EQ(window->NavigatorDirectoriesText(), QStringLiteral("#24"));

    // Tools and "Sist brukt" cannot be dragged in: the drop adds nothing.
    TNaxDirectoryObjectDragObject mixed(nullptr);
    // With the groups Navigator, exhibition, "Sist brukt" and "Verktøy", index 3 is the tools
    // group.
    mixed.Objects.Add(window->GroupDirectory(3)->GetInterface());
    window->NaxDirectoryDCOutBarDragDrop(&mixed);
    EXPECT_EQ(window->NaxDirectoryDCOutBar->GetGroupCount(), 4);

    // Only the dragged-in group can be removed from the navigator.
    emit window->NaxDirectoryDCOutBar->customContextMenuRequested(QPoint(1, 1));
    const QList<QAction*> items = window->OutBarPopupMenu->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->text(), QStringLiteral("&Fjern «Utstillingen 2026» fra navigator"));
    // The popup is closed first, and then its single action is triggered by hand.
    window->OutBarPopupMenu->close();
    items.first()->trigger();
    EXPECT_EQ(groupCaptions(), (QStringList{"Navigator", "Sist brukt", "Verktøy"}));
}

TEST_F(FormMainTest, OpenBringsTheOpenSearchFormForwardAndOpenNewAddsOne)
{
    start(NaxTest::kCurator);
    TNaxDBSelectionObject* objects = navigatorShortcut(QStringLiteral("Gjenstander"));
    TNaxDBSelectionObject* places = navigatorShortcut(QStringLiteral("Steder"));
    ASSERT_TRUE(objects && places);
    // The first Open of a search form creates a search window for its table.
    EXPECT_TRUE(operate(objects, NaxDirectoryOperationOpen));
    ASSERT_EQ(window->MdiArea->subWindowList().size(), 1);
    // The first window in an empty frame fills it.
    EXPECT_TRUE(window->MdiArea->subWindowList().first()->isMaximized());
    // Each sub window gets a button in the task bar.
    EXPECT_TRUE(window->TaskBar->ButtonOf(window->MdiArea->subWindowList().first()));

    EXPECT_TRUE(operate(places, NaxDirectoryOperationOpen));
    // Opening "Gjenstander" again brings its existing search window forward instead of adding one,
    // so the count stays at 2 and the active window browses table 1.
    EXPECT_TRUE(operate(objects, NaxDirectoryOperationOpen));
    ASSERT_EQ(window->MdiArea->subWindowList().size(), 2);
    auto* active = dynamic_cast<INaxBrowseWindow*>(window->MdiArea->activeSubWindow()->widget());
    ASSERT_TRUE(active);
    EXPECT_EQ(active->GetBrowsedTableId(), 1);

    // OpenNew adds a third window even for a table that already has one.
    EXPECT_TRUE(operate(objects, NaxDirectoryOperationOpenNew));
    EXPECT_EQ(window->MdiArea->subWindowList().size(), 3);
    // Both search forms went to "Sist brukt" once.
    EXPECT_THAT(recentCaptions(), ::testing::UnorderedElementsAre("Gjenstand", "Sted"));
    // The search window's menus join the main menu before the settings.
    const QStringList titles = MenuTitles(*window->menuBar());
    // The search window's own menu comes directly after "V&is" in the visible list.
    EXPECT_EQ(titles.indexOf("Søk"), titles.indexOf("V&is") + 1);
    EXPECT_TRUE(window->close());
    // Closing the main window closes all of its sub windows first.
    EXPECT_TRUE(window->MdiArea->subWindowList().isEmpty());
}

TEST_F(FormMainTest, OpenRunsTheOpenDialogAndTheDropDownsOfferTheRecentObjects)
{
    start(NaxTest::kCurator);
    TNaxDirectoryOpenDialog& open = *window->NaxDirectoryOpenDialog;
    // The open dialog offers four filters. The save dialog offers two, and both dialogs start in
    // the user's root directory.
    EXPECT_EQ(open.GetFilterCount(), 4);
    EXPECT_EQ(open.GetActiveFilter()->Caption, QStringLiteral("Kjente objekter"));
    TNaxDirectorySaveDialog& save = *window->NaxDirectorySaveDialog;
    ASSERT_EQ(save.GetFilterCount(), 2);
    EXPECT_EQ(save.GetFilter(0)->Caption + "," + save.GetFilter(1)->Caption, QStringLiteral("Plukkliste,Søkeliste"));
    EXPECT_EQ(save.GetActiveFilter(), save.GetFilter(0));
    ASSERT_TRUE(window->UserRootDirectory);
    EXPECT_EQ(open.GetDirectory(), window->UserRootDirectory);
    EXPECT_EQ(save.GetDirectory(), window->UserRootDirectory);

    // A search form of the navigator, chosen in the dialog, opens in a search window.
    const int windows = int(window->MdiArea->subWindowList().size());
    bool selected = false;
    // ActionOpen runs the dialog modally. A zero-delay timer fires inside that dialog's event
    // loop, where it moves to the navigator, selects the shortcut and accepts.
    QTimer::singleShot(0, qApp, [&] {
        open.SetDirectory(window->NavigatorDirectory);
        selected = open.SelectObject(navigatorShortcut(QStringLiteral("Gjenstander")));
        open.GetExplorer().accept();
    });
    window->ActionOpen->trigger();
    // Lets the search window created after the dialog closes appear before the count is checked.
    QApplication::processEvents();
    EXPECT_TRUE(selected);
    EXPECT_EQ(window->MdiArea->subWindowList().size(), windows + 1) << messages.texts.join('\n').toStdString();
    const QStringList recent = recentCaptions();
    EXPECT_TRUE(recent.contains("Gjenstand"));

    // Emitting aboutToShow fills the drop-down from the recent objects, and its entries must be
    // exactly those objects.
    emit window->PMOpenedLists->aboutToShow();
    QStringList entries;
    for (QAction* entry : window->PMOpenedLists->actions())
        entries << entry->text();
    EXPECT_THAT(entries, ::testing::UnorderedElementsAreArray(recent));
    // Search forms and search lists are nothing to save picked objects into.
    emit window->PMSavedLists->aboutToShow();
    EXPECT_TRUE(window->PMSavedLists->actions().isEmpty());
}

TEST_F(FormMainTest, RecentObjectsKeepTheTenLastOpenedAndReopeningTouches)
{
    // The first eleven tables of the started module's metadata.
    const auto elevenTables = [this] {
        QList<TNaxMetaData_Table*> tables;
        const auto metaData = module->GetMetaData();
        for (int id = 1; tables.size() < 11 && id < 100; ++id)
            if (TNaxMetaData_Table* table = metaData->FindTableByID(id))
                tables << table;
        return tables;
    };
    start(NaxTest::kCurator);
    QList<TNaxMetaData_Table*> tables = elevenTables();
    ASSERT_EQ(tables.size(), 11);
    // Ten touches fill the recent directory to its limit.
    for (int index = 0; index < 10; ++index)
        window->TouchRecentSearchForm(*tables.at(index));
    EXPECT_EQ(window->RecentDirectory->GetContentCount(), 10);
    // Opened in one second, the entries would tie: a day apart, the first table opened first.
    const auto result = NaxTest::Connection(database().asSuperuser())
                            .execute(QStringLiteral("UPDATE nax_felles.lister__liste SET endra = timestamp '2026-01-01' + "
                                                    "tabell_id * interval '1 day' WHERE katalog_id = 22"));
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    // The restart reloads the recent directory with the rewritten times.
    start(NaxTest::kCurator);
    tables = elevenTables();
    // Reopening the first makes the second the oldest.
    window->TouchRecentSearchForm(*tables.at(0));
    EXPECT_EQ(window->RecentDirectory->GetContentCount(), 10);
    // The eleventh table pushes out the oldest entry, which is table 1.
    window->TouchRecentSearchForm(*tables.at(10));
    const QStringList recent = recentCaptions();
    EXPECT_EQ(recent.size(), 10);
    EXPECT_TRUE(recent.contains(tables.at(0)->GetDisplayName()));
    EXPECT_FALSE(recent.contains(tables.at(1)->GetDisplayName()));
    EXPECT_TRUE(recent.contains(tables.at(10)->GetDisplayName()));
    // The database also holds exactly ten rows, so the pushed-out entry is deleted and not just
    // hidden.
    EXPECT_EQ(NaxTest::Connection(database().as(NaxTest::kCurator))
                  .value(QStringLiteral("SELECT count(*) FROM nax_felles.lister__liste WHERE katalog_id = 22")),
              QStringLiteral("10"));
}

TEST_F(FormMainTest, DanglingShortcutsOpenNothing)
{
    start(NaxTest::kCurator);
    TNaxDBSelectionDirectoryObject* exhibition = window->SelectionRoot->FindDirectoryById(24);
    ASSERT_TRUE(exhibition);
    TNaxDBSelectionDirectoryObject* navigator = window->NavigatorDirectory;
    // Creates a directory and a list, each reached through a navigator shortcut, and then deletes
    // both targets so the shortcuts point at nothing.
    const int doomed = exhibition->CreateDirectory();
    TNaxDBSelectionObject* toDirectory = navigator->CreateDirectoryShortcut(doomed, QStringLiteral("Borte"));
    TNaxDBSelectionObject* list = exhibition->CreateList(1, nullptr);
    TNaxDBSelectionObject* toList = navigator->CreateListShortcut(list->GetListId(), QStringLiteral("Borte liste"));
    ASSERT_TRUE(toDirectory && toList);
    module->DirectoryController().DeleteObject(window->SelectionRoot->FindDirectoryById(doomed));
    module->DirectoryController().DeleteObject(list);

    // Opening the shortcut to the directory throws an Exception. The inner catch checks its
    // message and rethrows it so EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                window->OpenContentObject(toDirectory, true);
            } catch (const Exception& error) {
                EXPECT_EQ(error.message(), QStringLiteral("Kan ikke finne katalogen som snarvegen peker på"));
                throw;
            }
        },
        Exception);
    // The shortcut to the list returns false without throwing.
    EXPECT_FALSE(window->OpenContentObject(toList, true));
    EXPECT_TRUE(window->MdiArea->subWindowList().isEmpty());
}

TEST_F(FormMainTest, ExploreAndTheToolsOpenSubWindows)
{
    start(NaxTest::kCurator);
    // The tools group is the last one in the bar.
    TNaxDirectoryObject* tools = window->GroupDirectory(window->NaxDirectoryDCOutBar->GetGroupCount() - 1);
    // The tools' contents are loaded on demand, so they must be loaded before they are counted.
    tools->EnsureContents();
    ASSERT_EQ(tools->GetContentCount(), 3);
    // Exploring the first tool opens an explorer. Exploring "Sist brukt" afterwards leaves one sub
    // window, whose explorer now shows the recent directory, with one task-bar button.
    EXPECT_TRUE(operate(tools->GetContent(0), NaxDirectoryOperationExplore));
    EXPECT_TRUE(operate(window->RecentDirectory, NaxDirectoryOperationExplore));
    ASSERT_EQ(window->MdiArea->subWindowList().size(), 1);
    auto* explorer = qobject_cast<TNaxDirectoryExplorer*>(window->MdiArea->subWindowList().first()->widget());
    ASSERT_TRUE(explorer);
    EXPECT_EQ(explorer->GetDirectory(), window->RecentDirectory);
    EXPECT_EQ(window->TaskBar->ButtonCount(), 1);
}

// With no window open, the module administration and the reload of the viewers ask nothing:
// the one opens its window at once.
TEST_F(FormMainTest, ModulesAndReloadingViewersAskNothingWithoutAWindow)
{
    // The administrator is needed for the modules action.
    start(NaxTest::kAdministrator);
    // Every question is answered with Esc.
    QuestionAnswer escape(-1);
    window->ActionReloadViewers->trigger();
    window->ActionAdminModules->trigger();
    // Only one dialog passes the hook, and its title is that of the modules window: the reload
    // asked nothing with no window open.
    EXPECT_EQ(escape.titles, QStringList{"Applikasjonsvedlikahald"});
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

TEST_F(FormMainTest, ReloadingViewersAsksAndARefusingChildKeepsTheWindowsOpen)
{
    start(NaxTest::kCurator);
    // The refusing child gives the reload something that will not close.
    window->MdiArea->addSubWindow(new RefusingChild)->show();
    {
        // Esc on the reload question does nothing, so no message is shown.
        QuestionAnswer escape(-1);
        window->ActionReloadViewers->trigger();
        EXPECT_EQ(escape.titles, QStringList{"Initialiser fremviserer"});
    }
    EXPECT_TRUE(messages.texts.isEmpty());
    {
        // Button 1 chooses to close the windows. The child refuses, so the reload reports that it
        // cannot close all windows, the child stays open, and the main window cannot close either.
        QuestionAnswer closeWindows(1);
        window->ActionReloadViewers->trigger();
    }
    EXPECT_EQ(messages.texts, QStringList{"Kan ikke lukke alle vindu"});
    EXPECT_EQ(window->MdiArea->subWindowList().size(), 1);
    EXPECT_FALSE(window->close());
    // The child never accepts a close, so it is deleted directly. processEvents runs the deferred
    // delete before TearDown.
    window->MdiArea->subWindowList().first()->widget()->deleteLater();
    QApplication::processEvents();
}

TEST_F(FormMainTest, AnInactiveMetaControllerOpensTheWindowWithoutTheUsersDirectories)
{
    // "ord" is not a number, so the meta controller stays inactive.
    start(NaxTest::kCurator, {QStringLiteral("-a"), QStringLiteral("ord")});
    // Clears the message about the bad switch, so the final check sees only messages raised after
    // start-up.
    messages.texts.clear();
    ASSERT_FALSE(module->MetaController().GetActive());
    // The start-up stopped before the explorer's tree: the navigator stays empty.
    EXPECT_TRUE(groupCaptions().isEmpty());
    EXPECT_FALSE(window->SelectionRoot);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

TEST_F(FormMainTest, TheBroadcastReachesOtherSessionsIntactAndOnlyFromAdministrators)
{
    // What another session reads of the last message.
    const QString lastMessage = QStringLiteral(
        "SELECT nax_session_info.broadcast_message(nax_session_info.last_broadcast_message_id())");
    start(NaxTest::kAdministrator);
    // The reader is another session, logged on as the curator, that reads what the administrator's
    // broadcast left.
    NaxTest::Connection reader(database().as(NaxTest::kCurator));
    // Surrounding spaces and the line break are trimmed, and the apostrophe arrives intact.
    window->SendBroadcastMessage(QStringLiteral("  Basen stenges kl. 16 for Ola's oppgradering \n"));
    EXPECT_EQ(reader.value(lastMessage), QStringLiteral("Basen stenges kl. 16 for Ola's oppgradering"));
    // A message that is blank once trimmed sends nothing, so the last message stays the same.
    window->SendBroadcastMessage(QStringLiteral(" \n "));
    EXPECT_EQ(reader.value(lastMessage), QStringLiteral("Basen stenges kl. 16 for Ola's oppgradering"));

    start(NaxTest::kCurator);
    // A user who is not an administrator gets the database's error as an EOracleError.
    EXPECT_THROW(window->SendBroadcastMessage(QStringLiteral("Fra kurator")), EOracleError);
}

} // namespace

// The edit menu works on the control that has the focus in the active child window.
TEST_F(FormMainTest, TheEditActionsWorkOnTheFocusedControl)
{
    start(NaxTest::kCurator);
    // The window must be active so that the line edit can take the focus the edit actions follow.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* edit = new QLineEdit(QStringLiteral("Krukke"));
    window->MdiArea->addSubWindow(edit)->show();
    edit->setFocus();
    edit->setSelection(0, 3);
    // Updates every action's enabled state before reading it. A disabled action is not triggered
    // and makes the lambda return false.
    const auto run = [](QAction* action) {
        TNaxAction::UpdateAll();
        if (!action->isEnabled())
            return false;
        action->trigger();
        return true;
    };
    ASSERT_TRUE(run(window->NaxActionCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Kru"));
    // Placing the cursor at position 1 drops the selection, so Clear deletes the "r" after it:
    // "Krukke" becomes "Kukke".
    edit->setCursorPosition(1);
    ASSERT_TRUE(run(window->NaxActionClear));
    EXPECT_EQ(edit->text(), QStringLiteral("Kukke"));
    // At the end of the text there is nothing after the cursor, so Clear is disabled.
    edit->end(false);
    EXPECT_FALSE(run(window->NaxActionClear));
    ASSERT_TRUE(run(window->NaxActionSelectAll));
    ASSERT_TRUE(run(window->NaxActionCut));
    EXPECT_EQ(edit->text(), QString());
    // Undo restores the text from before the cut.
    ASSERT_TRUE(run(window->NaxActionUndo));
    EXPECT_EQ(edit->text(), QStringLiteral("Kukke"));
}
