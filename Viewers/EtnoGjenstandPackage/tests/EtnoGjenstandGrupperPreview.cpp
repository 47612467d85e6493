// Shows the object editor's "Katalogisering" and "Proveniens" pages for one object over the
// local demo database, to look at them until the editor hosts them; no part of the
// program. kurator/@nax_demo (or the login given), the password from the libpq password
// file. Everything done is rolled back when the window closes: nothing is stored.
//
//   nax_etnogjenstand_preview [object id [login [page 0|1 [provenance page 0..3]]]]

#include "EtnoGjenstandGroupPages.h"
#include "EtnoGjenstandTestEditor.h"
#include "EtnoGjenstandViewer_Auto.h"
#include "NAXE_HendelsesKontroller.h"
#include "NaxApplication.h"

#include <QApplication>
#include <QTabWidget>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto session = std::make_unique<TOracleSession>();
    session->SetLogonUsername(args.size() > 2 ? args[2] : QStringLiteral("kurator"));
    session->SetLogonDatabase(QStringLiteral("nax_demo"));
    session->LogOn();
    int result = 1;
    {
        TTestEditor editor(session.get());
        const qint64 id = args.size() > 1 ? args[1].toLongLong()
                                          : editor.services->SelectInteger(
                                                QStringLiteral("select min(gjenstandid) from gjenstand where produksjon_hid is not null "
                                                               "and gjtype_hid is not null"),
                                                0);
        TEtnoGjenstandsViewer_Auto wiring(&editor);
        wiring.ConnectDatasets(editor.gjenstand);
        TNaxEtnoHendelser_DBKobling kobling(&editor.laghendelser, &editor.pakke, &editor.auto_);
        TNaxEtnoHendelsesKontrollere kontrollere(true);
        wiring.CreateControllers(&kontrollere, &kobling);
        NaxApplication::RunUserAction([&] {
            editor.oracledataset->SetVariable(QStringLiteral("gjenstandid"), id);
            editor.oracledataset->Open();
            kontrollere.SetEditable(editor.HarRedigeringsrett());
            kontrollere.SetGjenstandID(int(id));
        });
        auto* tabs = new QTabWidget(&editor.frame);
        tabs->addTab(editor.katalogisering, QStringLiteral("Katalogisering"));
        tabs->addTab(editor.proveniens, QStringLiteral("Proveniens"));
        tabs->setCurrentIndex(args.size() > 3 ? args[3].toInt() : 0);
        wiring.GetPages()->ProveniensTabs()->setCurrentIndex(args.size() > 4 ? args[4].toInt() : 0);
        (new QVBoxLayout(&editor.frame))->addWidget(tabs);
        editor.frame.setWindowTitle(QStringLiteral("Gjenstand %1").arg(id));
        editor.frame.resize(1200, 850);
        editor.frame.show();
        result = app.exec();
        session->Rollback();
    }
    return result;
}
