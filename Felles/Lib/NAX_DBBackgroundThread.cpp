#include "NAX_DBBackgroundThread.h"

#include "NAX_DBServices.h"

TNaxDBSimpleBackgroundThread::TNaxDBSimpleBackgroundThread(QString sql, QString name, QString description)
    : m_sql(std::move(sql))
    , m_name(std::move(name))
    , m_description(std::move(description))
{
}

void TNaxDBSimpleBackgroundThread::Execute(INaxDBBackgroundThreadArgument& argument)
{
    // No hourglass: the job runs off the GUI thread while the user goes on working.
    argument.GetDBServices()->ExecSQL(m_sql, false);
}
