/*
 * Holds the process-wide viewer state in one static: the application the packages register with,
 * the table-to-viewer connections and the package list. InitializeViewerDefinitions creates that
 * state and FinalizeViewerDefinitions ends it. A package is either linked, registered once at
 * start through NaxLinkPackage, or loaded from a shared library on first use through its register
 * and unregister entries. TNaxViewerFactory fills the connection list lazily from
 * app__tabell_viewer by walking the metadata categories. It answers a request with the connection
 * of lowest priority number whose package has the viewer.
 */
#include "NAXF_UViewerDefinitions.h"

#include "NAX_DBServices.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataCategories.h"
#include "NAX_MetaDataTable.h"
#include "NaxApplication.h"
#include "NaxException.h"
#include "OracleDataSet.h"
#include "OracleDataSetField.h"
#include "ZyDebugWindow.h"
#include "Zymisc.h"

#include <QFileInfo>
#include <QLibrary>

namespace {

// Members are destroyed in reverse order, packages before connections and the application.
struct TViewerDefinitions {
    std::shared_ptr<INaxApplication> application;
    TNaxTableViewerConnectionList connections;
    TNaxLoadablePackageList packages;
};

// Null before InitializeViewerDefinitions and after FinalizeViewerDefinitions; the accessors below
// then return null.
std::unique_ptr<TViewerDefinitions>& Definitions()
{
    static std::unique_ptr<TViewerDefinitions> definitions;
    return definitions;
}

// The package of that file name; none when the shell does not know it.
TNaxLoadablePackage* FindPackage(const QString& fileName)
{
    TNaxLoadablePackageList* packages = NaxLoadablePackageList();
    const int index = packages ? packages->IndexOfName(fileName) : -1;
    // The list owns each package through a unique_ptr, so the returned address stays valid until
    // the list is cleared.
    return index < 0 ? nullptr : &packages->GetItem(index);
}

} // namespace

// --- Packages

TNaxLoadablePackage::TNaxLoadablePackage(TNaxModuleVersionControl* versionControl) : TNaxLoadableModule(versionControl)
{
    ZyDebugWindow().Print(QStringLiteral("Oppretter pakke"));
}

TNaxLoadablePackage::TNaxLoadablePackage(TNaxModuleVersionControl* versionControl, const QString& localPath)
    : TNaxLoadablePackage(versionControl)
{
    SetFile(localPath);
}

std::unique_ptr<TNaxLoadablePackage> TNaxLoadablePackage::CreateLinked(TNaxModuleVersionControl* versionControl,
                                                                       std::shared_ptr<INAXDynamicLoadPackageEx> package,
                                                                       const QString& fileName)
{
    // Called with a null version control from NaxLinkPackage.
    auto result = std::make_unique<TNaxLoadablePackage>(versionControl);
    // Linked into the program: its file is only its name.
    result->SetFile(fileName);
    // With m_package set and no unregister entry, GetPackage never loads a library for it, and
    // UnloadPackage only drops the pointer.
    result->m_package = std::move(package);
    return result;
}

TNaxLoadablePackage::~TNaxLoadablePackage()
{
    UnloadPackage();
}

std::shared_ptr<INAXDynamicLoadPackageEx> TNaxLoadablePackage::GetPackage()
{
    // Loads on first use; LoadPackage throws when the library or one of its entries is missing.
    if (!m_package)
        LoadPackage();
    return m_package;
}

void TNaxLoadablePackage::LoadPackage()
{
    const std::shared_ptr<INaxApplication> application = ViewerDefinitionsApplication();
    NAX_ASSERT(application);
    if (m_package)
        return;
    const QString path = LocalPath();
    ZyDebugWindow().Print(QStringLiteral("Laster pakke: ") + path);
    // If either entry is missing, the throw comes before any member changes.
    auto module = std::make_unique<QLibrary>(path);
    if (!module->load())
        throw Exception(QStringLiteral("Kan ikke laste pakke [%1]\n%2").arg(path, module->errorString()));
    const auto entry = [&](const QString& name) {
        QFunctionPointer address = module->resolve(name.toLatin1().constData());
        if (!address)
            throw Exception(QStringLiteral("Kan ikke finne prosedyre [%1] i pakke [%2]").arg(name, path));
        return address;
    };
    const auto registerEntry = reinterpret_cast<TNaxRegisterPackageEntry>(entry(RegisterName));
    m_unRegisterEntry = reinterpret_cast<TNaxUnRegisterPackageEntry>(entry(UnRegisterName));
    m_module = std::move(module);
    // m_module is set first, so the object owns the library even if registration throws.
    registerEntry(application, m_package);
}

void TNaxLoadablePackage::UnloadPackage()
{
    m_package.reset();
    // Unloads only when the unregister entry exists and returns true. Otherwise the library stays
    // loaded and the entry is kept, so a later call can try again.
    if (!m_unRegisterEntry || !m_unRegisterEntry())
        return;
    m_unRegisterEntry = nullptr;
    m_module->unload();
    m_module.reset();
}

int TNaxLoadablePackageList::Add(std::unique_ptr<TNaxLoadablePackage> package)
{
    m_packages.push_back(std::move(package));
    // Returns the index of the new package.
    return Count() - 1;
}

// First exact, case-sensitive match; -1 when none matches.
int TNaxLoadablePackageList::IndexOfName(const QString& name) const
{
    for (int index = 0; index < Count(); ++index)
        if (GetItem(index).GetFileName() == name)
            return index;
    return -1;
}

void TNaxLoadablePackageList::Clear()
{
    m_packages.clear();
}

// --- Definitions

TNaxTableViewerConnection::TNaxTableViewerConnection(int priority, const QString& packageId, const QString& viewerId,
                                                     int tableId, const QString& packageSwitch)
    : m_tableId(tableId)
{
    // With a -p switch that names another package, case-insensitively, only the table id is kept.
    // The empty package name then finds no package unless one is listed with an empty file name,
    // so HasViewer is false and the row is never picked.
    if (!packageSwitch.isEmpty() && packageSwitch.toUpper() != packageId.toUpper())
        return;
    m_viewerName = viewerId;
    m_packageName = packageId;
    m_priority = priority;
}

bool TNaxTableViewerConnection::HasViewer() const
{
    TNaxLoadablePackage* package = FindPackage(m_packageName);
    if (!package)
        return false;
    // GetPackage may load the library here and throw.
    if (package->GetPackage()->HasViewer(m_viewerName))
        return true;
    ZyDebugWindow().Print(QStringLiteral("Kan ikkje finne viewer [%1] i pakken [%2]").arg(m_viewerName, m_packageName));
    return false;
}

INAXObjectViewer* TNaxTableViewerConnection::CreateViewer(QObject* owner, TNAX_MetaController* metaController,
                                                          int tableId) const
{
    TNaxLoadablePackage* package = FindPackage(m_packageName);
    if (!package)
        return nullptr;
    const TNaxLoadablePackageViewerData data(metaController, tableId, owner);
    return package->GetPackage()->CreateViewer(m_viewerName, data);
}

int TNaxTableViewerConnectionList::Add(std::unique_ptr<TNaxTableViewerConnection> connection)
{
    m_connections.push_back(std::move(connection));
    return Count() - 1;
}

// Only connections for the table that the predicate accepts and whose package has the viewer
// count. The lowest priority number wins, and on a tie the earlier index stays. For example, rows
// with priorities 5 and 1 give the 1.
int TNaxTableViewerConnectionList::FindBestWhere(
    int tableId, const std::function<bool(const TNaxTableViewerConnection&)>& accepts) const
{
    int best = -1;
    for (int index = 0; index < Count(); ++index) {
        const TNaxTableViewerConnection& connection = GetItem(index);
        if (connection.GetTableId() != tableId || !accepts(connection) || !connection.HasViewer())
            continue;
        if (best < 0 || connection.GetPriority() < GetItem(best).GetPriority())
            best = index;
    }
    return best;
}

int TNaxTableViewerConnectionList::FindBest(int tableId) const
{
    return FindBestWhere(tableId, [](const TNaxTableViewerConnection&) { return true; });
}

int TNaxTableViewerConnectionList::FindByViewerName(int tableId, const QString& viewerName) const
{
    return FindBestWhere(tableId, [&](const TNaxTableViewerConnection& connection) {
        // Viewer names compare case-insensitively.
        return connection.GetViewerName().compare(viewerName, Qt::CaseInsensitive) == 0;
    });
}

TNaxTableViewerConnection* TNaxTableViewerConnectionList::FindConnection(int tableId, const QString& viewerName) const
{
    // An empty name asks for the table's best connection; null when nothing qualifies.
    const int index = viewerName.isEmpty() ? FindBest(tableId) : FindByViewerName(tableId, viewerName);
    return index < 0 ? nullptr : &GetItem(index);
}

// --- The unit's globals

void InitializeViewerDefinitions(std::shared_ptr<INaxApplication> application)
{
    ZyDebugWindow().Print(QStringLiteral("Kjører InitializeViewerDefinitions"));
    Definitions() = std::make_unique<TViewerDefinitions>();
    Definitions()->application = std::move(application);
}

void FinalizeViewerDefinitions()
{
    TNaxTraceSection trace(QStringLiteral("finalization NAXF_UViewerDefinitions"));
    if (!Definitions())
        return;
    // The packages go before the application they were registered with.
    Definitions()->connections.Clear();
    Definitions()->packages.Clear();
    Definitions().reset();
}

TNaxLoadablePackageList* NaxLoadablePackageList()
{
    return Definitions() ? &Definitions()->packages : nullptr;
}

TNaxTableViewerConnectionList* NaxTableViewerConnectionList()
{
    return Definitions() ? &Definitions()->connections : nullptr;
}

std::shared_ptr<INaxApplication> ViewerDefinitionsApplication()
{
    return Definitions() ? Definitions()->application : nullptr;
}

void NaxLinkPackage(TNaxPackageInit& packageInit, const QString& fileName)
{
    NAX_ASSERT(NaxLoadablePackageList());
    std::shared_ptr<INAXDynamicLoadPackageEx> registered;
    // Registers with the application stored by InitializeViewerDefinitions.
    packageInit.RegisterPackage(ViewerDefinitionsApplication(), registered);
    // A linked package is part of the program's own file: the program's version is its version.
    NaxLoadablePackageList()->Add(TNaxLoadablePackage::CreateLinked(nullptr, packageInit.GetPackage(), fileName));
}

// --- The factory

TNaxViewerFactory::TNaxViewerFactory(std::shared_ptr<INaxDBServices> services,
                                     std::function<std::shared_ptr<INAXMetaData>()> activeMetaData,
                                     QStringList parameters)
    : m_services(std::move(services)), m_activeMetaData(std::move(activeMetaData)),
      m_packageSwitch(GetCmdLineSwitchValue(QStringLiteral("p"), kNaxSwitchChars, true, parameters))
{
}

INAXObjectViewer* TNaxViewerFactory::CreateViewer(QObject* owner, TNAX_MetaController* metaController,
                                                  const QString& viewerName, int tableId)
{
    TNaxTableViewerConnectionList* connections = NaxTableViewerConnectionList();
    NAX_ASSERT(connections);
    // The first request with an empty list reads the definitions. When they give no usable row,
    // the list stays empty and the next request reads them again.
    if (connections->Count() == 0)
        RegisterViewers();
    const TNaxTableViewerConnection* connection = connections->FindConnection(tableId, viewerName);
    return connection ? connection->CreateViewer(owner, metaController, tableId) : nullptr;
}

QString TNaxViewerFactory::DefinitionsSql()
{
    // Rows of one table come together, highest priority number first; RegisterViewersForTable
    // reads on from the located row until TABELL_ID changes.
    return QStringLiteral("select tabell_id, viewer_id, pakke_id, prioritet from app__tabell_viewer "
                          "order by tabell_id, prioritet desc");
}

void TNaxViewerFactory::RegisterViewers()
{
    NAX_ASSERT(m_activeMetaData());
    UnRegisterViewers();
    // UnRegisterViewers runs again in the overload; clearing an empty list changes nothing.
    RegisterViewers(*m_services->OpenDataSet(DefinitionsSql()));
}

void TNaxViewerFactory::RegisterViewers(TOracleDataSet& definitions)
{
    const std::shared_ptr<INAXMetaData> metaData = m_activeMetaData();
    NAX_ASSERT(metaData);
    UnRegisterViewers();
    RegisterViewersForCategory(*metaData->GetRootCategory(), definitions);
}

void TNaxViewerFactory::UnRegisterViewers()
{
    TNaxTraceSection trace(QStringLiteral("TNAXFdmMain.UnRegisterViewers"));
    // Only the definitions go: the linked packages register once, at start, and a reload
    // that dropped them would leave every table without a viewer for the rest of the run.
    if (TNaxTableViewerConnectionList* connections = NaxTableViewerConnectionList())
        connections->Clear();
    else
        ZyDebugWindow().Print(QStringLiteral("Hopper ut av UnRegisterViewers, NaxTableViewerConnectionList=nil"));
}

// Subcategories and their tables are walked from the last to the first; tables held directly
// by the root category get no definitions.
void TNaxViewerFactory::RegisterViewersForCategory(const TNaxMetaData_TableCategory& category,
                                                   TOracleDataSet& definitions)
{
    // A subcategory's own tables register before its deeper subcategories. A subcategory without
    // tables is skipped along with everything below it.
    for (int index = category.GetSubCategoryCount() - 1; index >= 0; --index) {
        const TNaxMetaData_TableCategory& subCategory = *category.GetSubCategory(index);
        if (!subCategory.ContainsTables())
            continue;
        for (int tableIndex = subCategory.GetTableCount() - 1; tableIndex >= 0; --tableIndex) {
            // A failure on one table is shown and the walk goes on with the next table.
            try {
                RegisterViewersForTable(subCategory.GetTable(tableIndex)->GetTableID(), definitions);
            } catch (const std::exception& error) {
                NaxApplication::ShowException(error);
            }
        }
        RegisterViewersForCategory(subCategory, definitions);
    }
}

// A table in two categories is read once, unless it has no usable definition yet.
void TNaxViewerFactory::RegisterViewersForTable(int tableId, TOracleDataSet& definitions)
{
    TNaxTableViewerConnectionList& connections = *NaxTableViewerConnectionList();
    // FindBest calls HasViewer, so this check can already load packages.
    if (connections.FindBest(tableId) >= 0)
        return;
    // Places the dataset on a row of this table; the order by keeps the table's other rows right
    // after it.
    if (!definitions.Locate(QStringLiteral("TABELL_ID"), tableId))
        return;
    while (!definitions.Eof() && definitions.FieldByName(QStringLiteral("TABELL_ID"))->AsInteger() == tableId) {
        // Rows that the -p switch filters out are still added, without a package or viewer name.
        connections.Add(std::make_unique<TNaxTableViewerConnection>(
            int(definitions.FieldByName(QStringLiteral("PRIORITET"))->AsInteger()),
            definitions.FieldByName(QStringLiteral("PAKKE_ID"))->AsString(),
            definitions.FieldByName(QStringLiteral("VIEWER_ID"))->AsString(), tableId, m_packageSwitch));
        definitions.Next();
    }
}
