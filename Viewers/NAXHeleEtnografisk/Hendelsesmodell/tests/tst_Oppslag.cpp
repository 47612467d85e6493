/*
 * Tests the look-up boxes of the save handlers: the box each kind is set up with, the search
 * select built from typed text, and what a pick, a cancel or a new entry does to a record. Every
 * test edits rows of the scratch table lagretest.oppslag through a dataset on the logged-on
 * session. The superuser creates that table in SetUp with one row, id 1. WhenShown drives modal
 * dialogs by running a step once the next dialog is up, and Raised turns whatever a look-up throws
 * into text, with "abort: " before an abort.
 */
#include "NAXE_HendInfo.h"
#include "NAXE_NyAktor.h"
#include "NAXE_NyttSted.h"
#include "NAXE_Searchbox.h"
#include "NAXE_ViewerHandler.h"
#include "NAX_DOADBServices_Imp.h"
#include "NaxLagreTestSupport.h"
#include "NaxMessageRecorder.h"
#include "NaxSearchDialogShown.h"
#include "OracleTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace OracleTest;
using NaxTest::ShownCaptions;

namespace {

// A link dataset with every field that the look-ups write.
const char* const kOppslag = R"SQL(
CREATE SCHEMA IF NOT EXISTS lagretest;
GRANT USAGE ON SCHEMA lagretest TO PUBLIC;
CREATE TABLE IF NOT EXISTS lagretest.oppslag (id integer PRIMARY KEY, navn text, aktorid bigint, orgnavn text,
  behandling text, behandlingid bigint, tilstandsbeskrivelse text, tilstandsbeskrid bigint, stedtekst text, stedid bigint);
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA lagretest TO PUBLIC;
TRUNCATE lagretest.oppslag;
INSERT INTO lagretest.oppslag (id) VALUES (1);
)SQL";

// Returns an empty string when the action throws nothing.
QString Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EAbort& error) {
        return QStringLiteral("abort: ") + error.message();
    } catch (const Exception& error) {
        return error.message();
    }
    return {};
}

// Runs the step while the next modal dialog is shown.
void WhenShown(const std::function<void(QDialog&)>& step)
{
    // The step is copied into the timer lambda, so it outlives the caller's argument. A failing
    // ASSERT_NE ends only this lambda.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

class OppslagTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        // Creates the scratch table if needed, empties it, and puts back the row with id 1 that
        // every test edits.
        Superuser().Query(QString::fromUtf8(kOppslag));
        LogOnAs(NaxTest::kCurator);
    }
    void TearDown() override
    {
        // The dataset is released before the rollback and the base teardown, while its session
        // still exists.
        dataset.reset();
        session->Rollback();
        OracleDatabaseTest::TearDown();
    }

    void LogOnAs(const QString& user)
    {
        // The old dataset is released first because it is bound to the session being replaced.
        // Then come a new session, services and THendInfo, and an open dataset over the scratch
        // table ordered by id.
        dataset.reset();
        session = LogOn(user);
        services = std::make_shared<TNAXDOADBServices>(session.get(), false);
        hendInfo = std::make_shared<THendInfo>();
        dataset = std::make_unique<TOracleDataSet>();
        dataset->SetSession(session.get());
        dataset->SetSQL(QStringLiteral("select * from lagretest.oppslag order by id"));
        dataset->Open();
    }

    std::shared_ptr<TTestLagreAlt> Handler(TNaxOppslag kind)
    {
        // A fresh handler on each call, using the fixture's services and THendInfo. The tests read
        // its queries and calls.
        return std::make_shared<TTestLagreAlt>(services, hendInfo, kind);
    }

    QVariant Value(const QString& sql) { return Select(*session, sql); }
    TOracleField& Field(const QString& name) { return *dataset->FieldByName(name); }

    std::unique_ptr<TOracleSession> session;
    std::shared_ptr<TNAXDOADBServices> services;
    std::shared_ptr<THendInfo> hendInfo;
    std::unique_ptr<TOracleDataSet> dataset;
};

// One look-up kind's expected box: its display field, key field and caption, whether new entries
// are allowed, the type preset for new ones, the select for the test text, and the captions shown.
struct Kind {
    TNaxOppslag kind;
    const char* name;
    QString field;
    QString key;
    QString caption;
    bool allowNew;
    QString presetType;
    // The select for the text "it's \ 50%".
    QString sql;
    // The captions of the columns the box shows: no key, no column name.
    QStringList shown;
};

// The typed quote is doubled in the select, while the backslash and the percent sign stay as
// typed.
const QString kPersonSQL = R"(select navn,adresse,aktorid from person where navn like 'it''s \ 50%' order by navn)";

const QStringList kPersonShown{"Navn", "Adresse"};

// Every kind under test. The person kinds share the person select and captions.
const Kind kKinds[] = {
    {TNaxOppslag::Mottaker, "Mottaker", "Navn", "aktorid", "Mottaker", true, "person", kPersonSQL, kPersonShown},
    {TNaxOppslag::Magasinforvalter, "Magasinforvalter", "Navn", "aktorid", "Magasinforvalter/reg. av", true, "person",
     kPersonSQL, kPersonShown},
    {TNaxOppslag::Konservator, "Konservator", "Navn", "aktorid", "Konservator", true, "person", kPersonSQL, kPersonShown},
    {TNaxOppslag::Samlingsans, "Samlingsans", "Navn", "aktorid", "Samlingsansvarlig", true, "person", kPersonSQL,
     kPersonShown},
    {TNaxOppslag::Tilstandsaktor, "Tilstandsaktor", "Navn", "aktorid", "Aktør", true, "person", kPersonSQL, kPersonShown},
    {TNaxOppslag::Observasjonssaktor, "Observasjonssaktor", "Navn", "aktorid", "Hvem som observerte", true, "person",
     kPersonSQL, kPersonShown},
    {TNaxOppslag::Hendelsepersonsaktor, "Hendelsepersonsaktor", "Navn", "aktorid", "Aktør", true, "person",
     kPersonSQL, kPersonShown},
    {TNaxOppslag::Hendelseorgsaktor, "Hendelseorgsaktor", "orgnavn", "aktorid", "Organisasjon", true, "organisasjon",
     R"(select orgnavn ,aktorid from organisasjoner where orgnavn like 'it''s \ 50%' order by orgnavn)",
     {"Organisasjon"}},
    {TNaxOppslag::DepfraOrg, "DepfraOrg", "orgnavn", "aktorid", "Organisasjon", true, "organisasjon",
     R"(select orgnavn,aktorid from organisasjoner where orgnavn like 'it''s \ 50%' order by orgnavn)",
     {"Organisasjon"}},
    {TNaxOppslag::Konservering, "Konservering", "Behandling", "behandlingid", "Behandling", false, "",
     R"(select behandling,behandlingid from behandlinger where behandling like 'it''s \ 50%' order by behandling)",
     {"Behandling"}},
    {TNaxOppslag::Tilstandsbeskr, "Tilstandsbeskr", "Tilstandsbeskrivelse", "tilstandsbeskrID", "Tilstandsbeskrivelse",
     false, "",
     R"(select tilstandsbeskrivelse,tilstandsbeskrid from tilstandsbeskrivelser where tilstandsbeskrivelse like 'it''s \ 50%' and skjule is null order by tilstandsbeskrivelse)",
     {"Tilstandsbeskrivelse"}},
    {TNaxOppslag::Sted, "Sted", "stedtekst", "stedid", "Sted", false, "",
     R"(select stedtekst,stedid from sted where stedtekst like 'it''s \ 50%' and stedstype in('') order by stedtekst)",
     {"Sted"}},
    {TNaxOppslag::TilSted, "TilSted", "stedtekst", "stedid", "Sted", true, "flyttested",
     R"(select stedtekst,stedid from sted where stedtekst like 'it''s \ 50%' and stedstype in('flyttested') order by stedtekst)",
     {"Sted"}},
    {TNaxOppslag::UtlaanTilSted, "UtlaanTilSted", "stedtekst", "stedid", "Sted", true, "utlaansted",
     R"(select stedtekst,stedid from sted where stedtekst like 'it''s \ 50%' and stedstype in('utlaansted') order by stedtekst)",
     {"Sted"}},
};

} // namespace

TEST_F(OppslagTest, EachKindHasItsBoxAndItsSearchSelectWhichTypedQuotesCannotBreak)
{
    const QString typed = QStringLiteral(R"(it's \ 50%)");
    for (const Kind& k : kKinds) {
        const TNaxOppslagsboks& box = NaxOppslagsboks(k.kind);
        EXPECT_EQ(box.FieldName, k.field) << k.name;
        EXPECT_EQ(box.KeyField, k.key) << k.name;
        EXPECT_EQ(box.Caption, k.caption) << k.name;
        EXPECT_EQ(box.AllowNew, k.allowNew) << k.name;
        EXPECT_EQ(box.PresetType, k.presetType) << k.name;
        // The select built for the typed text must match the expected text exactly.
        const QString sql = NaxOppslagSQL(k.kind, typed, box.PresetType);
        EXPECT_EQ(sql, k.sql) << k.name;
        // The server reads it as one select of the columns that a pick reads, and finds
        // nothing for the odd text; its wildcard finds the kind's rows.
        TOracleDataSet search;
        search.SetSession(session.get());
        search.SetSQL(sql);
        ASSERT_NO_THROW(search.Open()) << k.name;
        EXPECT_TRUE(search.IsEmpty()) << k.name;
        // The select has the lower-cased display field and the key field, the columns a pick
        // reads.
        EXPECT_NE(search.FindField(box.FieldName.toLower()), nullptr) << k.name;
        EXPECT_NE(search.FindField(box.KeyField), nullptr) << k.name;
        // "%" matches every row. Only Sted, whose type list is empty, finds none.
        search.SetSQL(NaxOppslagSQL(k.kind, QStringLiteral("%"), box.PresetType));
        search.Open();
        EXPECT_EQ(search.IsEmpty(), k.kind == TNaxOppslag::Sted) << k.name;
    }
}

TEST_F(OppslagTest, TheBoxShowsCaptionsToChooseByAndNeitherTheKeyNorAColumnName)
{
    for (const Kind& k : kKinds) {
        // A new handler for each kind, on row 1 in edit state.
        auto handler = Handler(k.kind);
        dataset->First();
        dataset->Edit();
        // A text that finds nothing: the box shows its columns rather than picking at once.
        Field(k.field.toLower()).SetAsString(QStringLiteral("Ingen slik oppføring%"));
        QStringList shown;
        WhenShown([&](QDialog& window) {
            // Reads the captions the box shows, then rejects the box so that ButtonClick ends.
            shown = ShownCaptions(*dynamic_cast<TsearchboxHandler*>(handler->Searchbox())->getsearchbox());
            window.reject();
        });
        // A rejected box ends the click with the abort.
        EXPECT_EQ(Raised([&] { TViewerHandler::ButtonClick(*handler, dataset.get()); }), "abort: Operasjon avbrutt.")
            << k.name;
        EXPECT_EQ(shown, k.shown) << k.name;
        // Cancel leaves row 1 as it was for the next kind.
        dataset->Cancel();
    }
}

TEST_F(OppslagTest, ALookupWithOneHitForThePresetTextWritesItWithoutShowingTheBox)
{
    // For every kind, in insert and in edit state: a text that only one row has.
    for (const Kind& k : kKinds) {
        if (k.kind == TNaxOppslag::Sted)
            continue; // no place without a type: nothing to pick
        const TNaxOppslagsboks& box = NaxOppslagsboks(k.kind);
        const QString header = box.FieldName.toLower();
        // The person select drops adresse, so every kind's select has two columns, named h and k
        // below.
        const QString sql = NaxOppslagSQL(k.kind, QStringLiteral("%"), box.PresetType)
                                .replace(QStringLiteral("navn,adresse,aktorid"), QStringLiteral("navn,aktorid"));
        // Picks the first display text that exactly one row has, together with its key, as
        // "text|key". The kind's data must contain such a text.
        const QString row = Curator().Value(
            QStringLiteral("select h || '|' || min(k) from (%1) r(h, k) group by h having count(*) = 1 order by h limit 1")
                .arg(sql));
        ASSERT_FALSE(row.isEmpty()) << k.name;
        const QString text = row.section(QLatin1Char('|'), 0, 0);
        const qint64 key = row.section(QLatin1Char('|'), 1).toLongLong();
        // Each kind is tried on a new record and on row 1 in edit state.
        for (const bool insert : {true, false}) {
            auto handler = Handler(k.kind);
            if (insert) {
                dataset->Insert();
                // The new record needs its own primary key, 2, next to row 1.
                Field(QStringLiteral("ID")).SetAsInteger(2);
            } else {
                dataset->First();
                dataset->Edit();
            }
            Field(header).SetAsString(text);
            // Were the box shown, this would cancel it, and the look-up would end in the abort.
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    box->reject();
            });
            EXPECT_EQ(Raised([&] { TViewerHandler::ButtonClick(*handler, dataset.get()); }), "") << k.name;
            // Runs the timer now if it never found a box, so that it cannot reject a dialog of a
            // later case.
            QCoreApplication::processEvents();
            EXPECT_EQ(dataset->State(), dsBrowse) << k.name; // posted
            // The key is written into the record and, with the text, into its table row, which
            // shows the record was posted.
            EXPECT_EQ(Field(box.KeyField).AsInteger(), key) << k.name << insert;
            EXPECT_EQ(Value(QStringLiteral("select %1 || '|' || %2 from lagretest.oppslag where id = %3")
                                .arg(header, box.KeyField, insert ? "2" : "1")),
                      text + "|" + QString::number(key))
                << k.name << insert;
            // The pick ran exactly one search query.
            EXPECT_EQ(handler->queries.size(), 1) << k.name;
            // Rollback and Refresh return the table to row 1 alone for the next round.
            session->Rollback();
            dataset->Refresh();
        }
    }
}

TEST_F(OppslagTest, TheBoxIsSetUpForTheFieldAndACancelLeavesTheRecordAsItWas)
{
    auto handler = Handler(TNaxOppslag::Konservator);
    dataset->Edit();
    Field(QStringLiteral("NAVN")).SetAsString(QStringLiteral("Ingen slik person%"));
    // A key already in the field, which a cancel must keep.
    Field(QStringLiteral("AKTORID")).SetAsInteger(77);
    WhenShown([&](QDialog& window) {
        auto* box = dynamic_cast<TsearchboxHandler*>(handler->Searchbox());
        ASSERT_NE(box, nullptr);
        TNaxSearchDialog& dialog = *box->getsearchbox();
        EXPECT_EQ(dialog.Window(), &window);
        EXPECT_EQ(dialog.Session(), session.get()); // the edited dataset's own session
        EXPECT_EQ(dialog.Caption(), "Konservator");
        EXPECT_EQ(dialog.Width(), 380);
        EXPECT_EQ(dialog.Heigth(), 280);
        EXPECT_EQ(dialog.Position, dpActiveFormCenter);
        EXPECT_EQ(dialog.ReopenPosition, roRelativeLastPosition);
        EXPECT_EQ(dialog.FocusedField, ffDefault);
        EXPECT_TRUE(dialog.FieldAutoWidth && dialog.AutoSearch && dialog.AutoReturn());
        EXPECT_FALSE(dialog.MultiSelect());
        EXPECT_EQ(dialog.KeyField(), "aktorid");
        // Checked without ASSERT: the box must still be closed below.
        EXPECT_EQ(dialog.Headers.size(), 2);
        EXPECT_EQ(dialog.Headers.value(0).FieldName, "navn"); // the picked field first
        EXPECT_EQ(dialog.Headers.value(0).Header, "Navn");
        EXPECT_EQ(dialog.HiddenFields, QStringList{"aktorid"});
        ASSERT_EQ(dialog.CustomButtons().size(), 1u);
        EXPECT_EQ(dialog.CustomButtons()[0]->Caption(), "legg til ny");
        EXPECT_EQ(dialog.SearchText(), "Ingen slik person%"); // preset from the field
        window.reject();
    });
    EXPECT_EQ(Raised([&] { TViewerHandler::ButtonClick(*handler, dataset.get()); }), "abort: Operasjon avbrutt.");
    // After the cancel, the record is still in edit state with both fields as they were set.
    EXPECT_EQ(dataset->State(), dsEdit);
    EXPECT_EQ(Field(QStringLiteral("NAVN")).AsString(), "Ingen slik person%");
    EXPECT_EQ(Field(QStringLiteral("AKTORID")).AsInteger(), 77);
    EXPECT_EQ(handler->calls, QStringList{"ButtonClick"}); // nothing posted

    // A kind without "legg til ny" has no button.
    auto treatments = Handler(TNaxOppslag::Konservering);
    WhenShown([&](QDialog& window) {
        EXPECT_TRUE(dynamic_cast<TsearchboxHandler*>(treatments->Searchbox())->getsearchbox()->CustomButtons().empty());
        window.reject();
    });
    // Every treatment matches, so when there is more than one treatment the box opens.
    Field(QStringLiteral("BEHANDLING")).SetAsString(QStringLiteral("%"));
    EXPECT_EQ(Raised([&] { TViewerHandler::ButtonClick(*treatments, dataset.get()); }), "abort: Operasjon avbrutt.");
}

TEST_F(OppslagTest, ANewEntryIsRegisteredInTheViewersTransactionAndPicked)
{
    struct Case {
        TNaxOppslag kind;
        const char* typed;
        const char* stored; // where the new entry is, by its name
    } cases[] = {
        {TNaxOppslag::Mottaker, "Testesen, Ny O'Person", "select aktorid from person where navn = '%1'"},
        {TNaxOppslag::Hendelseorgsaktor, "Ny O'Forening", "select aktorid from organisasjoner where orgnavn = '%1'"},
        {TNaxOppslag::TilSted, "Ny O'Hylle", "select stedid from sted where stedtekst = '%1' and stedstype = 'flyttested'"},
    };
    for (const Case& c : cases) {
        const TNaxOppslagsboks& box = NaxOppslagsboks(c.kind);
        const QString header = box.FieldName.toLower();
        // The typed quote is doubled for the look-up select.
        const QString stored = QString::fromUtf8(c.stored).arg(QString::fromUtf8(c.typed).replace("'", "''"));
        auto handler = Handler(c.kind);
        dataset->First();
        dataset->Edit();
        Field(header).SetAsString(QString::fromUtf8(c.typed));
        // The first step runs in the search box. It schedules the next step for the new-entry form
        // and then clicks "legg til ny", which shows that form modally, so the inner step runs
        // there.
        WhenShown([&](QDialog&) {
            auto* box = dynamic_cast<TsearchboxHandler*>(handler->Searchbox());
            WhenShown([&](QDialog& form) {
                // Place kinds use the place form's Edit1, and the other kinds use the actor form's
                // e_navn.
                auto* name = form.findChild<QLineEdit*>(NaxOppslagErSted(c.kind) ? "Edit1" : "e_navn");
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromUtf8(c.typed));
                form.accept();
            });
            box->Button()->Button()->click();
        });
        // Not wrapped in Raised, so a throw here fails the test.
        TViewerHandler::ButtonClick(*handler, dataset.get());
        // Read on the viewer's own session, which sees its uncommitted insert.
        const qint64 id = Value(stored).toLongLong();
        ASSERT_GT(id, 0) << c.typed;
        // The new id and the typed name are in the record, and the record is posted.
        EXPECT_EQ(Field(box.KeyField).AsInteger(), id) << c.typed;
        EXPECT_EQ(Field(header).AsString(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dataset->State(), dsBrowse);
        // Uncommitted: nobody else sees it, and the viewer's undo removes it.
        EXPECT_EQ(Superuser().Query(stored).size(), 0);
        session->Rollback();
        // A null value means the row is gone after the rollback.
        EXPECT_TRUE(Value(stored).isNull()) << c.typed;
        // Refresh rereads row 1 after the rollback.
        dataset->Refresh();
    }
}

TEST_F(OppslagTest, AGuestGetsTheServersRefusalAndNothingIsRegistered)
{
    // The guest gets its own session, services and dataset.
    LogOnAs(NaxTest::kGuest);
    const qint64 persons = Value("select count(*) from person").toLongLong();
    auto handler = Handler(TNaxOppslag::Mottaker);
    // Collects the messages shown while the recorder lives.
    NaxTest::MessageRecorder messages;
    dataset->First();
    dataset->Edit();
    Field("NAVN").SetAsString("Gjestens person");
    WhenShown([&](QDialog& window) {
        WhenShown([&](QDialog& form) {
            form.findChild<QLineEdit*>("e_navn")->setText("Gjestens person");
            form.accept();
        });
        // The click asks for a new person. The guest's insert is refused, and the refusal is shown
        // as a message.
        dynamic_cast<TsearchboxHandler*>(handler->Searchbox())->Button()->Button()->click();
        EXPECT_TRUE(window.isVisible()); // the box stays open after the refusal
        window.reject();
    });
    EXPECT_EQ(Raised([&] { TViewerHandler::ButtonClick(*handler, dataset.get()); }), "abort: Operasjon avbrutt.");
    // Exactly one message is shown, carrying the Oracle error code in parentheses.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains("(ORA-")) << messages.texts[0].toStdString();
    // No person was added.
    EXPECT_EQ(Value("select count(*) from person").toLongLong(), persons);
    // The record keeps the name that was typed.
    EXPECT_EQ(Field("NAVN").AsString(), "Gjestens person");
}
