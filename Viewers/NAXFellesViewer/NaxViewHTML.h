#pragma once

#include "NAX_ObjectViewerFrame.h"

class QAction;
class QToolBar;
class TNaxObjectViewHTML;

// The viewer of tables whose objects the server shows as HTML pages: the focused object of
// the search result in the page panel, with previous and next, the font and printing. It
// edits nothing; clearing leaves the last page on screen.
class TNaxViewHTML : public TNaxObjectViewerFrame {
    Q_OBJECT
public:
    TNaxViewHTML(QObject* owner, TNAX_MetaController* metaController, int tableId);

    void ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument) override;
    void ClearObject(bool createNew) override;

    TNaxObjectViewHTML* NaxObjectViewHTML() const { return m_panel; }
    const QString& CurrentObjectId() const { return m_objectId; }

    QAction* ActionPrevious;
    QAction* ActionNext;
    QAction* ActionFont;
    QAction* ActionPrint;

protected:
    void InitViewer() override;

private:
    void UpdateActions();

    TNAX_MetaController* m_metaController;
    int m_tableId;
    QString m_objectId;
    TNaxObjectViewHTML* m_panel;
};
