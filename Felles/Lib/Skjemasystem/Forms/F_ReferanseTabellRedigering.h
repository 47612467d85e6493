#pragma once

#include "NAX_BrowseWindow.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class INAXMetaData;
class INaxBrowseTableArguments;
class INaxDBServices;
class INaxQueryBuilder;
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTabWidget;
class QToolButton;
class TNAXDataSetThread;
class TNAX_MetaController;
class TNaxInspector;
class TNaxMetaData_Table;
class TNaxQueryInspector;
class TNaxResultGrid;
class TNaxWindowSearch;
class TOracleDataSet;
class TOracleDataSetModel;
class TOracleGridDelegate;
class TOracleNavigator;

class TNaxTableObjectsDragObject;

// The sequence that gives a new row of a table its key: the table's sequence as it stands
// when it names its schema, else prefixed by the table's schema and ".". A bare name of a
// table without schema raises the internal error "Tabellen: <table> mangler skjemanavn i
// metadatabasen".
QString NaxReferenceTableSequence(const QString& sequence, const QString& schema, const QString& tableName);

// The editor of one reference table (terms, types, codes): the whole table in a grid, a
// search inspector that narrows it on the search thread with "Stopp" at hand, the count,
// grouping and export of the rows, editing in place once "Tillat redigering" is down, saved
// with "Lagre" and undone with "Angre" on the window's own session, drags of the marked rows
// as table objects, and, for tables marked for normalisation, the merge of marked rows into
// one destination row. Nothing is committed before "Lagre".
//
// The rows stand in the result grid; while editing is allowed they stand in an editing grid
// over the same rows instead, where cells are edited in place.
class TfrmReferanseTabellRedigering final : public QMainWindow, public INaxBrowseWindow {
    Q_OBJECT
public:
    // Opens the window of the request's reference table on the request's services (the
    // window's session for its whole life), with the table's roles enabled on them.
    static TfrmReferanseTabellRedigering* BrowseTable(TNAX_MetaController& metaController,
                                                      const std::shared_ptr<INaxBrowseTableArguments>& arguments);

    explicit TfrmReferanseTabellRedigering(std::shared_ptr<INaxDBServices> services);
    ~TfrmReferanseTabellRedigering() override;

    // Opening the table again brings this window forward.
    int GetBrowsedTableId() const override { return m_tableId; }
    int GetBrowsedListId() const override { return 0; }

    // The window's table; none when the model has no table of its id.
    TNaxMetaData_Table* GetMetaTable() const;
    // The same, or the internal error "Fant ikke tabell med id: <id>".
    TNaxMetaData_Table& MustGetTable() const;
    std::shared_ptr<INaxDBServices> GetDBServices() const { return m_services; }

    // Shows the table: caption, the "Normalisering" page when the table is marked for it,
    // every row, the key and sequence of new rows, and the inspector with the focus on the
    // table's primary search field.
    void InternVisDegMed(TNAX_MetaController& metaController, TNaxMetaData_Table* table,
                         std::shared_ptr<INaxDBServices> services);

    TOracleDataSet* DataSet() const { return dataset1; }
    INaxQueryBuilder& QueryBuilder() const { return *m_builder; }
    TNaxQueryInspector& QueryInspector() const { return *m_inspector; }
    // The rows' field of the one-field primary key; empty for other keys.
    const QString& KeyFieldName() const { return m_keyFieldName; }
    bool IsSearching() const;

    void ExecuteSearch();
    void TerminateSearch();
    void ClearSearchValues();
    void SetGroupMode(bool on);
    void AdjustColumnsWidth();
    // The rows of the table that every session sees, counted on the main session.
    QString CountRows() const;
    void SetEditMode(bool on);
    bool EditMode() const;
    // Editing on, the editing grid focused and a new row inserted there.
    void NewRow();
    // The current row posted, then the session committed. A failed commit takes the changes
    // with it: the rows are then read again as stored, or, where the server cannot be
    // reached, stay shown and pending; saving them then reads them again and says that they
    // were not saved. A post that finds the connection lost is made once more on the new
    // one, once the user has been told what went with the old.
    //
    // While there are changes, the window asks every few seconds whether the server still
    // answers. When the connection is made anew after a loss (a restart of the server), the
    // user is told at once in the notice of the reconnect: rows written and not saved are
    // lost, and read again as stored; the row being edited is the client's still, and is
    // kept, edited anew, for the next "Lagre".
    void Save();
    // The session rolled back, then the rows read again.
    void Undo();
    bool HasPendingChanges() const;
    // The key values of the marked rows, as text, in display order.
    QStringList MarkedIds() const;
    // What a drag of the marked rows carries: the table and the marked rows' keys. A table
    // without a one-field key raises the model's error.
    TNaxTableObjectsDragObject* CreateDragObject();

    // The current row becomes the destination of the merge.
    void UseCurrentAsDestination();
    // Merges the marked rows into the destination after asking; nothing is committed.
    void MergeMarkedIntoDestination();
    // The destination's key; empty until one is chosen.
    const QString& Destination() const { return m_destination; }

    QLabel* Header1 = nullptr;
    QLabel* Header2 = nullptr;
    QToolButton* btnGroupMode = nullptr;
    QPushButton* btnTellAntall = nullptr;
    QToolButton* btnEnableEditMode = nullptr;
    QToolButton* btnLagre = nullptr;
    QToolButton* btnAngre = nullptr;
    TOracleNavigator* navigator = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tshSearch = nullptr;
    QWidget* tshNormalisering = nullptr;
    TNaxInspector* searchInspector = nullptr;
    QToolButton* btnTerminateQuery = nullptr;
    QPushButton* btnDestinasjon = nullptr;
    QLineEdit* txtDestinasjon = nullptr;
    QPushButton* btnSlaaSammen = nullptr;
    QStackedWidget* gridPages = nullptr;
    TNaxResultGrid* grid1 = nullptr;
    QTableView* gridEdit = nullptr;

    QAction* acExecuteSearch = nullptr;
    QAction* acClearSearchValues = nullptr;
    QAction* acAdjustColumnsWidth = nullptr;
    QAction* acTerminateSearch = nullptr;
    QAction* acSaveSelectedAsHTML = nullptr;
    QAction* acSaveAllAsHTML = nullptr;
    QAction* acSaveSelectedAsXLS = nullptr;
    QAction* acSaveAllAsXLS = nullptr;
    QAction* acLagre = nullptr;
    QAction* acAngre = nullptr;
    QAction* acNyRad = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    QAction* NewAction(const QString& caption, const std::function<void()>& handler);
    void CreateComponents();
    QWidget* CreateTopPanel();
    QWidget* CreateSearchPage();
    QWidget* CreateNormalisationPage();
    QWidget* CreateGrids();
    void CreateMenus();
    std::shared_ptr<INAXMetaData> MetaData() const;

    // "Tillat redigering", "Ny rad" and the merge are there as far as the server lets the
    // login write the table.
    void OfferWhatTheLoginMayWrite(TNaxMetaData_Table& table);
    // Follows the session's connection while there are changes (see Save).
    void WatchTheConnection();
    void Reconnected(bool lostUncommittedWork);
    // The rows read as stored, with the row being edited edited anew as the user typed it.
    void ReadAgainKeepingTheEdit();
    // The editing grid's cells, whose open editor may hold a text typed and not written yet.
    TOracleGridDelegate& CellEditor() const;
    void PostAndCommit();
    void PopulateSearchInspector();
    void FocusPrimarySearchField(TNaxMetaData_Table& table);
    void SetupNewRows(TNaxMetaData_Table& table);
    void OpenTable(TNaxMetaData_Table& table);
    void SearchDone(TNAXDataSetThread& search);
    // The captions and widths of the columns, and the rows' key, after the rows changed.
    void ShowRows();
    void UpdateSaveActions();
    // The row being edited or inserted is posted; a refusal raises and the row stays.
    void PostEditedRow();
    void StartRowDrag();
    // Posts an edit as "Lagre" does, then asks about what is pending. False keeps the
    // window open.
    bool PrepareClose();

    QPointer<TNAX_MetaController> m_metaController;
    std::shared_ptr<INaxDBServices> m_services;
    int m_tableId = 0;
    std::shared_ptr<INaxQueryBuilder> m_builder;
    std::shared_ptr<TNaxQueryInspector> m_inspector;
    std::unique_ptr<TNaxWindowSearch> m_search;
    QString m_keyFieldName;
    QString m_destination;
    // The rows show changes that a failed commit did not store and that could not be
    // replaced by the stored rows yet.
    bool m_lostChanges = false;
    // Rows are written on the session and not saved (posted, deleted or merged).
    bool m_rowsWritten = false;
    // The post under way writes a row.
    bool m_postWrites = false;
    // The rows are to be read again after a reconnect took what was written.
    bool m_readAgainDue = false;
    // A reconnect has told the user what the window lost and kept, since the save began.
    bool m_lossTold = false;
    // The browse request's filler of new rows; may be empty.
    std::function<void(TOracleDataSet*)> m_newRecordHandler;
    TOracleDataSet* dataset1 = nullptr;
    TOracleDataSetModel* m_rows = nullptr;
};

// Makes the editor the opener of reference tables in the program's standard browse
// implementation.
void NaxRegisterReferenceTableEditor();
