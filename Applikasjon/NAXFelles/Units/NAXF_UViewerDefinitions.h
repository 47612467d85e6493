#pragma once

#include "NAX_DynamicLoadViewers.h"
#include "NAX_DynamicModuleVersionControl.h"
#include "NAX_PackageInitInclude.h"
#include "NAX_ViewerFactory.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class INAXMetaData;
class INaxDBServices;
class QLibrary;
class TNaxMetaData_TableCategory;
class TOracleDataSet;

// Which viewer shows the objects of a metadata table is data: app__tabell_viewer maps table
// ids to viewer classes, each with the package that offers it and a priority (the smallest
// wins). This unit holds those definitions and the viewer packages known to the shell.

class TNaxLoadablePackageViewerData final : public INaxLoadablePackageViewerData {
public:
    TNaxLoadablePackageViewerData(TNAX_MetaController* metaController, int tableId, QObject* owner)
        : m_metaController(metaController), m_tableId(tableId), m_owner(owner)
    {
    }
    TNAX_MetaController* GetMetaController() const override { return m_metaController; }
    int GetTableId() const override { return m_tableId; }
    QObject* GetOwner() const override { return m_owner; }

private:
    TNAX_MetaController* m_metaController;
    int m_tableId;
    QObject* m_owner;
};

// One viewer package known to the shell: linked into the program and registered already, or
// loaded from its module's local path on first use through its two entry points. Its file
// name, the key of the package list, is the module id: the name in upper case.
class TNaxLoadablePackage : public TNaxLoadableModule {
public:
    static inline const QString RegisterName = QLatin1String(kNaxRegisterPackageName);
    static inline const QString UnRegisterName = QLatin1String(kNaxUnRegisterPackageName);

    // versionControl: none for a package known without the database.
    explicit TNaxLoadablePackage(TNaxModuleVersionControl* versionControl);
    // The package in that file, loaded from there on first use.
    TNaxLoadablePackage(TNaxModuleVersionControl* versionControl, const QString& localPath);
    static std::unique_ptr<TNaxLoadablePackage> CreateLinked(TNaxModuleVersionControl* versionControl,
                                                             std::shared_ptr<INAXDynamicLoadPackageEx> package,
                                                             const QString& fileName);
    ~TNaxLoadablePackage() override;

    const QString& GetFileName() const { return ModuleId(); }
    // Loads the package first when it is not loaded; a failed load raises and the next
    // request tries again.
    std::shared_ptr<INAXDynamicLoadPackageEx> GetPackage();
    void LoadPackage();
    // Lets the package go, and unloads its file when the package agrees.
    void UnloadPackage();

private:
    std::unique_ptr<QLibrary> m_module;
    std::shared_ptr<INAXDynamicLoadPackageEx> m_package;
    TNaxUnRegisterPackageEntry m_unRegisterEntry = nullptr;
};

// The packages in the order they were registered.
class TNaxLoadablePackageList {
public:
    int Add(std::unique_ptr<TNaxLoadablePackage> package);
    // The first package whose file name is exactly the name; -1 when none.
    int IndexOfName(const QString& name) const;
    TNaxLoadablePackage& GetItem(int index) const { return *m_packages.at(size_t(index)); }
    int Count() const { return int(m_packages.size()); }
    void Clear();

private:
    std::vector<std::unique_ptr<TNaxLoadablePackage>> m_packages;
};

// One row of app__tabell_viewer. When the program was started with "-p <package file>", only
// the rows of that package count: the others are kept, emptied, and never chosen.
class TNaxTableViewerConnection {
public:
    // packageSwitch: the value of switch "p", empty when absent.
    TNaxTableViewerConnection(int priority, const QString& packageId, const QString& viewerId, int tableId,
                              const QString& packageSwitch);

    int GetTableId() const { return m_tableId; }
    const QString& GetViewerName() const { return m_viewerName; }
    const QString& GetPackageName() const { return m_packageName; }
    int GetPriority() const { return m_priority; }

    // The package is known and offers the viewer class; loads the package when needed.
    bool HasViewer() const;
    INAXObjectViewer* CreateViewer(QObject* owner, TNAX_MetaController* metaController, int tableId) const;

private:
    int m_tableId;
    QString m_viewerName;
    QString m_packageName;
    int m_priority = -1;
};

class TNaxTableViewerConnectionList {
public:
    int Add(std::unique_ptr<TNaxTableViewerConnection> connection);
    // Of the table's connections whose package offers the viewer, the first with the smallest
    // priority; -1 when none. Every package the table's rows name is asked.
    int FindBest(int tableId) const;
    // The same among the connections of that viewer class (any letter case).
    int FindByViewerName(int tableId, const QString& viewerName) const;
    // By viewer name when one is given, else the best one; none when nothing fits.
    TNaxTableViewerConnection* FindConnection(int tableId, const QString& viewerName) const;
    TNaxTableViewerConnection& GetItem(int index) const { return *m_connections.at(size_t(index)); }
    int Count() const { return int(m_connections.size()); }
    void Clear() { m_connections.clear(); }

private:
    int FindBestWhere(int tableId, const std::function<bool(const TNaxTableViewerConnection&)>& accepts) const;

    std::vector<std::unique_ptr<TNaxTableViewerConnection>> m_connections;
};

// Makes the lists and keeps the application that packages loaded later register with. The
// main data module calls it once, before its start-up.
void InitializeViewerDefinitions(std::shared_ptr<INaxApplication> application);
// Frees the lists and lets the application go; every package is released, so this must run
// before the packages' own finalisation.
void FinalizeViewerDefinitions();
// None outside Initialize and Finalize.
TNaxLoadablePackageList* NaxLoadablePackageList();
TNaxTableViewerConnectionList* NaxTableViewerConnectionList();
std::shared_ptr<INaxApplication> ViewerDefinitionsApplication();

// The link of a package compiled into the program: registers it with the application and
// adds it to the package list under its file name.
void NaxLinkPackage(TNaxPackageInit& packageInit, const QString& fileName);

// The main data module's viewer factory. It reaches the meta controller through the model it
// has loaded: activeMetaData gives none while the controller is inactive.
class TNaxViewerFactory final : public INaxViewerFactory {
public:
    // parameters: the program's command line, which may choose one package with "-p".
    TNaxViewerFactory(std::shared_ptr<INaxDBServices> services,
                      std::function<std::shared_ptr<INAXMetaData>()> activeMetaData, QStringList parameters);

    INAXObjectViewer* CreateViewer(QObject* owner, TNAX_MetaController* metaController, const QString& viewerName,
                                   int tableId) override;
    void RegisterViewers() override;
    void UnRegisterViewers() override;
    // The select of the viewer definitions, and RegisterViewers from its rows, for a caller
    // that reads them together with other selects.
    static QString DefinitionsSql();
    void RegisterViewers(TOracleDataSet& definitions);

private:
    void RegisterViewersForCategory(const TNaxMetaData_TableCategory& category, TOracleDataSet& definitions);
    void RegisterViewersForTable(int tableId, TOracleDataSet& definitions);

    std::shared_ptr<INaxDBServices> m_services;
    std::function<std::shared_ptr<INAXMetaData>()> m_activeMetaData;
    QString m_packageSwitch;
};
