#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class INAXDatabaseConnection;
class INAXMetaData;
class INaxTableObjectIterator;
class QAction;
class QMenu;
class QWidget;
class TNaxMetaData_Table;
class TOracleDataSet;
struct TZySelect;

// Operations are actions on the objects of a metadata table that the metadata declares
// (SKJEMA__OPERASJON) and that handlers of viewer packages carry out. A package binds its
// handler to an operation by schema, table and operation name; an operation without a
// handler is never offered. Main thread only.

// What an operation is run on.
enum TNaxOperationType : int {
    // Source objects dropped onto target rows.
    kNaxOperationRowToRow = 0,
    // Source objects dropped onto a table.
    kNaxOperationRowToTable = 1,
    // Rows of a result, without source objects.
    kNaxOperationOnRows = 2,
};

class INaxOperation;

// What a handler receives on each run; either object walk may be none.
class INaxOperationArguments {
public:
    virtual ~INaxOperationArguments() = default;
    virtual std::shared_ptr<INaxTableObjectIterator> GetSourceObjects() const = 0;
    virtual std::shared_ptr<INaxTableObjectIterator> GetTargetObjects() const = 0;
    virtual TNaxOperationType GetOperationType() const = 0;
    // The window whose rows the operation runs on, through which a handler reaches what that
    // window shows; none when it runs elsewhere (a drop in the explorer).
    virtual QWidget* GetWindow() const = 0;
    // The operation being run or tested.
    virtual std::shared_ptr<INaxOperation> GetOperation() const = 0;
    virtual void SetOperation(const std::shared_ptr<INaxOperation>& operation) = 0;
    // The user agreed already to run the operation on these targets (asked before it runs on
    // every row of a result, with the operation and the number of rows named): a handler that
    // asks before it changes anything does not ask again.
    virtual bool IsConfirmed() const = 0;
};

// A package's code behind an operation. How many hold it (the package's unload check) is
// the count of its shared pointer.
class INaxOperationHandler {
public:
    virtual ~INaxOperationHandler() = default;
    virtual void Execute(INaxOperationArguments& arguments) = 0;
    // Asked, for operations of types 0 and 1 without a source table, whether the dropped
    // objects suit the operation.
    virtual bool CanExecute(INaxOperationArguments& arguments) = 0;
};

// The base of the packages' handlers: they supply Execute, and accept any objects unless
// they say otherwise.
class TNaxOperationBase : public INaxOperationHandler {
public:
    bool CanExecute(INaxOperationArguments&) override { return true; }
};

class INaxOperation {
public:
    virtual ~INaxOperation() = default;
    // None until a package binds one.
    virtual std::shared_ptr<INaxOperationHandler> GetHandler() const = 0;
    // Replaces a handler bound earlier.
    virtual void SetHandler(const std::shared_ptr<INaxOperationHandler>& handler) = 0;
    // The menu caption and the text of the confirmation forms.
    virtual QString GetTitle() const = 0;
    // The table's schema and NAVN as they were when the operation was loaded.
    virtual QString GetSchemaName() const = 0;
    virtual QString GetTableName() const = 0;
    virtual QString GetName() const = 0;
    // The table whose rows the operation works on and whose menus offer it.
    virtual TNaxMetaData_Table* GetTable() const = 0;
    virtual bool IsRowToRow() const = 0;
    virtual bool IsRowToTable() const = 0;
    virtual bool IsOnRows() const = 0;
    // May also run on every row of a result, not only on the marked ones.
    virtual bool AllRowsInResultSet() const = 0;
    // Unique in the run, also across rebuilt models; menus carry it.
    virtual int GetNumber() const = 0;
    // The table that dropped objects must belong to; none when the handler decides.
    virtual TNaxMetaData_Table* GetSourceTable() const = 0;
    // Always confirmed with the drastic form, which cannot be switched off.
    virtual bool IsDrastic() const = 0;
    virtual bool Supports(TNaxOperationType type) const = 0;
    // Asks for confirmation (the drastic form for a drastic operation, else the normal one)
    // and runs the operation when confirmed; false when not confirmed or without a handler.
    // window: the one it runs in, for the handler (see INaxOperationArguments::GetWindow).
    virtual bool ConfirmAndExecute(const std::shared_ptr<INaxTableObjectIterator>& sources,
                                   const std::shared_ptr<INaxTableObjectIterator>& targets, TNaxOperationType type,
                                   QWidget* window = nullptr) = 0;
    // Runs the handler; without a handler an error. confirmed: see
    // INaxOperationArguments::IsConfirmed.
    virtual void Execute(const std::shared_ptr<INaxTableObjectIterator>& sources,
                         const std::shared_ptr<INaxTableObjectIterator>& targets, TNaxOperationType type,
                         QWidget* window = nullptr, bool confirmed = false) = 0;
    // The drastic form, for a drastic operation only.
    virtual bool ConfirmDrastic() const = 0;
};

// Called with the menu item that was clicked; its data is the operation's number.
using TNaxOperationMenuClick = std::function<void(QAction& item)>;

// Operations in load order.
class INaxOperations {
public:
    virtual ~INaxOperations() = default;
    virtual void Add(const std::shared_ptr<INaxOperation>& operation) = 0;
    virtual std::shared_ptr<INaxOperation> GetItem(int index) const = 0;
    virtual int GetCount() const = 0;
    // The first with these names, each compared without regard to case; none when none.
    virtual std::shared_ptr<INaxOperation> FindByNames(const QString& schema, const QString& tableName,
                                                       const QString& operationName) const = 0;
    // The first of that very table with the name (without regard to case); none when none.
    virtual std::shared_ptr<INaxOperation> FindByTableAndName(const TNaxMetaData_Table* table,
                                                              const QString& operationName) const = 0;
    virtual std::shared_ptr<INaxOperation> FindByNumber(int number) const = 0;
    // Whether GetApplicableOperations without targets would give any.
    virtual bool HasApplicableOperations(const std::shared_ptr<INaxTableObjectIterator>& sources,
                                         TNaxOperationType type, const TNaxMetaData_Table* table) const = 0;
    // A new list of the operations of the table that have a handler and support the type.
    // For type 2 that is all. For types 0 and 1 (sources required) an operation with a source
    // table applies when the sources are all of that table; one without asks its handler's
    // CanExecute.
    virtual std::shared_ptr<INaxOperations> GetApplicableOperations(
        const std::shared_ptr<INaxTableObjectIterator>& sources, const std::shared_ptr<INaxTableObjectIterator>& targets,
        const TNaxMetaData_Table* table, TNaxOperationType type) const = 0;
    // One menu item per operation, captioned with its title and carrying its number, each
    // calling onClick. With split, an operation that may run on all rows gets two items:
    // title + "  (Markerte rader)" and title + "  (Alle rader)".
    virtual void FillPopupMenu(QMenu& menu, bool clearFirst, const TNaxOperationMenuClick& onClick,
                               bool split) const = 0;
};

// The operations of one metadata model.
class INaxOperationSystem {
public:
    virtual ~INaxOperationSystem() = default;
    // The load of the operations of the application's tables, once, while the model is
    // built, in two steps: the selects it reads, which the build opens together with the
    // model's own, and the load from their data sets, opened, in the same order.
    virtual std::vector<TZySelect> SelectsToLoad(INAXMetaData& metaData) const = 0;
    virtual void LoadFrom(std::span<TOracleDataSet* const> dataSets, INAXMetaData& metaData) = 0;
    // Binds the handler to the operation so named; false, with a warning in the trace, when
    // there is none.
    virtual bool RegisterHandler(const QString& schema, const QString& tableName, const QString& operationName,
                                 const std::shared_ptr<INaxOperationHandler>& handler) = 0;
    // Binds the handler to every operation of that name (compared exactly), whatever its
    // table; false when there is none.
    virtual bool RegisterHandler(const QString& operationName, const std::shared_ptr<INaxOperationHandler>& handler) = 0;
    virtual std::shared_ptr<INaxOperations> GetOperations() const = 0;
};

// From now on every new metadata model loads its operations. The program calls it once at
// start-up.
void NaxInstallOperations();
