#pragma once

#include "NAX_ExplorerControllers.h"

class TNAX_DOAMetaController;
class TOracleSession;

// The views of the database tree's directories: the name, the kind and the owner of each
// object.
class TNaxDBDirectoryContentController : public TNaxDirectoryContentController {
public:
    TNaxDBDirectoryContentController();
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

    bool Delete() override { return false; }

private:
    TNaxPlatformImageList m_smallImages{16, 16};
    TNaxPlatformImageList m_largeImages{32, 32};
    TNAX_DOAMetaController* m_metaController = nullptr;
    TOracleSession* m_session = nullptr;
};
