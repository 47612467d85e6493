// Shows the explorer window over a small tree made here, to look at the window; no part of
// the program.

#include "NAX_ExplorerWindow.h"
#include "NaxExplorerViewsTesting.h"

#include <QApplication>
#include <QStyle>

namespace {

// The columns of a directory of lists.
class TListColumns : public TNaxDirectoryContentController {
public:
    TListColumns()
    {
        // Gives each directory that uses this controller three columns, Navn, Type and Eier, 160,
        // 80 and 100 pixels wide.
        GetColumns() = {{.Caption = "Navn", .Width = 160}, {.Caption = "Type", .Width = 80}, {.Caption = "Eier", .Width = 100}};
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TNaxPlatformImageList small(16, 16), large(32, 32);
    // Both lists get the same two pictures in the same order, so index 0 is the folder and index 1
    // the file. These are the indexes the directories and objects use below.
    for (const QStyle::StandardPixmap picture : {QStyle::SP_DirIcon, QStyle::SP_FileIcon})
        for (TNaxPlatformImageList* list : {&small, &large}) {
            const QPixmap pixmap = app.style()->standardIcon(picture).pixmap(list->Width(), list->Height());
            list->Add(pixmap.toImage(), pixmap.mask());
        }
    TNaxDirectoryController controller;
    auto* root = new NaxTest::TMadeDirectory("Datakilder");
    root->SetSmallImages(&small);
    root->SetLargeImages(&large);
    root->SetImageIndex(0);
    // Only the root uses the column controller, so its objects show the Type and Eier columns.
    root->SetContentControllerClass(NaxContentControllerClass<TListColumns>());
    for (const char* caption : {"Utvalg", "Verktøy", "Rapporter"}) {
        auto* directory = new NaxTest::TMadeDirectory(caption);
        directory->SetParent(root);
        directory->SetImageIndex(0);
        (new NaxTest::TMadeDirectory("Mine lister"))->SetParent(directory);
    }
    const QList<QStringList> lists{{"Utstilling 2024", "Liste", "Kurator"},
                                   {"Magasin B3", "Søk", "Registrator"},
                                   {"Nye gaver", "Liste", "Kurator"}};
    for (const QStringList& list : lists) {
        auto* object = new TTestObject(list.at(0));
        // The strings after the caption fill the columns that follow the name.
        object->GetDetails() = list.mid(1);
        object->SetImageIndex(1);
        object->SetParent(root);
    }
    controller.SetRootDirectory(root);
    TNaxDirectoryExplorer explorer;
    // Adds the path in the caption and the menu to the default options.
    explorer.SetOptions(explorer.GetOptions() | eoPathInCaption | eoMenu);
    explorer.SetDirectoryController(&controller);
    explorer.GetViewer().SetViewStyle(TNaxDirectoryContentListViewer::vsReport);
    // This window lives on the stack, so it must not delete itself on close.
    explorer.setAttribute(Qt::WA_DeleteOnClose, false);
    explorer.resize(760, 460);
    explorer.show();
    return app.exec();
}
