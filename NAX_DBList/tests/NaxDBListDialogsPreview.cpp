// Shows the list dialogs and the property dialog over the local demo database, to look at them
// until a screen of the program calls them; no part of the program. As kurator/@nax_demo, the
// password from the libpq password file; whatever the dialogs would write is rolled back.
//   nax_dblist_dialogs_preview [listopen | listsave | list | directory | listwindow]

#include "NAX_DBExplorer.h"
#include "NAX_DBList.h"
#include "NAX_DBListDialogs.h"
#include "NAX_DBListView.h"
#include "NAX_DBPropertyDialogs.h"
#include "NAX_DBSelection.h"
#include "NAX_GUIController.h"
#include "NAX_GraphicSymbols.h"
#include "NAX_MetaController.h"
#include "OraclePackage.h"
#include "OracleSession.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("listsave");
    TOracleSession session;
    session.SetLogonUsername(QStringLiteral("kurator"));
    session.SetLogonDatabase(QStringLiteral("nax_demo"));
    session.LogOn();
    NaxInstallGraphicSymbols();
    TOraclePackage package;
    package.SetSession(&session);
    TNAX_DOAMetaController metaController;
    metaController.SetSession(&session);
    metaController.SetGenericOperationsPackage(&package);
    metaController.SetApplicationID(-1);
    TNAXStandardGUIController guiController;
    metaController.SetGUIController(&guiController);
    guiController.SetMetaController(&metaController);
    metaController.SetActive(true);

    if (what == QLatin1String("listwindow")) {
        // The exhibition list of objects, photographs and persons, as thumbnails.
        auto list = std::make_shared<TNaxDBList>(&session, &metaController);
        list->Load(21);
        TNaxDBListViewForm form(&metaController, &session);
        form.setAttribute(Qt::WA_DeleteOnClose, false);
        form.Load(&metaController, &session, list);
        form.SetViewStyle(TNaxDBListViewForm::TViewStyle::LargeIcons);
        form.resize(900, 700);
        app.exec();
    } else if (what == QLatin1String("listopen") || what == QLatin1String("listsave")) {
        std::unique_ptr<TNaxDBListOpenDialog> dialog;
        if (what == QLatin1String("listsave")) {
            auto save = std::make_unique<TNaxDBListSaveDialog>();
            save->SetMultiListAllowed(true);
            save->SetAppendAllowed(true);
            save->SetTableId(1);
            dialog = std::move(save);
        } else {
            dialog = std::make_unique<TNaxDBListOpenDialog>();
        }
        dialog->SetSession(&session);
        dialog->SetMetaController(&metaController);
        dialog->SetDirId(24);
        dialog->Execute();
    } else {
        TNaxOwnedContentObject<TNaxDBRootDirectoryObject> root(new TNaxDBRootDirectoryObject());
        root->SetMetaController(&metaController);
        root->SetSession(&session);
        root->EnsureSubDirectories();
        auto* selections = dynamic_cast<TNaxDBSelectionRootDirectoryObject*>(root->GetSubDirectory(1));
        TNaxDBSelectionDirectoryObject* exhibition = selections->FindDirectoryById(24);
        if (what == QLatin1String("directory")) {
            TNaxDBPropertiesDialog(*exhibition).exec();
        } else {
            exhibition->EnsureContents();
            TNaxDBPropertiesDialog(*dynamic_cast<TNaxDBSelectionObject*>(selections->FindListById(1))).exec();
        }
    }
    session.Rollback();
    return 0;
}
