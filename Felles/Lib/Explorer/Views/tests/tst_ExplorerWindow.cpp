/*
 * Tests the explorer window, a TNaxDirectoryExplorer whose parent is host, showing the root
 * Datakilder with three directories and two lists through one controller. Its host callback writes
 * each object operation into the log. Explore runs the explore operation on the window's viewer,
 * which acts on the current selection. New explorer windows also become children of host, so
 * Opened finds them together with the fixture's own window. Further tests check the title and path
 * label, the name field, filters, and how the option flags show the parts and drive the options
 * menu.
 */
#include "NAX_ExplorerWindow.h"
#include "NaxExplorerViewsTesting.h"

#include <QLabel>
#include <QMenuBar>

using namespace NaxTest;

namespace {

// Datakilder with the directories Utvalg, Verktøy and Rapporter and the lists A and B, in an
// explorer window owned by a host window.
class ExplorerWindow : public ::testing::Test {
protected:
    ExplorerWindow()
    {
        // The directories are linked before the lists, in the order the views then show them.
        for (TMadeDirectory* directory : {selections, tools, reports})
            directory->SetParent(root);
        a->SetParent(root);
        b->SetParent(root);
        controller.SetRootDirectory(root);
        explorer->SetDirectoryController(&controller);
        explorer->show();
        // Logs "host sees <caption> <operation name>" for each object operation that reaches the
        // host.
        explorer->SetOnObjectOperation([this](QObject*, TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation,
                                              bool&) { log.append("host sees " + object->GetCaption() + " " + operation.GetName()); });
    }

    void Explore()
    {
        // The log records the operation under its name; Utforsk is only its caption.
        TNaxDirectoryOperation explore(NaxDirectoryOperationExplore, "Utforsk");
        explorer->GetViewer().ExecuteOperation(explore);
    }
    // findChildren searches the whole subtree, so the fixture's own explorer is in this list too.
    QList<TNaxDirectoryExplorer*> Opened() const { return host.findChildren<TNaxDirectoryExplorer*>(); }

    QStringList log;
    QWidget host;
    TNaxDirectoryController controller;
    TMadeDirectory* root = new TMadeDirectory("Datakilder");
    TMadeDirectory* selections = new TMadeDirectory("Utvalg");
    TMadeDirectory* tools = new TMadeDirectory("Verktøy");
    TMadeDirectory* reports = new TMadeDirectory("Rapporter");
    TTestObject* a = new TTestObject("A", &log);
    TTestObject* b = new TTestObject("B", &log);
    TNaxDirectoryExplorer* explorer = new TNaxDirectoryExplorer(&host);
};

} // namespace

// With the default options the window itself moves to the last selected directory, Rapporter, and
// each other selected directory opens in a new window. Utvalg and Verktøy appear in the order
// findChildren returns those windows.
TEST_F(ExplorerWindow, ExploringThreeDirectoriesMovesThisWindowToTheLastSelectedAndOpensTwo)
{
    for (TNaxDirectoryContentObject* directory : {tools, selections, reports})
        explorer->SelectObject(directory);
    Explore();
    EXPECT_EQ(explorer->GetDirectory(), reports);
    QStringList shown;
    for (TNaxDirectoryExplorer* window : Opened()) {
        if (window != explorer)
            shown.append(window->GetDirectory()->GetCaption());
    }
    EXPECT_EQ(shown, QStringList({"Utvalg", "Verktøy"}));
}

TEST_F(ExplorerWindow, WithoutSingleWindowBrowsingEveryDirectoryOpensAWindow)
{
    // These options replace the defaults and leave out single-window browsing, so the window stays
    // at the root.
    explorer->SetOptions(eoStatusBar | eoToolBar | eoTreeView);
    explorer->SelectObject(tools);
    explorer->SelectObject(selections);
    explorer->SelectObject(a);
    Explore();
    EXPECT_EQ(explorer->GetDirectory(), root);
    // Three windows: the fixture's own and one for each selected directory. The list A opens none.
    EXPECT_EQ(Opened().size(), 3);
    // The window explores directories; every selected object still hears of it, and a list
    // goes on to the object itself.
    EXPECT_EQ(log, QStringList({"host sees A NaxDirectoryOperationExplore", "A runs NaxDirectoryOperationExplore",
                                "host sees Utvalg NaxDirectoryOperationExplore",
                                "host sees Verktøy NaxDirectoryOperationExplore"}));
}

TEST_F(ExplorerWindow, TheCaptionAndThePathLabelShowThePath)
{
    explorer->SetDirectory(selections);
    // Utforsker is the default caption; eoPathInCaption appends " - " and the path, and an empty
    // caption leaves the path alone.
    EXPECT_EQ(explorer->windowTitle(), "Utforsker");
    EXPECT_EQ(explorer->GetPathLabel().text(), "Datakilder/Utvalg");
    explorer->SetOptions(explorer->GetOptions() | eoPathInCaption);
    EXPECT_EQ(explorer->windowTitle(), "Utforsker - Datakilder/Utvalg");
    explorer->SetExplorerCaption("");
    EXPECT_EQ(explorer->windowTitle(), "Datakilder/Utvalg");
}

TEST_F(ExplorerWindow, TheNameFieldNamesTheSelectedObjectsThatAreNoDirectories)
{
    explorer->SelectObject(a);
    explorer->SelectObject(tools);
    explorer->SelectObject(b);
    // Each selected object that is no directory adds its caption and a space, so A and B give "A B
    // " and the directory alone gives empty text.
    EXPECT_EQ(explorer->GetNameField().text(), "A B ");
    explorer->GetViewer().ClearSelection();
    explorer->SelectObject(tools);
    EXPECT_EQ(explorer->GetNameField().text(), "");
}

TEST_F(ExplorerWindow, TheFirstFilterAddedIsActiveAndFiltersTheView)
{
    TNaxDirectoryFilter onlyA{"Bare A", [](QObject*, TNaxDirectoryContentObject* object, bool& accept) {
                                  accept = object->GetCaption() == "A";
                              }};
    TNaxDirectoryFilter all{"Alle", nullptr};
    explorer->AddFilter(&onlyA);
    explorer->AddFilter(&all);
    EXPECT_EQ(explorer->GetActiveFilter(), &onlyA);
    // Only A passes among the lists, while the three directories show regardless, which makes four
    // captions.
    EXPECT_EQ(Captions(explorer->GetViewer()), QStringList({"Utvalg", "Verktøy", "Rapporter", "A"}));

    TNaxDirectoryFilter stranger{"Fremmed", nullptr};
    // Activating a filter that was never added raises and leaves the active filter as it was.
    EXPECT_THAT([&] { explorer->SetActiveFilter(&stranger); }, RaisesWith("Filteret eksisterer ikke"));
    EXPECT_EQ(explorer->GetActiveFilter(), &onlyA);
    explorer->SetActiveFilter(&all);
    // The filter with a null callback lets all five objects through.
    EXPECT_EQ(Captions(explorer->GetViewer()).size(), 5);
}

TEST_F(ExplorerWindow, OptionsShowAndHideTheParts)
{
    // Counts the visible widgets that inherit the given class; the list only serves as a counter.
    const auto visible = [&](const char* className) {
        QStringList shown;
        for (QWidget* part : explorer->findChildren<QWidget*>()) {
            if (part->inherits(className) && part->isVisible())
                shown.append(className);
        }
        return shown.size();
    };
    // The first menu of the menu bar is the options menu, whose items carry * when checked.
    QMenu* menu = explorer->findChild<QMenuBar*>()->actions().at(0)->menu();
    EXPECT_FALSE(menu->menuAction()->isVisible()) << "the menu needs eoMenu";
    // Both items start checked, yet the menu itself is hidden.
    EXPECT_EQ(MenuText(*menu), "Knapperad*, Statuslinje*");

    // Replacing the options with eoMenu and eoFilterBar shows the menu, unchecks both items and
    // hides the status bar and both navigators.
    explorer->SetOptions(eoMenu | eoFilterBar);
    EXPECT_TRUE(menu->menuAction()->isVisible());
    EXPECT_EQ(MenuText(*menu), "Knapperad, Statuslinje");
    EXPECT_EQ(visible("QStatusBar"), 0);
    EXPECT_EQ(visible("TNaxDirectoryNavigatorTreeView"), 0);
    EXPECT_EQ(visible("TNaxDirectoryNavigatorComboBox"), 0);
    EXPECT_EQ(visible("QPushButton"), 2) << "Åpne and Avbryt";

    // Triggering the item adds its flag to the options that are already set.
    MenuItem(*menu, "Statuslinje")->trigger();
    EXPECT_EQ(explorer->GetOptions(), eoMenu | eoFilterBar | eoStatusBar);
    EXPECT_EQ(visible("QStatusBar"), 1);
}
