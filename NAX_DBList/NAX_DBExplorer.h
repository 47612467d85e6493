#pragma once

#include "NAX_ExplorerControllers.h"

class TNAX_DOAMetaController;
class TOracleSession;

// The views of the database tree's directories: the name, the kind and the owner of each
// object. In a selection directory the user may change, the view offers a new directory and
// a new list of each object table, and renaming in place.
class TNaxDBDirectoryContentController : public TNaxDirectoryContentController {
public:
    TNaxDBDirectoryContentController();

    TNaxDirectoryOperations& GetOperations() override;
    void ExecuteOperation(QObject* sender, TNaxDirectoryOperation& operation) override;
    void SetObjectFlag(TNaxDirectoryContentObject* object, bool& value) override;
};

// A fixed tool of the explorer; the host's object-operation handler carries out its one
// operation, captioned "Åpne".
class TNaxDBToolsObject : public TNaxDirectoryContentObject {
protected:
    TNaxDBToolsObject(const QString& caption, int imageIndex, const QString& operationName);
};

// Opens an explorer window, or brings the open one forward.
class TNaxDBToolsExplorer final : public TNaxDBToolsObject {
public:
    TNaxDBToolsExplorer();
};

// Changes the database password of the logged-on user.
class TNaxDBToolsPassword final : public TNaxDBToolsObject {
public:
    TNaxDBToolsPassword();
};

// Opens a new SQL window.
class TNaxDBToolsSQLWindow final : public TNaxDBToolsObject {
public:
    TNaxDBToolsSQLWindow();
};

// "Verktøy": the fixed tools, and no sub-directories.
class TNaxDBToolsDirectoryObject final : public TNaxDirectoryObject {
public:
    TNaxDBToolsDirectoryObject();

    TNAX_DOAMetaController* GetMetaController() const { return m_metaController; }
    void SetMetaController(TNAX_DOAMetaController* metaController) { m_metaController = metaController; }

    bool LoadSubDirectories() override { return true; }
    bool LoadContents() override;
    bool Delete() override { return false; }

private:
    TNAX_DOAMetaController* m_metaController = nullptr;
};

// The root of the database explorer tree, captioned with the application title: the main data
// module installs it at start-up with the meta controller (table names and icons) and the
// session of every database directory below it (the list session). It cannot be deleted.
class TNaxDBRootDirectoryObject : public TNaxDirectoryObject {
public:
    static constexpr int kRootImageIndex = 2;

    TNaxDBRootDirectoryObject();

    TNAX_DOAMetaController* GetMetaController() const { return m_metaController; }
    void SetMetaController(TNAX_DOAMetaController* metaController) { m_metaController = metaController; }
    TOracleSession* GetSession() const { return m_session; }
    void SetSession(TOracleSession* session) { m_session = session; }

    // The users' selections and the tools directory; the data sources come first once they
    // are built.
    bool LoadSubDirectories() override;
    bool Delete() override { return false; }

private:
    TNaxPlatformImageList m_smallImages{16, 16};
    TNaxPlatformImageList m_largeImages{32, 32};
    TNAX_DOAMetaController* m_metaController = nullptr;
    TOracleSession* m_session = nullptr;
};
