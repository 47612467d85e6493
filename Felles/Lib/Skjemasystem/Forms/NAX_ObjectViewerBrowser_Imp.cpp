/*
 * Lets an object viewer browse the result of a search window. Next and Previous move the window's
 * result dataset or its grid and show the newly focused object, BrowseObjects searches for given
 * ids, and ViewObject shows the viewer page. It also keeps the result in step with edits:
 * RemoveCurrentObject deletes the current row, and BeginInserts, AddInsert and EndInserts collect
 * pairs of object id and row id and write them as new rows, optionally in place of the current
 * row. Every call goes through the window given at construction, and calls that need a result
 * raise when it is missing or closed.
 */
#include "NAX_ObjectViewerBrowser_Imp.h"

#include "F_ObjektRedigering.h"
#include "NAX_Basis.h"
#include "NAX_MetaData_ExpressGrid.h"
#include "NAX_ObjectViewer.h"
#include "NaxException.h"
#include "NaxGridModel.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "ZyDebugWindow.h"

#include <QScopeGuard>

namespace {

const QString kClassName = QStringLiteral("TNaxObjectViewerBrowser");

} // namespace

TNaxObjectViewerBrowser::TNaxObjectViewerBrowser(TfrmObjektRedigering* window)
    : m_window(window)
{
    NAX_ASSERT(window);
}

TNaxObjectViewerBrowser::~TNaxObjectViewerBrowser()
{
    TNaxTraceSection section(kClassName + QStringLiteral(".Destroy"));
    ZyDebugWindow().Print(QStringLiteral("Class is: ") + kClassName);
}

TfrmObjektRedigering& TNaxObjectViewerBrowser::Window() const
{
    NAX_ASSERT(m_window);
    return *m_window;
}

TOracleDataSet& TNaxObjectViewerBrowser::OpenResult(const QString& message) const
{
    TOracleDataSet* result = Window().ResultDataSet();
    // A missing or closed result dataset means no search has run, and the caller's message is
    // raised.
    if (!result || !result->Active())
        throw Exception(message);
    return *result;
}

std::shared_ptr<INaxTableObjectIterator> TNaxObjectViewerBrowser::GetTableObjectIterator(int selectionKind)
{
    // Any nonzero selectionKind asks the window for the selected objects.
    return Window().CreateTableObjectIterator(selectionKind != 0);
}

bool TNaxObjectViewerBrowser::Next(bool skipSameObject)
{
    return Move(1, skipSameObject, QStringLiteral("Ikke mulig å bla til neste fordi søk ikke er utført."));
}

bool TNaxObjectViewerBrowser::Previous(bool skipSameObject)
{
    return Move(-1, skipSameObject, QStringLiteral("Ikke mulig å bla tilbake til forrige fordi søk ikke er utført."));
}

bool TNaxObjectViewerBrowser::Move(int step, bool skipSameObject, const QString& notSearchedMessage)
{
    TOracleDataSet& result = OpenResult(notSearchedMessage);
    const QString startId = Window().GetCurrentID();
    // With rows A, A, B on the first A and skipSameObject set, the first step lands on the second
    // A, whose id matches, so a second step reaches B and B is shown. If a run of the same id
    // reaches the end, found is false and nothing is shown.
    bool found = Step(result, step);
    while (skipSameObject && found && Window().GetCurrentID() == startId)
        found = Step(result, step);
    // A move of the viewer's is one, not a run: its object is shown at once, and only once.
    if (found)
        Window().ShowFocusedObject();
    return found;
}

bool TNaxObjectViewerBrowser::Step(TOracleDataSet& result, int step)
{
    // While the grid sorts or groups, "next" is what the user sees next; group rows are
    // passed over into their first data row. Otherwise the grid shows the dataset's order,
    // whose own moves also fetch rows not read yet.
    TNaxResultGrid& grid = *Window().grid1;
    const TOracleDataSetModel* rows = grid.Model()->Source();
    // A null source model counts as unsorted, so the dataset moves itself.
    if (grid.GroupMode() || (rows && !rows->SortKeys().isEmpty()))
        return grid.MoveFocus(step);
    result.MoveBy(step);
    // A move past either end sets Eof or Bof, and the step reports that nothing was found.
    return step > 0 ? !result.Eof() : !result.Bof();
}

void TNaxObjectViewerBrowser::BrowseObjects(const QStringList& objectIds)
{
    TNaxTraceSection section(kClassName + QStringLiteral(".BrowseObjects"));
    Window().SearchForIDs(objectIds, true);
}

std::shared_ptr<INaxDBServices> TNaxObjectViewerBrowser::GetDBServices()
{
    return Window().GetDBServices();
}

void TNaxObjectViewerBrowser::ViewObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument)
{
    INAXObjectViewer* viewer = Window().GetViewer();
    if (!viewer)
        throw Exception(QStringLiteral("Søkeskjemaet har ingen objektviser."));
    SetViewerVisible(true);
    viewer->ShowObject(objectId, std::move(argument));
}

bool TNaxObjectViewerBrowser::GetViewerVisible()
{
    // The viewer counts as visible unless the search page is active in display mode 0.
    return !(Window().IsSearchPageActive() && Window().GetVisningsmodus() == 0);
}

void TNaxObjectViewerBrowser::SetViewerVisible(bool visible)
{
    if (visible) {
        Window().ShowViewerPage();
        return;
    }
    Window().SetVisningsmodus(0);
    Window().ActivateSearchPage();
}

void TNaxObjectViewerBrowser::RemoveCurrentObject()
{
    OpenResult(QStringLiteral("Ikke mulig å fjrene objekt fordi søk ikke er utført.")).Delete();
}

void TNaxObjectViewerBrowser::BeginInserts()
{
    m_pendingInserts.clear();
}

void TNaxObjectViewerBrowser::AddInsert(const QString& objectId, const QString& rowId)
{
    m_pendingInserts.emplace_back(objectId, rowId);
}

void TNaxObjectViewerBrowser::EndInserts(bool forward, int position, TDeleteHandler deleteHandler)
{
    // The pending pairs are dropped even when inserting throws, so a failed batch never carries
    // into the next.
    const auto forgetPending = qScopeGuard([this] { m_pendingInserts.clear(); });
    Window().CheckSearchDone();
    TOracleDataSet& result = *Window().ResultDataSet();
    // Position 2 replaces the current row; InsertPending then treats the remaining positions, with
    // 1 meaning after the current row and any other value meaning before it.
    if (position == 2)
        ReplaceCurrentRow(result, deleteHandler);
    InsertPending(result, forward, position);
}

void TNaxObjectViewerBrowser::ReplaceCurrentRow(TOracleDataSet& result, const TDeleteHandler& deleteHandler)
{
    const QString place = kClassName + QStringLiteral(".EndInserts");
    if (!deleteHandler)
        RaiseInternalError(QStringLiteral("Manglende Delete Event Handler"), place);
    if (result.IsEmpty())
        throw Exception(QStringLiteral("Skal slette et objekt, men datasettet er allerede tomt."));
    if (Window().GetCurrentID().isEmpty())
        RaiseInternalError(QStringLiteral("Skal slette et objekt, men finner ikke noen ID for dette objektet."), place);
    // The index is read before the delete, since deleting may leave the dataset on another row.
    const int row = result.CurrentRow();
    Window().DeleteCurrentRow(deleteHandler);
    // The rows take the place of the one that left, whatever row the grid focused meanwhile:
    // before the row that followed it, or at the end when it was the last.
    if (row < result.RowCount())
        result.MoveToRow(row);
    else if (!result.IsEmpty())
        result.Last();
}

void TNaxObjectViewerBrowser::InsertPending(TOracleDataSet& result, bool forward, int position)
{
    const bool wasAtEnd = result.Eof() || result.IsEmpty();
    // An empty dataset has no bookmark; -1 marks that case, and the restore guard returns only to
    // a valid bookmark.
    const TOracleDataSet::TBookmark bookmark = result.IsEmpty() ? -1 : result.GetBookmark();
    // Stepping one row forward makes Insert place the new rows after the current row rather than
    // before it.
    if (position == 1 && !wasAtEnd)
        result.Next();
    // Stepping off the last row also turns the inserts into appends.
    const bool appending = wasAtEnd || result.Eof();
    const bool readOnly = result.ReadOnly();
    // Read-only state and the starting row come back on every exit, including a failed insert.
    const auto restore = qScopeGuard([&] {
        result.SetReadOnly(readOnly);
        if (result.BookmarkValid(bookmark))
            result.GotoBookmark(bookmark);
    });
    result.SetReadOnly(false);
    // Each insert goes before the row inserted just before it, so the pairs are taken from
    // the last to keep them in their order, unless the caller asks otherwise.
    const bool inListOrder = forward || appending;
    const int count = int(m_pendingInserts.size());
    // Inserting pairs P1, P2, P3 before row X in reverse gives P3 X, then P2 P3 X, then P1 P2 P3
    // X.
    for (int step = 0; step < count; ++step) {
        const auto& [objectId, rowId] = m_pendingInserts[size_t(inListOrder ? step : count - 1 - step)];
        Window().SetPendingRowId(rowId);
        if (appending)
            result.Append();
        else
            result.Insert();
        try {
            Window().FillNewRow(objectId);
            result.Post();
        } catch (...) {
            // The half-filled row is cancelled before the error goes on; pairs not yet reached are
            // not inserted.
            result.Cancel();
            throw;
        }
    }
}

TNaxTableObjectsDragObject_FromBrowser::TNaxTableObjectsDragObject_FromBrowser(QWidget* control, TNaxResultGrid* grid,
                                                                               TNaxMetaData_Table* table)
    : TNaxTableObjectsDragObject(control, table)
    , m_grid(grid)
{
    NAX_ASSERT(grid);
}
