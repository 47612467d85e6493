// Shows the object trees of the local demo database (the storage, the places where objects
// were made, the classification) each in a tree frame, to look at them; no part of the
// program, whose screens embed the frame. kurator/@nax_demo, the password from the libpq
// password file.

#include "Fra_MetaTreeview.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_Treeview.h"
#include "NaxDemoPreview.h"

#include <QApplication>
#include <QTabWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    NaxInstallGraphicSymbols();
    NaxInstallTreeViews();
    const auto [connection, metaData] = NaxOpenDemoPreview(-1);
    QTabWidget window;
    window.setWindowTitle(QStringLiteral("Objekttrær"));
    window.resize(460, 560);
    std::vector<std::shared_ptr<INaxTreeview>> treeviews;
    for (const char* rootType : {"nax_etno_gjenstand#Rotnode#Magasin", "nax_etno_gjenstand#Rotnode#Steder",
                                 "nax_etno_gjenstand#Rotnode#Klassifikasjon"}) {
        INaxTreeNodeType* type = GetNaxTreeViewSystem()->FindNodeTypeByName(rootType, true);
        auto* frame = TfraMetaTreeview::CreateWithName(&window, QStringLiteral("fra%1").arg(treeviews.size()));
        treeviews.push_back(frame->CreateTreeview(connection, QStringLiteral("nax_etno_gjenstand")));
        treeviews.back()->SetRootNodeType(type);
        // The first branch open two levels down, so that there is something to see.
        INaxTreeNodePtr node = treeviews.back()->GetRootNode();
        for (int level = 0; level < 3 && node->GetChildCount() > 0; ++level) {
            node = node->GetChild(0);
            node->SetExpanded(true);
        }
        window.addTab(frame, type->GetDisplayName());
    }
    window.show();
    return app.exec();
}
