/*
 * Tests the new-actor and new-place dialogs against the database by answering each modal dialog
 * from a zero-delay timer. Answered schedules the answer, runs Execute, turns any exception into
 * text and records whether the dialog was freed. Each test loops over its cases and compares the
 * raised text, the name given back and the change in row counts. The fixture's TLaghendelser works
 * on the test session, which TearDown rolls back.
 */
#include "NAXE_Laghendelser.h"
#include "NAXE_NyAktor.h"
#include "NAXE_NyttSted.h"
#include "OracleTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <optional>

using namespace OracleTest;

namespace {

class NyOppforingTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        session = LogOn();
        // The dialogs register through pakke, so their inserts sit in the test session's
        // transaction.
        pakke.SetSession(session.get());
    }
    void TearDown() override
    {
        session->Rollback();
        OracleDatabaseTest::TearDown();
    }
    qint64 Count(const QString& sql) { return Select(*session, sql).toLongLong(); }

    std::unique_ptr<TOracleSession> session;
    TLaghendelser pakke;
};

// The outcome of one Execute. The name starts as "(uendret)" so a test can tell whether Execute
// wrote back the typed name. released is true when the dialog no longer exists after Execute
// returns.
struct Result {
    QString raised;
    qint64 id = 0;
    QString name = QStringLiteral("(uendret)");
    bool askedAddress = false;
    bool released = false;
};

// Runs Execute with the dialog answered: the name typed and OK, or Cancel when there is none.
template <typename Dialog>
Result Answered(const std::function<qint64(QString&)>& execute, const std::optional<QString>& typed,
           QLineEdit* Dialog::*nameEdit)
{
    Result result;
    QPointer<Dialog> shown;
    // With zero delay, the lambda runs on the next event loop pass, which happens inside the
    // dialog's modal loop, so activeModalWidget is then the dialog. If no active modal widget is
    // of the type, nothing is answered.
    QTimer::singleShot(0, [&] {
        shown = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        // Only the actor dialog has the address and phone fields, and they count as asked only
        // when all four are visible.
        if constexpr (std::is_same_v<Dialog, Tfrm_nyaktor>)
            result.askedAddress = shown->E_adresse->isVisible() && shown->l_adr->isVisible()
                && shown->e_tlf->isVisible() && shown->l_tlf->isVisible();
        // No typed name means Cancel.
        if (!typed) {
            shown->reject();
            return;
        }
        ((*shown).*nameEdit)->setText(*typed);
        shown->accept();
    });
    try {
        result.id = execute(result.name);
    } catch (const EAbort& error) {
        result.raised = QStringLiteral("abort: ") + error.message();
    } catch (const EOracleError& error) {
        result.raised = QStringLiteral("ORA-%1").arg(error.ErrorCode());
    } catch (const Exception& error) {
        result.raised = error.message();
    }
    // QPointer goes null when the dialog is deleted, so released is also true when no dialog was
    // shown.
    result.released = shown.isNull();
    return result;
}

} // namespace

TEST_F(NyOppforingTest, TheActorDialogAsksForWhatTheTypeHasAndRegistersTheTypedName)
{
    const QString people = QStringLiteral("select count(*) from person");
    const QString all = QStringLiteral("select count(*) from aktor");
    struct Case {
        const char* type;
        std::optional<QString> typed;
        QString raised;
        bool askedAddress;
        int newPersons;
        int newActors;
    } cases[] = {
        {"person", QStringLiteral("Kari Testesen"), {}, true, 1, 1},
        {"organisasjon", QStringLiteral("Testforeningen"), {}, false, 0, 1},
        {"Organisasjon", std::nullopt, QStringLiteral("abort: Operasjon avbrutt."), true, 0, 0},
        {"person", std::nullopt, QStringLiteral("abort: Operasjon avbrutt."), true, 0, 0},
        {"person", QString(), QStringLiteral("Det må registreres en ny aktør."), true, 0, 0},
        // Blanks are a name: sent as typed, and the server refuses it.
        {"person", QStringLiteral("   "), QStringLiteral("ORA-20111"), true, 0, 0},
    };
    // Counts are taken before each case, so each difference belongs to that case alone.
    for (const Case& c : cases) {
        const qint64 persons = Count(people);
        const qint64 actors = Count(all);
        const Result r = Answered<Tfrm_nyaktor>(
            [&](QString& name) { return Tfrm_nyaktor::Execute(QString::fromUtf8(c.type), &pakke, name); }, c.typed,
            &Tfrm_nyaktor::e_navn);
        const std::string label = std::string(c.type) + "/" + c.typed.value_or("(avbryt)").toStdString();
        EXPECT_EQ(r.raised, c.raised) << label;
        EXPECT_EQ(r.askedAddress, c.askedAddress) << label;
        EXPECT_TRUE(r.released) << label;
        EXPECT_EQ(Count(people) - persons, c.newPersons) << label;
        EXPECT_EQ(Count(all) - actors, c.newActors) << label;
        // The name is given back once a name was typed and OK pressed, even when refused.
        EXPECT_EQ(r.name, c.typed && !c.typed->isEmpty() ? *c.typed : QStringLiteral("(uendret)")) << label;
        if (c.raised.isEmpty()) {
            // The select returns the new id only if an actor of that type has it, so the count
            // helper's value equals r.id.
            EXPECT_EQ(Count(QStringLiteral("select aktorid from aktor where aktortype = '%1' and aktorid = %2")
                                .arg(QString::fromUtf8(c.type))
                                .arg(r.id)),
                      r.id)
                << label;
        }
    }
}

TEST_F(NyOppforingTest, ThePlaceDialogFindsOrRegistersAPlaceOfTheType)
{
    // An existing move place with that name. The first case must pick it, not make a second one.
    const qint64 existing = Count("select min(stedid) from sted where stedtekst = 'Fotoatelieret' and stedstype = 'flyttested'");
    ASSERT_GT(existing, 0);
    const QString places = QStringLiteral("select count(*) from sted");
    // A place whose id the server gives as 0 is no place to pick.
    Superuser().Query("INSERT INTO sted (stedid, stedtekst, stedstype) VALUES (0, 'Nullstedet', 'flyttested') "
                      "ON CONFLICT DO NOTHING");
    struct Case {
        std::optional<QString> typed;
        QString raised;
        int newPlaces;
        qint64 id; // 0: a new one
    } cases[] = {
        {QStringLiteral("Fotoatelieret"), {}, 0, existing},
        {QStringLiteral("Testhylla"), {}, 1, 0},
        {std::nullopt, QStringLiteral("abort: Operasjon avbrutt."), 0, -1},
        {QString(), QStringLiteral("Det må registreres et nytt sted."), 0, -1},
        {QStringLiteral("Nullstedet"), QStringLiteral("Det må registreres et nytt sted."), 0, -1},
    };
    for (const Case& c : cases) {
        const qint64 before = Count(places);
        const Result r = Answered<TFrm_nyttsted>(
            [&](QString& name) { return TFrm_nyttsted::Execute(QStringLiteral("flyttested"), &pakke, name); }, c.typed,
            &TFrm_nyttsted::Edit1);
        const std::string label = c.typed.value_or("(avbryt)").toStdString();
        EXPECT_EQ(r.raised, c.raised) << label;
        EXPECT_TRUE(r.released) << label;
        EXPECT_EQ(Count(places) - before, c.newPlaces) << label;
        EXPECT_EQ(r.name, c.typed && !c.typed->isEmpty() ? *c.typed : QStringLiteral("(uendret)")) << label;
        // A positive id must be the one returned. An id of 0 means a new place, found by its name,
        // and -1 means no id is checked.
        if (c.id > 0) {
            EXPECT_EQ(r.id, c.id) << label;
        } else if (c.id == 0) {
            EXPECT_EQ(Count(QStringLiteral("select stedid from sted where stedtekst = '%1' and stedstype = 'flyttested'")
                                .arg(*c.typed)),
                      r.id)
                << label;
        }
    }
}
