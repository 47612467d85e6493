#pragma once

#include <QString>
#include <memory>

class INaxDBServices;

// What a background job receives: its own session, which belongs to the job's thread while
// the job runs, and the pipe that the server reports the job's progress to (empty when the
// server gave none; the job then runs without progress).
class INaxDBBackgroundThreadArgument {
public:
    virtual ~INaxDBBackgroundThreadArgument() = default;
    virtual std::shared_ptr<INaxDBServices> GetDBServices() = 0;
    virtual QString GetPipeName() = 0;
};

// A long database job that runs on a worker thread in a background-job window.
class INaxDBBackgroundThread {
public:
    virtual ~INaxDBBackgroundThread() = default;
    // Shown in the window's caption.
    virtual QString GetName() = 0;
    // Shown in bold in the window; none when empty.
    virtual QString GetDescription() = 0;
    // Runs the job on the worker thread; what it raises is shown when the job has ended.
    virtual void Execute(INaxDBBackgroundThreadArgument& argument) = 0;
};

// A job that runs one SQL statement or PL/SQL block.
class TNaxDBSimpleBackgroundThread : public INaxDBBackgroundThread {
public:
    TNaxDBSimpleBackgroundThread(QString sql, QString name, QString description);

    QString GetName() override { return m_name; }
    QString GetDescription() override { return m_description; }
    void Execute(INaxDBBackgroundThreadArgument& argument) override;

private:
    const QString m_sql;
    const QString m_name;
    const QString m_description;
};
