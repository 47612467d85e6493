#pragma once

#include "NAX_DBExplorer.h"
#include "NAX_DBSelection.h"
#include "NaxDBListTest.h"
#include "NaxException.h"

#include <QStringList>

namespace NaxTest {

// The suite's lists seen through an explorer tree of the test's own, made anew on a session
// as each start of the program makes it.
class DBDirectoryTest : public DBListTest {
protected:
    // The root of a new tree on the session, with its top directories loaded.
    TNaxDBRootDirectoryObject& Root(TOracleSession* on)
    {
        m_root.reset(new TNaxDBRootDirectoryObject());
        m_root->SetMetaController(metaController);
        m_root->SetSession(on);
        m_root->EnsureSubDirectories();
        return *m_root;
    }
    static TNaxDBSelectionRootDirectoryObject& Selections(TNaxDBRootDirectoryObject& root)
    {
        auto* selections = dynamic_cast<TNaxDBSelectionRootDirectoryObject*>(root.GetSubDirectory(1));
        NAX_ASSERT(selections);
        return *selections;
    }
    // The selection root of a new tree on the session.
    TNaxDBSelectionRootDirectoryObject& Selections(TOracleSession* on) { return Selections(Root(on)); }
    static QStringList SubDirectoryCaptions(TNaxDirectoryObject& directory)
    {
        QStringList captions;
        directory.EnsureSubDirectories();
        for (int i = 0; i < directory.GetSubDirectoryCount(); ++i)
            captions << directory.GetSubDirectory(i)->GetCaption();
        return captions;
    }
    // The contents as the directory holds them, and so as a view shows them.
    static QStringList Contents(TNaxDirectoryObject& directory)
    {
        QStringList captions;
        directory.EnsureContents();
        for (int i = 0; i < directory.GetContentCount(); ++i)
            captions << directory.GetContent(i)->GetCaption();
        return captions;
    }

    TNaxOwnedContentObject<TNaxDBRootDirectoryObject> m_root;
};

} // namespace NaxTest
