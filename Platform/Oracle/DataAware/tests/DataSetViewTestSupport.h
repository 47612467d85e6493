#pragma once

#include "OracleDataSet.h"
#include "OracleTestSupport.h"

#include <QAbstractItemModel>
#include <QThread>

namespace OracleTest {

// Objects of a collection with a column for each kind of editor; rows have row ids.
class DataSetViewTest : public OracleDatabaseTest {
protected:
    void SetUp() override;

    void OpenObjects();
    // Seen from outside, committed data only.
    static QString Server(const QString& sql) { return Superuser().Value(sql); }
    // Seen by the dataset's session, in its transaction.
    QString Seen(const QString& sql) { return Select(*session, sql).toString(); }

    std::unique_ptr<TOracleSession> session;
    TOracleDataSet dataSet;
};

// Records the thread of every signal an object emits.
class SignalThreads : public QObject {
    Q_OBJECT
public:
    explicit SignalThreads(QObject* watched);
    int count = 0;
    int offThread = 0;

private Q_SLOTS:
    void Hit();
};

// Collects what a QAbstractItemModelTester reports in its warning mode.
class TesterWarnings {
public:
    TesterWarnings();
    ~TesterWarnings();
    TesterWarnings(const TesterWarnings&) = delete;
    TesterWarnings& operator=(const TesterWarnings&) = delete;
    QStringList warnings;
};

} // namespace OracleTest
