// Shows the search-layout editor of the objects of the local demo database, to look at it;
// no part of the program (which opens it from the search window's "Søkeoppsett" page).
// kurator/@nax_demo, the password from the libpq password file.

#include "F_SearchTreeLayoutEditor.h"
#include "NaxDemoPreview.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto [connection, metaData] = NaxOpenDemoPreview(-1);
    const int objects = 1;
    auto* editor = new TfrmSearchTreeLayoutEditor;
    editor->SetupFor(metaData, metaData->FindTableByID(objects));
    editor->show();
    return app.exec();
}
