#pragma once

#include <QChar>
#include <QString>

class TOracleDataSet;

// One cached record of a dataset to be applied by a save handler: the action ('I' insert,
// 'U' update, 'D' delete), and what the handler hands back: whether it wrote the record
// itself, and the row id of a new row.
class INaxApplyRecordsArgs {
public:
    virtual ~INaxApplyRecordsArgs() = default;
    virtual bool GetHandled() const = 0;
    virtual QChar GetAction() const = 0;
    virtual TOracleDataSet* GetDataset() const = 0;
    virtual QString GetRowId() const = 0;
    virtual void SetRowId(const QString& rowId) = 0;
    virtual void SetHandled(bool handled) = 0;
};

class TApplyRecordsArgs : public INaxApplyRecordsArgs {
public:
    TApplyRecordsArgs(TOracleDataSet* dataset, bool handled, QChar action, const QString& rowId);

    bool GetHandled() const override { return m_handled; }
    QChar GetAction() const override { return m_action; }
    TOracleDataSet* GetDataset() const override { return m_dataset; }
    QString GetRowId() const override { return m_rowId; }
    void SetRowId(const QString& rowId) override { m_rowId = rowId; }
    void SetHandled(bool handled) override { m_handled = handled; }

private:
    TOracleDataSet* m_dataset;
    bool m_handled;
    QChar m_action;
    QString m_rowId;
};

// The dataset whose current record a save handler posts or looks a value up for.
class INaxPostArgs {
public:
    virtual ~INaxPostArgs() = default;
    virtual TOracleDataSet* GetDataset() const = 0;
};

class TPostArgs : public INaxPostArgs {
public:
    explicit TPostArgs(TOracleDataSet* dataset);
    TOracleDataSet* GetDataset() const override { return m_dataset; }

private:
    TOracleDataSet* m_dataset;
};
