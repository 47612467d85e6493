#pragma once

#include "NAX_ObjectViewerBrowser.h"
#include "NAX_TableObjects.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxResultGrid.h"

#include <QPointer>
#include <utility>
#include <vector>

class TOracleDataSet;
class TfrmObjektRedigering;

// The search window's browser: what the window's viewer, and whoever opened the window,
// browse. It moves through the window's result, searches given objects, shows one object at
// once, shows or hides the viewer's page, and puts objects into the result or takes them out
// of it, never touching the table. Not while the window's search runs.
class TNaxObjectViewerBrowser final : public INaxTableObjectIteratorProvider,
                                      public INAXObjectViewerBrowser_WithViewObjectMethod,
                                      public INaxObjectViewerBrowser_WithViewerVisibility,
                                      public INaxObjectViewerBrowser_WithRemoveObject,
                                      public INaxObjectViewerBrowser_WithInserts {
public:
    explicit TNaxObjectViewerBrowser(TfrmObjektRedigering* window);
    ~TNaxObjectViewerBrowser() override;

    // selectionKind: 0 the selected rows, otherwise every row of the result.
    std::shared_ptr<INaxTableObjectIterator> GetTableObjectIterator(int selectionKind) override;

    // Skipping the same object passes over rows that show the object the move started on.
    bool Next(bool skipSameObject) override;
    bool Previous(bool skipSameObject) override;
    void BrowseObjects(const QStringList& objectIds) override;
    std::shared_ptr<INaxDBServices> GetDBServices() override;
    void ViewObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument) override;

    // Hidden only behind the search page in view mode 0.
    bool GetViewerVisible() override;
    void SetViewerVisible(bool visible) override;

    void RemoveCurrentObject() override;

    void BeginInserts() override;
    void AddInsert(const QString& objectId, const QString& rowId) override;
    void EndInserts(bool forward, int position, TDeleteHandler deleteHandler) override;

private:
    TfrmObjektRedigering& Window() const;
    // The result must be open; otherwise raises the message.
    TOracleDataSet& OpenResult(const QString& message) const;
    bool Move(int step, bool skipSameObject, const QString& notSearchedMessage);
    // One step in the grid's display order (sorting and grouping) or the dataset's order.
    bool Step(TOracleDataSet& result, int step);
    void ReplaceCurrentRow(TOracleDataSet& result, const TDeleteHandler& deleteHandler);
    void InsertPending(TOracleDataSet& result, bool forward, int position);

    QPointer<TfrmObjektRedigering> m_window;
    // (object id, row id)
    std::vector<std::pair<QString, QString>> m_pendingInserts;
};

// The marked rows of a search window on their way to another window, a list or an operation;
// it knows the grid they were dragged from.
class TNaxTableObjectsDragObject_FromBrowser final : public TNaxTableObjectsDragObject {
public:
    TNaxTableObjectsDragObject_FromBrowser(QWidget* control, TNaxResultGrid* grid, TNaxMetaData_Table* table);
    TNaxResultGrid* GetGrid() const { return m_grid; }

private:
    QPointer<TNaxResultGrid> m_grid;
};
