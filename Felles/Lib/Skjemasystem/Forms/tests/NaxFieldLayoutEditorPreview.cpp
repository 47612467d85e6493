// Shows the field-layout editor over the objects' tree of the local demo database, with a
// layout of measures and the photograph loaded, to look at the editor; no part of the program.
// It only reads: kurator/@nax_demo, the password from the libpq password file.

#include "NAX_FieldLayoutEditor.h"
#include "NAX_FieldLayouts.h"
#include "NaxDemoPreview.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableNodes.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [connection, metaData] = NaxOpenDemoPreview(-1);

    const int objects = 1;
    auto layout = TNaxMetaData_FieldLayout::Create(metaData);
    layout->SetRootNode(TNaxTableNode::CreateRoot(metaData->FindTableByID(objects)));
    TNaxTableNodes nodes;
    layout->GetRootNode()->BuildTree(nodes, 1);
    const struct {
        const char* path;
        const char* field;
    } shown[] = {{"GJENSTAND", "MUSEUMSNR"}, {"GJENSTAND", "GJENSTANDSBESKRIVELSE"}, {"GJENSTAND.MAAL_HID", "LENGDE"},
                 {"GJENSTAND.MAAL_HID", "BREDDE"}, {"GJENSTAND.MEDIAGRUPPE_ENHETS_ID", "TITTEL"}};
    for (const auto& field : shown) {
        const auto item = layout->GetFieldsInLayout()->AddNew();
        item->SetNode(layout->GetRootNode()->FindNodeByPath(QString::fromUtf8(field.path), true));
        item->SetField(item->GetNode()->GetTable()->MustFindFieldByName(QString::fromUtf8(field.field)));
        item->SetDisplayOrder(layout->GetFieldsInLayout()->GetCount());
    }

    QTreeWidget tree;
    tree.setWindowTitle(QStringLiteral("Resultatoppsett"));
    tree.setHeaderLabels({QStringLiteral("Felt"), QStringLiteral("Vis"), QStringLiteral("Rekkefølge")});
    TNaxFieldLayoutEditor_DxTreeList editor(&tree, 0, 1, 2);
    editor.ShowTableNode(layout->GetRootNode());
    editor.LoadLayout(*layout);
    tree.expandAll();
    tree.header()->resizeSection(0, 260);
    tree.resize(480, 820);
    tree.show();
    return app.exec();
}
