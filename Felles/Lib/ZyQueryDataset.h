#pragma once

#include "ZyBindValues.h"

#include <QString>
#include <memory>

class TOracleDataSet;
class TOracleSession;

// An SQL text in, an open dataset out: what the metadata model reads its tables through.
class IZyQueryDataset {
public:
    virtual ~IZyQueryDataset() = default;
    // Without leading and trailing blanks and line breaks.
    virtual QString GetSQL() const = 0;
    virtual void SetSQL(const QString& sql) = 0;
    // The text with the values of its :names, which replace those of the text before.
    virtual void SetSQL(const QString& sql, const TZyBindValues& binds) = 0;
    // Owned by the query dataset.
    virtual TOracleDataSet* GetDataset() const = 0;
    // The dataset is the query dataset's own; replacing it is an internal error.
    virtual void SetDataset(TOracleDataSet* dataSet) = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

class TZyBaseDOAQueryDataset : public IZyQueryDataset {
public:
    explicit TZyBaseDOAQueryDataset(TOracleSession* session);
    ~TZyBaseDOAQueryDataset() override;

    QString GetSQL() const override;
    void SetSQL(const QString& sql) override;
    void SetSQL(const QString& sql, const TZyBindValues& binds) override;
    TOracleDataSet* GetDataset() const override { return m_dataSet.get(); }
    void SetDataset(TOracleDataSet* dataSet) override;
    void Open() override;
    void Close() override;

protected:
    virtual QString ClassName() const { return QStringLiteral("TZyBaseDOAQueryDataset"); }

private:
    std::unique_ptr<TOracleDataSet> m_dataSet;
};

class TZyDOAQueryDataset : public TZyBaseDOAQueryDataset {
public:
    using TZyBaseDOAQueryDataset::TZyBaseDOAQueryDataset;

protected:
    QString ClassName() const override { return QStringLiteral("TZyDOAQueryDataset"); }
};
