#pragma once

#include <QWidget>

#include "NAX_ObjectViewer.h"

class TNAX_MetaController;

// The package the shell's tests load at run time, as the version administration loads a
// package file: it offers the viewer classes TNaxTestViewerA and TNaxTestViewerB.

// A viewer that remembers what its package gave it.
class TNaxTestViewer : public QWidget, public INAXObjectViewer {
public:
    TNaxTestViewer(const QString& className, TNAX_MetaController* metaController, int tableId)
        : ClassName(className), MetaController(metaController), TableId(tableId)
    {
    }
    void ShowObject(const QString&, std::shared_ptr<INAXObjectViewerArgument>) override {}
    void ClearObject(bool) override {}
    void CloseViewer(int& closeAction) override { closeAction = 2; }
    QWidget* GetControl() override { return this; }
    std::shared_ptr<INAXObjectViewerBrowser> GetBrowser() override { return m_browser; }
    void SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser) override { m_browser = std::move(browser); }
    bool NextObject() override { return false; }
    bool PreviousObject() override { return false; }

    const QString ClassName;
    TNAX_MetaController* const MetaController;
    const int TableId;

private:
    std::shared_ptr<INAXObjectViewerBrowser> m_browser;
};

// What the package finds of the process-wide objects when it looks from inside.
struct TNaxTestPackageSeen {
    const void* definitionsApplication;
    const void* currentMetaData;
    const void* packageList;
};
using TNaxTestPackageSeenEntry = TNaxTestPackageSeen (*)();
