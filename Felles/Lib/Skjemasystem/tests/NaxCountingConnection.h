/*
 * Wraps a real database connection, forwards every call to it, and records the SQL of each call
 * that carries statement text. Direct calls record through Sent, inline in the forwarding
 * expression. Datasets made by CreateQueryDataset are wrapped so that they record their SQL when
 * opened, in the same list. Calls without statement text, such as Commit and Savepoint, are not
 * recorded, and neither is StartBackgroundSQLJob. Tests read the public statements list after the
 * calls they count, and may clear it in between.
 */
#pragma once

#include "NAX_DatabaseConnection.h"
#include "OracleDataSet.h"

#include <QStringList>

namespace NaxTest {

// A database connection that passes every call on to a real one and writes down each SQL
// text it sends, so that a test or benchmark sees how often the metadata model goes to the
// server. Each text is one client operation, which the Oracle layer sends in one round trip;
// bind values are not written down.
class CountingConnection final : public INAXDatabaseConnection {
public:
    // Every method dereferences the target without a check, so it must not be null.
    explicit CountingConnection(std::shared_ptr<INAXDatabaseConnection> target) : m_target(std::move(target)) {}

    // Datasets from CreateQueryDataset hold a reference to this list, so they must not outlive the
    // connection.
    QStringList statements;

    std::shared_ptr<IZyQueryDataset> CreateQueryDataset() override
    {
        // Each new dataset is wrapped, so statements run through datasets are recorded alongside
        // the direct calls.
        return std::make_shared<CountingQueryDataset>(m_target->CreateQueryDataset(), statements);
    }
    TOracleSession* GetSessionComponent() override { return m_target->GetSessionComponent(); }

    void CancelPendingEdits(QObject* root) override { m_target->CancelPendingEdits(root); }
    void PostPendingEdits(QObject* root) override { m_target->PostPendingEdits(root); }
    void ExecSQL(const QString& sql, bool showWait) override { m_target->ExecSQL(Sent(sql), showWait); }
    void ExecSQL(const QString& sql, const TZyBindValues& binds, bool showWait) override
    {
        m_target->ExecSQL(Sent(sql), binds, showWait);
    }
    qint64 ExecSQLRowsProcessed(const QString& sql) override { return m_target->ExecSQLRowsProcessed(Sent(sql)); }
    qint64 ExecSQLRowsProcessed(const QString& sql, const TZyBindValues& binds) override
    {
        return m_target->ExecSQLRowsProcessed(Sent(sql), binds);
    }
    void StartBackgroundJob(std::shared_ptr<INaxDBBackgroundThread> job) override
    {
        m_target->StartBackgroundJob(std::move(job));
    }
    void StartBackgroundSQLJob(const QString& sql, const QString& name, const QString& description) override
    {
        m_target->StartBackgroundSQLJob(sql, name, description);
    }
    bool HasPendingChanges(QObject* root, bool alsoOpenTransaction) override
    {
        return m_target->HasPendingChanges(root, alsoOpenTransaction);
    }
    void AssignConnectionToAll(QObject* root) override { m_target->AssignConnectionToAll(root); }
    void AssignConnectionTo(QObject* component) override { m_target->AssignConnectionTo(component); }
    qint64 SelectInteger(const QString& sql, qint64 defaultValue) override
    {
        return m_target->SelectInteger(Sent(sql), defaultValue);
    }
    qint64 SelectInteger(const QString& sql, const TZyBindValues& binds, qint64 defaultValue) override
    {
        return m_target->SelectInteger(Sent(sql), binds, defaultValue);
    }
    QString SelectString(const QString& sql, const QString& defaultValue) override
    {
        return m_target->SelectString(Sent(sql), defaultValue);
    }
    QString SelectString(const QString& sql, const TZyBindValues& binds, const QString& defaultValue) override
    {
        return m_target->SelectString(Sent(sql), binds, defaultValue);
    }
    QVariant SelectVariant(const QString& sql, const QVariant& defaultValue) override
    {
        return m_target->SelectVariant(Sent(sql), defaultValue);
    }
    QVariant SelectVariant(const QString& sql, const TZyBindValues& binds, const QVariant& defaultValue) override
    {
        return m_target->SelectVariant(Sent(sql), binds, defaultValue);
    }
    QVariant SelectRow(const QString& sql) override { return m_target->SelectRow(Sent(sql)); }
    QVariant SelectRow(const QString& sql, const TZyBindValues& binds) override
    {
        return m_target->SelectRow(Sent(sql), binds);
    }
    std::unique_ptr<TOracleDataSet> OpenDataSet(const QString& sql) override { return m_target->OpenDataSet(Sent(sql)); }
    std::unique_ptr<TOracleDataSet> OpenDataSet(const QString& sql, const TZyBindValues& binds) override
    {
        return m_target->OpenDataSet(Sent(sql), binds);
    }
    std::unique_ptr<TOracleDataSet> OpenStoredDataSet(const QString& sql) override
    {
        return m_target->OpenStoredDataSet(Sent(sql));
    }
    int FillStrings(const QString& sql, QStringList& strings, QList<qint64>* objects, qint64 defaultObject) override
    {
        return m_target->FillStrings(Sent(sql), strings, objects, defaultObject);
    }
    int FillStrings(const QString& sql, const TZyBindValues& binds, QStringList& strings, QList<qint64>* objects,
                    qint64 defaultObject) override
    {
        return m_target->FillStrings(Sent(sql), binds, strings, objects, defaultObject);
    }
    void Commit() override { m_target->Commit(); }
    void Rollback() override { m_target->Rollback(); }
    void Savepoint(const QString& name) override { m_target->Savepoint(name); }
    void RollbackToSavepoint(const QString& name) override { m_target->RollbackToSavepoint(name); }
    bool HasRole(const QString& role) override { return m_target->HasRole(role); }
    QString GetRoles() override { return m_target->GetRoles(); }
    // The clone is the target's own and is not wrapped, so statements sent through it are not
    // recorded.
    std::shared_ptr<INaxDBServices> Clone() override { return m_target->Clone(); }
    // Like Clone, the result is the target's unwrapped connection, so its statements are not
    // recorded.
    std::shared_ptr<INaxDBServices> ReusableClone() override { return m_target->ReusableClone(); }
    QString GetLogonUsername() override { return m_target->GetLogonUsername(); }
    QString GetLogonPassword() override { return m_target->GetLogonPassword(); }
    QString GetLogonDatabase() override { return m_target->GetLogonDatabase(); }
    void ShowChangePasswordDialog() override { m_target->ShowChangePasswordDialog(); }
    bool CheckConnection() override { return m_target->CheckConnection(); }
    void SetConnected(bool connected) override { m_target->SetConnected(connected); }

private:
    class CountingQueryDataset final : public IZyQueryDataset {
    public:
        // Keeps a reference to the connection's list rather than a copy, so its records show up in
        // the connection's statements.
        CountingQueryDataset(std::shared_ptr<IZyQueryDataset> target, QStringList& statements)
            : m_target(std::move(target)), m_statements(statements) {}
        QString GetSQL() const override { return m_target->GetSQL(); }
        void SetSQL(const QString& sql) override { m_target->SetSQL(sql); }
        void SetSQL(const QString& sql, const TZyBindValues& binds) override { m_target->SetSQL(sql, binds); }
        TOracleDataSet* GetDataset() const override { return m_target->GetDataset(); }
        void SetDataset(TOracleDataSet* dataSet) override { m_target->SetDataset(dataSet); }
        void Open() override
        {
            // Recorded at Open rather than at SetSQL, so reopening the same text counts twice and
            // setting SQL without opening counts nothing. The text is taken before Open runs, so
            // an Open that throws is still counted.
            m_statements.append(m_target->GetSQL());
            m_target->Open();
        }
        void Close() override { m_target->Close(); }

    private:
        std::shared_ptr<IZyQueryDataset> m_target;
        QStringList& m_statements;
    };

    // Appends before the target runs, so a statement that fails is still counted. Returns the same
    // reference, so the target receives the caller's text unchanged.
    const QString& Sent(const QString& sql)
    {
        statements.append(sql);
        return sql;
    }

    std::shared_ptr<INAXDatabaseConnection> m_target;
};

} // namespace NaxTest
