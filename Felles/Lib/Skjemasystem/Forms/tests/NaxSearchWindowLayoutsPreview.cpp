// Shows the search window's two layout pages for the objects of the local demo database,
// with the table's default result layout loaded, to look at them; no part of the program.
// With a folder as argument it saves a picture of each page there and ends. It reads, and
// writes only what a user stores with the pages' buttons: kurator/@nax_demo, the password
// from the libpq password file.

#include "F_ObjektRedigeringLayouts.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_FieldLayouts.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QuerySystem.h"
#include "OracleSession.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The pages only hand the inspector its layout; here there is no inspector to fill.
class TNoInspector final : public INaxQueryInspector {
public:
    QWidget* GetInspector() const override { return nullptr; }
    void SetInspector(QWidget*) override {}
    void ReadFromQuery(INaxQueryBuilder&) override {}
    void WriteToQuery(INaxQueryBuilder&) override {}
    void SaveToLayout(INaxSearchTreeLayout&) override {}
    void LoadFromLayout(INaxSearchTreeLayout&) override {}
    INaxInspectorRow* FindRow(const INaxNodeField&, bool) override { return nullptr; }
    INaxInspectorRow* FindRowEx(const INaxTableNode&, const TNaxMetaData_Field&, bool) override { return nullptr; }
    void SetRowSearchText(const INaxNodeField&, const QString&) override {}
    QString GetRowSearchText(const INaxNodeField&) override { return {}; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto* session = new TOracleSession;
    session->SetLogonUsername(QStringLiteral("kurator"));
    session->SetLogonDatabase(QStringLiteral("nax_demo"));
    auto connection = std::make_shared<TNAXDatabaseConnection>(session, true);
    session->LogOn();
    auto metaData = TNAXMetaData::Create();
    metaData->BuildFromDatabaseConnection(connection, -1);

    const int objects = 1;
    TNaxQueryBuilder builder(metaData, metaData->FindTableByID(objects));
    auto liveLayout = TNaxMetaData_FieldLayout::Create(metaData);
    builder.SetFieldLayout(liveLayout);
    TNoInspector inspector;

    QTabWidget pages;
    pages.setWindowTitle(metaData->FindTableByID(objects)->GetDisplayName());
    auto* resultLayoutPage = new QWidget;
    auto* searchLayoutPage = new QWidget;
    pages.addTab(resultLayoutPage, QStringLiteral("Resultatoppsett"));
    pages.addTab(searchLayoutPage, QStringLiteral("Søkeoppsett"));
    TNaxSearchWindowLayouts layouts(resultLayoutPage, searchLayoutPage);
    layouts.Bind(metaData, connection, objects, builder, inspector, liveLayout);
    layouts.RefreshLayoutList(true);
    layouts.RefreshSearchTreeLayoutList(false);
    resultLayoutPage->findChild<QTreeWidget*>()->expandAll();
    pages.resize(260, 620);
    pages.show();

    if (argc > 1) {
        const QDir folder(QString::fromLocal8Bit(argv[1]));
        for (int index = 0; index < pages.count(); ++index) {
            pages.setCurrentIndex(index);
            pages.grab().save(folder.filePath(QStringLiteral("search-window-layouts-%1.png").arg(index + 1)));
        }
        return 0;
    }
    return app.exec();
}
