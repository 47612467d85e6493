#pragma once

#include <QString>

class INAXObjectViewer;
class QObject;
class TNAX_MetaController;

// Creates the viewer of a metadata table from the table-to-viewer definitions and the viewer
// packages. The main data module is the program's one factory.
class INaxViewerFactory {
public:
    virtual ~INaxViewerFactory() = default;

    // The viewer of the table: of the class named when a name is given (any letter case),
    // else the best one the definitions offer. Nothing when no package offers one. The frame
    // is owned by the owner; the meta controller is the controller object behind the caller's
    // controller interface.
    virtual INAXObjectViewer* CreateViewer(QObject* owner, TNAX_MetaController* metaController,
                                           const QString& viewerName, int tableId) = 0;
    // Reads the definitions again; the meta controller must be active.
    virtual void RegisterViewers() = 0;
    // Forgets the definitions; the next viewer request reads them again. The packages stay
    // registered.
    virtual void UnRegisterViewers() = 0;
};
