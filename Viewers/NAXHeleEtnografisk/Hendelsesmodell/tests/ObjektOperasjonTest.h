#pragma once

#include "NAX_DOADBServices_Imp.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "OracleTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <future>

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
    // Another curator's transaction, begun: what it writes stays its own until it commits.
    static OracleTest::PgClient OtherCurator()
    {
        OracleTest::PgClient other = Curator();
        other.Query("BEGIN");
        return other;
    }
    // Commits the other curator's transaction, from a thread of its own, once a session waits
    // for one of its locks: the test's statement meets the other's work at the same moment,
    // and goes on when it is committed.
    static std::future<void> CommitWhenWaitedFor(OracleTest::PgClient& other)
    {
        const QString backend = other.Value("SELECT pg_backend_pid()");
        return std::async(std::launch::async, [&other, backend] {
            EXPECT_TRUE(Superuser().WaitForValue(
                "SELECT count(*) > 0 FROM pg_stat_activity WHERE " + backend + " = ANY (pg_blocking_pids(pid))", "t"));
            other.Query("COMMIT");
        });
    }

    std::shared_ptr<TNAXDOADBServices> services;
    NaxTest::MessageRecorder messages;
};

// Answers the next modal dialog of the type, while it lives: use works the dialog, which is
// then cancelled unless use closed it. A dialog that never came leaves nothing behind to
// answer another one.
template <class TDialog>
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(TDialog&)> use)
    {
        QTimer::singleShot(0, &m_context, [this, use = std::move(use)] {
            auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            try {
                use(*dialog);
            } catch (const Exception& e) {
                ADD_FAILURE() << e.message().toStdString();
            }
            if (dialog->isVisible())
                dialog->reject();
        });
    }
    bool shown = false;

private:
    QObject m_context;
};
