#pragma once

#include "NAX_Explorer.h"

#include <memory>

class TOracleQuery;
class TNAX_DOAMetaController;
class TNaxDBSelectionDirectoryObject;
class TNaxMetaData_Table;

inline const QString NaxExplorerReportPrintPreview = QStringLiteral("NaxExplorerReportPrintPreview");
inline const QString NaxExplorerReportPrint = QStringLiteral("NaxExplorerReportPrint");

// Previews and runs the reports filed among the lists. The program registers none, so every
// report action says that reports are not available.
class INaxReportRunner {
public:
    virtual ~INaxReportRunner() = default;
    virtual void Preview(const QString& reportName, int directoryId, TNAX_DOAMetaController* metaController,
                         TNaxMetaData_Table* table) = 0;
    // objects: the ids as comma text, or a statement that selects them.
    virtual void RunWithObjects(const QString& reportName, int directoryId, TNAX_DOAMetaController* metaController,
                                const QString& objects, TNaxMetaData_Table* table) = 0;
};
void NaxRegisterReportRunner(std::shared_ptr<INaxReportRunner> runner);

// A row of rapporter__rapport in a selection directory. It can be deleted and moved to another
// directory; each change touches exactly its own row or is rolled back.
class TNaxDBReportObject final : public TNaxDirectoryContentObject {
public:
    static constexpr int kImageIndex = 8;

    TNaxDBReportObject();

    int GetReportId() const { return m_reportId; }
    int GetDirectoryId() const { return m_directoryId; }
    int GetTableId() const { return m_tableId; }
    // Only while loading: "Kan ikke endre rapport-id", "Kan ikke endre tabelltype".
    void SetReportId(int value);
    void SetTableId(int value);
    void SetLoading(bool value) { m_loading = value; }
    // Moves the report on the server, outside loading; "Kan ikke flytte rapport" unless
    // exactly its row moved.
    void SetDirectoryId(int value);
    TNAX_DOAMetaController* GetMetaController() const;

    void Rename(const QString& newName) override;
    bool Delete() override;
    void ExecuteOperation(QObject* sender, TNaxDirectoryOperation& operation) override;
    bool CanDrop(QObject* source, quint8 shift) override;
    void BuildDropOperations(TNaxDirectoryOperations& operations, const TNaxDropped& dropped, quint8 shift) override;
    void ExecuteDropOperation(QObject* sender, TNaxDirectoryOperation& operation, const TNaxDropped& dropped) override;

private:
    TNaxDBSelectionDirectoryObject* Directory() const;
    TNaxMetaData_Table* Table() const;
    // Runs the statement on the tree's session, as every change of the tree, and commits when
    // it touched exactly one row; otherwise rolls back and raises failure.
    void ChangeOneRow(const QString& sql, const QString& failure);
    // The ids of a table-objects drop, or the statement of a dropped list.
    QString ObjectsText(const TNaxDropped& dropped);

    int m_reportId = 0;
    int m_directoryId = 0;
    int m_tableId = -1;
    bool m_loading = false;
};

// The select of a directory's reports, and the reports of its rows (the query run)
// attached to the directory.
QString NaxReportsSelect(int directoryId);
void NaxLoadReports(TNaxDBSelectionDirectoryObject& directory, TOracleQuery& reports);
// Where loading puts the directory's report among the contents it holds: the index for
// TNaxDirectoryContentObject::SetParent (-1 for the end).
int NaxReportLoadIndex(TNaxDBSelectionDirectoryObject& directory, int reportId);
