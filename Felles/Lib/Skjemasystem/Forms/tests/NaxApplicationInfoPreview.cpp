// Shows a table's descriptive text in the information frame over the local demo database
// (the objects' text unless a table id is given), to look at the frame; no part of the
// program. It only reads: kurator/@nax_demo, the password from the libpq password file.

#include "F_ApplicationInfo.h"
#include "NaxDemoPreview.h"
#include "NAX_MetaDataTable.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int standardApplication = -1;
    const auto [connection, metaData] = NaxOpenDemoPreview(standardApplication);

    const int tableId = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1;
    const int clientPlatform = 1;
    TfraApplicationInfo frame;
    frame.setWindowTitle(QStringLiteral("Info"));
    frame.Init(connection, metaData->FindTableByID(tableId), clientPlatform, standardApplication);
    frame.LoadInfo();
    frame.resize(640, 720);
    frame.show();
    return app.exec();
}
