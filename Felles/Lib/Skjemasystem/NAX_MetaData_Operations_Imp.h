/*
 * Declares the implementations of the operation interfaces: the argument bundle given to handlers,
 * an operation read from one SKJEMA__OPERASJON row, the ordered list of operations with its
 * lookups and applicability filter, and the system that loads that list and attaches handlers. The
 * operations are shared through shared_ptr between the system's list and the filtered lists built
 * from it. Each operation also refers to model tables by plain pointer.
 */
#pragma once

#include "NAX_MetaDataOperations.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class TOracleDataSet;

class TNaxOperationArguments final : public INaxOperationArguments {
public:
    // The window and the confirmed flag default to none and false, as when only applicability is
    // judged.
    TNaxOperationArguments(TNaxOperationType type, std::shared_ptr<INaxTableObjectIterator> sources,
                           std::shared_ptr<INaxTableObjectIterator> targets, QWidget* window = nullptr,
                           bool confirmed = false);
    std::shared_ptr<INaxTableObjectIterator> GetSourceObjects() const override { return m_sources; }
    std::shared_ptr<INaxTableObjectIterator> GetTargetObjects() const override { return m_targets; }
    TNaxOperationType GetOperationType() const override { return m_type; }
    QWidget* GetWindow() const override { return m_window; }
    std::shared_ptr<INaxOperation> GetOperation() const override { return m_operation; }
    void SetOperation(const std::shared_ptr<INaxOperation>& operation) override { m_operation = operation; }
    bool IsConfirmed() const override { return m_confirmed; }

private:
    TNaxOperationType m_type;
    std::shared_ptr<INaxTableObjectIterator> m_sources;
    std::shared_ptr<INaxTableObjectIterator> m_targets;
    // A QPointer becomes null once the widget is destroyed, so GetWindow returns none rather than
    // a dangling pointer.
    QPointer<QWidget> m_window;
    // Set after construction by SetOperation, because applicability checks reuse one arguments
    // object across operations.
    std::shared_ptr<INaxOperation> m_operation;
    bool m_confirmed;
};

// enable_shared_from_this lets Execute hand the arguments a shared pointer to this operation.
class TNaxOperation final : public INaxOperation, public std::enable_shared_from_this<TNaxOperation> {
public:
    // Takes the next number of the run.
    TNaxOperation();

    // Reads the current row of SKJEMA__OPERASJON. A flag that is not YES/TRUE/1/NO/FALSE/0
    // (in any case), or a table that is not one of the model's, is an error that names the
    // operation.
    void LoadFromDataset(const TOracleDataSet& dataSet, INAXMetaData& metaData);

    std::shared_ptr<INaxOperationHandler> GetHandler() const override { return m_handler; }
    void SetHandler(const std::shared_ptr<INaxOperationHandler>& handler) override { m_handler = handler; }
    QString GetTitle() const override { return m_title; }
    QString GetSchemaName() const override { return m_schemaName; }
    QString GetTableName() const override { return m_tableName; }
    QString GetName() const override { return m_name; }
    TNaxMetaData_Table* GetTable() const override { return m_table; }
    bool IsRowToRow() const override { return m_rowToRow; }
    bool IsRowToTable() const override { return m_rowToTable; }
    bool IsOnRows() const override { return m_onRows; }
    bool AllRowsInResultSet() const override { return m_allRowsInResultSet; }
    int GetNumber() const override { return m_number; }
    TNaxMetaData_Table* GetSourceTable() const override { return m_sourceTable; }
    bool IsDrastic() const override { return m_drastic; }
    bool Supports(TNaxOperationType type) const override;
    bool ConfirmAndExecute(const std::shared_ptr<INaxTableObjectIterator>& sources,
                           const std::shared_ptr<INaxTableObjectIterator>& targets, TNaxOperationType type,
                           QWidget* window = nullptr) override;
    void Execute(const std::shared_ptr<INaxTableObjectIterator>& sources,
                 const std::shared_ptr<INaxTableObjectIterator>& targets, TNaxOperationType type,
                 QWidget* window = nullptr, bool confirmed = false) override;
    bool ConfirmDrastic() const override;

private:
    bool FlagOf(const TOracleDataSet& dataSet, const QString& column) const;

    // The model owns this table; the operation only points to it.
    TNaxMetaData_Table* m_table = nullptr;
    // Stays none until RegisterHandler matches the operation. Until then the operation is left out
    // of applicable lists and ConfirmAndExecute returns false.
    std::shared_ptr<INaxOperationHandler> m_handler;
    QString m_title;
    QString m_schemaName;
    QString m_tableName;
    QString m_name;
    bool m_rowToRow = false;
    bool m_rowToTable = false;
    bool m_onRows = false;
    bool m_allRowsInResultSet = false;
    // None when KILDE_TABELL_ID is null or names a table outside the model; the handler's
    // CanExecute then decides applicability.
    TNaxMetaData_Table* m_sourceTable = nullptr;
    bool m_drastic = false;
    // Set once by the constructor from the run-wide counter. Menu items carry it, and FindByNumber
    // looks it up.
    int m_number;
};

class TNaxOperations final : public INaxOperations {
public:
    void Add(const std::shared_ptr<INaxOperation>& operation) override;
    std::shared_ptr<INaxOperation> GetItem(int index) const override;
    int GetCount() const override { return int(m_items.size()); }
    std::shared_ptr<INaxOperation> FindByNames(const QString& schema, const QString& tableName,
                                               const QString& operationName) const override;
    std::shared_ptr<INaxOperation> FindByTableAndName(const TNaxMetaData_Table* table,
                                                      const QString& operationName) const override;
    std::shared_ptr<INaxOperation> FindByNumber(int number) const override;
    bool HasApplicableOperations(const std::shared_ptr<INaxTableObjectIterator>& sources, TNaxOperationType type,
                                 const TNaxMetaData_Table* table) const override;
    std::shared_ptr<INaxOperations> GetApplicableOperations(const std::shared_ptr<INaxTableObjectIterator>& sources,
                                                            const std::shared_ptr<INaxTableObjectIterator>& targets,
                                                            const TNaxMetaData_Table* table,
                                                            TNaxOperationType type) const override;
    void FillPopupMenu(QMenu& menu, bool clearFirst, const TNaxOperationMenuClick& onClick, bool split) const override;

private:
    // Calls visit with each applicable operation in order, until it answers false.
    void VisitApplicable(const std::shared_ptr<INaxTableObjectIterator>& sources,
                         const std::shared_ptr<INaxTableObjectIterator>& targets, const TNaxMetaData_Table* table,
                         TNaxOperationType type,
                         const std::function<bool(const std::shared_ptr<INaxOperation>&)>& visit) const;

    // Kept in insertion order, which every lookup and the popup menu follow.
    std::vector<std::shared_ptr<INaxOperation>> m_items;
};

class TNaxOperationSystem : public INaxOperationSystem {
public:
    std::vector<TZySelect> SelectsToLoad(INAXMetaData& metaData) const override;
    void LoadFrom(std::span<TOracleDataSet* const> dataSets, INAXMetaData& metaData) override;
    bool RegisterHandler(const QString& schema, const QString& tableName, const QString& operationName,
                         const std::shared_ptr<INaxOperationHandler>& handler) override;
    bool RegisterHandler(const QString& operationName, const std::shared_ptr<INaxOperationHandler>& handler) override;
    std::shared_ptr<INaxOperations> GetOperations() const override { return m_operations; }

private:
    // Made together with the system, so GetOperations returns a list (empty before LoadFrom) and
    // never none.
    std::shared_ptr<TNaxOperations> m_operations = std::make_shared<TNaxOperations>();
};
