#pragma once

#include "NAX_DOADBServices_Imp.h"
#include "NaxMessageRecorder.h"
#include "OracleTestSupport.h"

// The object operations on the curator's services, with the editing role enabled as the
// program's logon enables it, their messages answered.
class ObjektOperasjonTest : public OracleTest::OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        auto session = LogOn();
        Exec(*session, "set role naxr_etnografisk_rediger");
        services = std::make_shared<TNAXDOADBServices>(session.release(), true);
    }
    // A value as another session sees it, so only what was committed.
    QString Committed(const QString& sql) { return Superuser().Value(sql); }

    std::shared_ptr<TNAXDOADBServices> services;
    NaxTest::MessageRecorder messages;
};
