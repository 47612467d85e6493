// The object editor on the server, as the curator and as the guest: loading an object's
// events, the condition and the observation written through the event package, saving and
// undoing, and the user the register does not know.

#include "EtnoGjenstandTestBrowser.h"
#include "EtnoGjenstandViewer.h"
#include "NAXE_HendInfo.h"
#include "NAXE_HendelsesKontroller.h"
#include "NAXE_Laghendelser.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ObjectViewer.h"
#include "NaxCuratorConnection.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"
#include "NaxLockWatch.h"
#include "NaxMessageRecorder.h"
#include "NaxTestConnection.h"
#include "NaxToolButtons.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleError.h"
#include "OracleFieldHooks.h"
#include "OracleTexts.h"
#include "PgStatementLog.h"
#include "ZyDBMisc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPalette>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <deque>
#include <functional>
#include <gmock/gmock.h>

namespace {

const QString kService = QStringLiteral("nax_etnogjenstand_test");
constexpr int kObjectTable = 1; // Gjenstand

// Answers the framework's button dialogs (the save question) with the given buttons in turn.
class DialogAnswers {
public:
    DialogAnswers()
        : m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            asked << dialog.windowTitle();
            const int answer = answers.empty() ? 2 : answers.front();
            if (!answers.empty())
                answers.pop_front();
            dialog.findChild<QPushButton*>(QStringLiteral("Button%1").arg(answer))->click();
        }))
    {
    }
    ~DialogAnswers() { SetNaxDialogHook(m_previous); }
    std::deque<int> answers;
    QStringList asked;

private:
    TNaxDialogHook m_previous;
};

class EtnoGjenstandTest : public NaxTest::CuratorModelTest {
public:
    static void SetUpTestSuite() { SetUpCuratorModel(kService, -1); }

protected:
    void TearDown() override
    {
        viewer.reset();
        if (services)
            services->Rollback();
        services.reset();
        mainServices.reset();
    }

    static std::shared_ptr<TNAXDOADBServices> LoggedOn(const QString& user)
    {
        auto* session = NaxTest::NewCuratorSession(kService);
        session->SetLogonUsername(user);
        auto services = std::make_shared<TNAXDOADBServices>(session, true);
        session->LogOn();
        return services;
    }

    // The editor on a session of the user, showing the object.
    void Open(const QString& objectId, const QString& user = NaxTest::kCurator)
    {
        services = LoggedOn(user);
        Show(objectId);
    }

    // As in the program: the main session enables the user's roles and gets them again when
    // it reconnects, and the editor works on its search window's clone of it.
    void OpenInAWindow(const QString& objectId)
    {
        mainServices = LoggedOn(NaxTest::kCurator);
        const QString enableRoles = QStringLiteral("begin nax_metadata.nax_role_admin.enable_roles_for_meta_appl; end;");
        mainServices->ExecSQL(enableRoles, false);
        NaxReconnectWhenLost(mainServices->GetSession(),
                             [enableRoles](TOracleSession& main) { ZyExecuteNewQuery(&main, enableRoles); });
        services = std::dynamic_pointer_cast<TNAXDOADBServices>(mainServices->ReusableClone());
        Show(objectId);
    }

    void Show(const QString& objectId)
    {
        viewer = std::make_unique<TEtnoGjenstand>(nullptr, reinterpret_cast<TNAX_MetaController*>(&metaToken),
                                                  kObjectTable);
        viewer->SetClock([this] { return now; });
        // As the search window of the objects does before it docks its viewer.
        if (mainServices)
            services->SetCurrentSchema(viewer->GetTable().GetSchemaName());
        EnableRolesForMetaTable(*services, viewer->GetTable());
        viewer->SetBrowser(std::make_shared<TEtnoGjenstandTestBrowser>(services));
        if (!objectId.isEmpty())
            viewer->ShowObject(objectId, nullptr);
    }

    // The editor shown as the user sees it, on the page of that index, its window active.
    void ShowPage(int index)
    {
        viewer->show();
        viewer->pcObjekt->setCurrentIndex(index);
        viewer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    }
    void ShowForvaltning() { ShowPage(2); }

    // Another editing user's editor on a session of its own, showing the object.
    struct OtherUser {
        std::shared_ptr<TNAXDOADBServices> services;
        std::unique_ptr<TEtnoGjenstand> viewer;
    };
    static OtherUser OtherUsersEditor(const QString& objectId, const QString& user = NaxTest::kCurator)
    {
        OtherUser other{LoggedOn(user),
                        std::make_unique<TEtnoGjenstand>(nullptr, reinterpret_cast<TNAX_MetaController*>(&metaToken),
                                                         kObjectTable)};
        EnableRolesForMetaTable(*other.services, other.viewer->GetTable());
        other.viewer->SetBrowser(std::make_shared<TEtnoGjenstandTestBrowser>(other.services));
        other.viewer->ShowObject(objectId, nullptr);
        return other;
    }

    // "Ny" of a group (the religion) and of the condition, as the user clicks them.
    static void GroupNy(TEtnoGjenstand& editor)
    {
        QAction* ny = editor.findChild<QAction*>(QStringLiteral("acNyReligionH"));
        ASSERT_TRUE(ny && ny->isEnabled());
        ny->trigger();
    }
    static void ConditionNy(TEtnoGjenstand& editor)
    {
        ASSERT_TRUE(editor.tb_tilstandInsert->isEnabled());
        editor.tb_tilstandInsert->click();
    }
    // What the user is told when "Ny" here is refused: the group's action shows its refusal;
    // the program's event loop shows the button's.
    QString RefusalOf(const std::function<void(TEtnoGjenstand&)>& ny)
    {
        try {
            ny(*viewer);
            return messages.texts.join('\n');
        } catch (const Exception& error) {
            return error.message();
        }
    }

    // The viewer's actions as a moment later: the modified check asks the session again.
    void UpdateActions()
    {
        now += std::chrono::seconds(3);
        viewer->UpdateActions();
    }

    // What another session sees: only what is committed.
    static QString Committed(const QString& sql)
    {
        return NaxTest::Connection(database().asSuperuser()).value("set search_path = nax_etno_gjenstand_o, nax_felles; " + sql);
    }
    QString Value(const QString& sql) { return services->SelectString(sql, QString()); }
    // A comment typed for the condition and the field left, which writes it.
    void TypeConditionComment(const QString& text)
    {
        viewer->dset_AnnenBeskrHid->Edit();
        viewer->dset_AnnenBeskrHid->FieldByName("tilstandskommentar")->SetAsString(text);
        viewer->dbMemoTilstandskom->setPlainText(text);
        viewer->dbMemoTilstandskomExit();
    }
    // The comment of the object's condition as stored, and stored anew by another session.
    // The object as its users know it: museum number and sub-number.
    static QString MuseumNumber(const QString& objectId)
    {
        return Committed("select museumsnr || coalesce('/' || nullif(unr, ''), '') from gjenstand where gjenstandid = "
                         + objectId);
    }
    static QString ConditionCommentSql(const QString& objectId)
    {
        return "select coalesce(a.tilstandskommentar, '') from gjenstand g join annen_beskrivelse a "
               "on a.hid = g.tilstandskommentar_hid where g.gjenstandid = " + objectId;
    }
    static void StoreConditionComment(const QString& objectId, const QString& text)
    {
        NaxTest::Connection(database().asSuperuser())
            .execute("update nax_etno_gjenstand_o.annen_beskrivelse set tilstandskommentar = nullif($1, '') where hid = "
                     "(select tilstandskommentar_hid from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + objectId + ")",
                     {text});
    }
    static QString ObjectWhere(const QString& condition)
    {
        return Committed("select min(g.gjenstandid) from gjenstand g left join hendelser t on t.hid = g.tilstandskommentar_hid "
                         "left join hendelser o on o.hid = g.observasjon_hid where " + condition);
    }

    static inline int metaToken = 0;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    std::shared_ptr<TNAXDOADBServices> mainServices;
    std::shared_ptr<TNAXDOADBServices> services;
    std::unique_ptr<TEtnoGjenstand> viewer;
    NaxTest::MessageRecorder messages;
};

} // namespace

TEST_F(EtnoGjenstandTest, LoadingTakesTheObjectsEventsFromItsRow)
{
    struct Case {
        const char* what;
        QString condition;
        bool tilstandAvsluttet;
    };
    for (const Case& c : {Case{"open condition and observation", "t.avsluttet = '0' and o.avsluttet = '0'", false},
                          Case{"closed condition", "t.avsluttet = '1'", true},
                          Case{"no events", "g.tilstandskommentar_hid is null and g.observasjon_hid is null", true}}) {
        SCOPED_TRACE(c.what);
        const QString object = ObjectWhere(c.condition);
        ASSERT_FALSE(object.isEmpty());
        Open(object);
        const auto hidOf = [&](const char* column) {
            const QString hid = Value(QStringLiteral("select %1 from gjenstand where gjenstandid = %2").arg(column, object));
            return hid.isEmpty() ? QStringLiteral("-1") : hid;
        };
        EXPECT_EQ(viewer->HendInfo().GetGjenstandID(), object);
        EXPECT_EQ(viewer->HendInfo().GetTilstandskommentarHID(), hidOf("tilstandskommentar_hid"));
        EXPECT_EQ(viewer->HendInfo().GetObservasjonHID(), hidOf("observasjon_hid"));
        EXPECT_EQ(viewer->HendInfo().GetInnkomstHID(), "-1");
        EXPECT_EQ(viewer->ErTilstandAvsluttet(), c.tilstandAvsluttet);
        EXPECT_EQ(viewer->dset_AnnenBeskrHid->ReadOnly(), c.tilstandAvsluttet);
        EXPECT_EQ(viewer->GetGjenstandID(), object.toInt());
        UpdateActions();
        EXPECT_FALSE(viewer->ActionCommit->isEnabled()) << "nothing to save after loading";
        EXPECT_TRUE(viewer->ActionNew->isEnabled());
        EXPECT_FALSE(viewer->ActionDelete->isEnabled()) << "the object row is read-only";
        EXPECT_EQ(viewer->ActionRollback->text(), "Angre");
    }
    // The demo's closed observation: read-only, and its signature look-up refuses.
    Open(ObjectWhere("o.avsluttet = '1'"));
    EXPECT_TRUE(viewer->ErObsAvsluttet());
    EXPECT_TRUE(viewer->dset_gjenfinningSign->ReadOnly());
    viewer->dxdbgbutton_obsaktorButtonClick();
    EXPECT_EQ(messages.texts, QStringList{"Denne observasjonen er avsluttet og kan derfor ikke endres."});

    // No object: the datasets close and the controllers get none.
    viewer->ClearObject(false);
    EXPECT_TRUE(viewer->Oracledataset->IsEmpty());
    EXPECT_EQ(viewer->GetGjenstandID(), 0);
}

// Each dataset, group event and note is asked for once per object, and what can go together
// goes together: the datasets in one round trip per step of their masters (the object, its
// row's events, the property groups, their lists), the groups' events in one, the history
// row's note in one.
TEST_F(EtnoGjenstandTest, LoadingAnObjectSendsEachStatementOnceInAFewRoundTrips)
{
    const QString object = ObjectWhere("t.avsluttet = '0' and o.avsluttet = '0'");
    const QString another = ObjectWhere("t.avsluttet = '1'");
    ASSERT_FALSE(object.isEmpty() || another.isEmpty());
    services = LoggedOn(NaxTest::kCurator);
    Show({});
    for (const QString& shown : {object, another, object}) {
        SCOPED_TRACE(shown.toStdString());
        TPgStatementLog log;
        viewer->ShowObject(shown, nullptr);
        for (const TPgStatementLog::TStatement& statement : log.statements) {
            // The details of masters without a row all ask alike, with no value.
            if (!statement.values.empty()
                && std::none_of(statement.values.cbegin(), statement.values.cend(), [](const auto& v) { return v.has_value(); }))
                continue;
            EXPECT_EQ(std::count(log.statements.cbegin(), log.statements.cend(), statement), 1)
                << statement.sql.toStdString();
        }
        EXPECT_GT(log.statements.size(), 40u);
        EXPECT_LE(log.roundTrips, 6);
    }
    EXPECT_EQ(viewer->GetGjenstandID(), object.toInt());
}

// The editor in a search window moves through the result at once: "Neste" clicked as soon as
// the first object shows must not find itself disabled until the actions' timer ticks.
TEST_F(EtnoGjenstandTest, NesteAndForrigeAreOfferedAsSoonAsTheFirstObjectShows)
{
    Open(ObjectWhere("true"));
    ASSERT_TRUE(viewer->Usable());
    EXPECT_TRUE(viewer->ActionNext->isEnabled());
    EXPECT_TRUE(viewer->ActionPrevious->isEnabled());
}

TEST_F(EtnoGjenstandTest, ANewConditionIsMadeLinkedDatedAndSignedAndLagreCommitsIt)
{
    const QString object = ObjectWhere("g.tilstandskommentar_hid is null");
    Open(object);
    EXPECT_TRUE(viewer->ErTilstandAvsluttet()) << "no condition event counts as closed";
    viewer->dxdbg_tilstandsbeskrTILSTANDSBESKRIVELSEButtonClick();
    EXPECT_EQ(messages.texts.value(0), "Denne hendelsen er avsluttet og kan derfor ikke endres.");

    viewer->tb_tilstandInsertClick();
    const QString hid = viewer->HendInfo().GetTilstandskommentarHID();
    ASSERT_NE(hid, "-1");
    EXPECT_FALSE(viewer->ErTilstandAvsluttet());
    EXPECT_EQ(Value("select tilstandskommentar_hid from gjenstand where gjenstandid = " + object), hid);
    EXPECT_EQ(Value("select t.hendelsestype from hendelse_hendelsestyper h join hendelsestyper t "
                    "on t.hendelsestypeid = h.hendelsestypeid where h.hid = " + hid),
              "annen_beskrivelse");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from gjenstand_hendelse_rolle where gjenstandid = %1 and hid = %2 "
                                   "and rolleid = 170").arg(object, hid)), "1");
    EXPECT_EQ(Value(QStringLiteral("select count(*) from gjenstandens_annen_beskr where gjenstandid = %1 and hid = %2")
                        .arg(object, hid)), "1");
    EXPECT_EQ(Value("select to_char(t.date_start, 'YYYY-MM-DD') from tid t join hendelse_tid_rolle r on r.tidid = t.tidid "
                    "where r.hid = " + hid),
              QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(Value("select p.username from hendelse_aktor_rolle r join person p on p.aktorid = r.aktorid "
                    "where r.rolleid = 180 and r.hid = " + hid),
              "KURATOR");
    EXPECT_EQ(viewer->dset_aktorTilstand->RecordCount(), 1);

    // The comment is written to the condition and to the object row.
    viewer->dset_AnnenBeskrHid->Edit();
    viewer->dset_AnnenBeskrHid->FieldByName("tilstandskommentar")->SetAsString("Sprekk i lokket");
    viewer->dbMemoTilstandskom->setPlainText("Sprekk i lokket");
    viewer->dbMemoTilstandskomExit();
    EXPECT_EQ(Value("select tilstandskommentar from annen_beskrivelse where hid = " + hid), "Sprekk i lokket");
    EXPECT_EQ(Value("select tilstandskommentar from gjenstand where gjenstandid = " + object), "Sprekk i lokket");

    UpdateActions();
    EXPECT_TRUE(viewer->ActionCommit->isEnabled());
    EXPECT_FALSE(viewer->ActionNew->isEnabled());
    EXPECT_TRUE(Committed("select tilstandskommentar_hid from gjenstand where gjenstandid = " + object).isEmpty());
    viewer->ActionCommit->trigger();
    EXPECT_EQ(Committed("select tilstandskommentar_hid from gjenstand where gjenstandid = " + object), hid)
        << "a second session sees it";
    EXPECT_FALSE(viewer->ActionCommit->isEnabled());

    // Closing the condition ends its time today.
    viewer->dbchbox_tilstand->click();
    EXPECT_TRUE(viewer->ErTilstandAvsluttet());
    EXPECT_EQ(Value("select avsluttet from hendelser where hid = " + hid), "1");
    EXPECT_EQ(Value("select to_char(t.date_slutt, 'YYYY-MM-DD') from tid t join hendelse_tid_rolle r on r.tidid = t.tidid "
                    "where r.hid = " + hid),
              QDate::currentDate().toString(Qt::ISODate));
    messages.texts.clear();
    viewer->dxdbg_aktortilstandNAVNButtonClick();
    EXPECT_EQ(messages.texts, QStringList{"Denne hendelsen er avsluttet og kan derfor ikke endres."});
    services->Rollback();
    NaxTest::Connection(database().asSuperuser())
        .execute("update nax_etno_gjenstand_o.gjenstand set tilstandskommentar_hid = null, tilstandskommentar = null "
                 "where gjenstandid = " + object);
}

// "Angre" clicked right after "Ny" on the condition takes the new condition back wholly:
// nothing is left to save or undo, and leaving the object asks nothing.
TEST_F(EtnoGjenstandTest, AngreOnAnUnsavedNewConditionLeavesNothingToSave)
{
    for (const char* condition : {"g.tilstandskommentar_hid is null", "t.avsluttet = '1'", "t.avsluttet = '0'"}) {
        SCOPED_TRACE(condition);
        const QString object = ObjectWhere(QString::fromLatin1(condition));
        ASSERT_FALSE(object.isEmpty());
        const QString other = ObjectWhere("g.gjenstandid > " + object);
        const QString pointer = "select coalesce(tilstandskommentar_hid::text, '-') from gjenstand where gjenstandid = "
            + object;
        const QString before = Committed(pointer);
        Open(object);
        ShowForvaltning();
        QTest::mouseClick(viewer->tb_tilstandInsert, Qt::LeftButton);
        viewer->dbMemoTilstandskom->setFocus();
        QTest::keyClicks(viewer->dbMemoTilstandskom, "Sprekk");
        QCoreApplication::processEvents();
        QTest::mouseClick(viewer->ToolButton5, Qt::LeftButton);
        viewer->pcObjekt->setFocus();
        QCoreApplication::processEvents();
        UpdateActions();
        EXPECT_FALSE(viewer->ToolButton2->isEnabled());
        EXPECT_FALSE(viewer->ToolButton5->isEnabled());
        EXPECT_FALSE(viewer->ActionCommit->isEnabled());
        EXPECT_FALSE(viewer->ActionRollback->isEnabled());
        EXPECT_EQ(Value(pointer), before);
        DialogAnswers dialogs;
        viewer->ShowObject(other, nullptr);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('\n').toStdString();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
        EXPECT_EQ(Committed(pointer), before);
    }
}

TEST_F(EtnoGjenstandTest, ACodeWithoutAConditionEventMakesTheEventFirst)
{
    const QString object = ObjectWhere("g.tilstandskommentar_hid is null");
    Open(object);
    // The condition row being typed before any event exists.
    viewer->dset_AnnenBeskrHid->SetReadOnly(false);
    viewer->dset_AnnenBeskrHid->Insert();
    viewer->dset_AnnenBeskrHid->FieldByName("tilstandskode")->SetAsString("2");
    viewer->DBComboTilstandskode->setCurrentText("2");
    viewer->DBComboTilstandskodeExit();
    const QString hid = viewer->HendInfo().GetTilstandskommentarHID();
    ASSERT_NE(hid, "-1");
    EXPECT_EQ(Value("select tilstandskode from annen_beskrivelse where hid = " + hid), "2");
    EXPECT_EQ(Value("select tilstandskode || '/' || tilstandskommentar_hid from gjenstand where gjenstandid = " + object),
              "2/" + hid);
    EXPECT_EQ(Value(QStringLiteral("select count(*) from gjenstand_hendelse_rolle where gjenstandid = %1 and hid = %2 "
                                   "and rolleid = 170").arg(object, hid)), "1");
}

TEST_F(EtnoGjenstandTest, EachClickOnIkkeTilStedRecordsADatedSignedObservation)
{
    const QString object = ObjectWhere("g.observasjon_hid is null and g.tilstandskommentar_hid is not null");
    Open(object);
    EXPECT_EQ(viewer->HendInfo().GetObservasjonHID(), "-1");
    // A date or a signature before the tick: only that entry is refused, the rest stays.
    viewer->tb_tilstandInsertClick();
    for (auto validate : {&TEtnoGjenstand::dxdbgd_obsdatoValidate, &TEtnoGjenstand::dxdbgbutton_obsaktorValidate}) {
        TOracleFieldValidation validation;
        validation.value = QStringLiteral("x");
        (viewer.get()->*validate)(validation);
        EXPECT_FALSE(validation.accept);
        EXPECT_EQ(validation.errorText, "Du må \"hake\" av for at gjenstanden ikke er til stede.");
    }
    EXPECT_TRUE(services->HasPendingChanges(viewer.get(), true)) << "the new condition stays";

    QStringList hids;
    for (int click = 0; click < 2; ++click) {
        viewer->DBCheckBox1->click();
        QCoreApplication::processEvents();
        hids << viewer->HendInfo().GetObservasjonHID();
        ASSERT_NE(hids.last(), "-1");
        EXPECT_EQ(Value("select observasjoner from gjenstand where gjenstandid = " + object), click == 0 ? "J" : "N");
        EXPECT_EQ(Value("select to_char(t.date_start, 'YYYY-MM-DD') from tid t join hendelse_tid_rolle r "
                        "on r.tidid = t.tidid where r.hid = " + hids.last()),
                  QDate::currentDate().toString(Qt::ISODate));
        EXPECT_EQ(Value("select p.username from hendelse_aktor_rolle r join person p on p.aktorid = r.aktorid "
                        "where r.rolleid = 191 and r.hid = " + hids.last()),
                  "KURATOR");
        EXPECT_EQ(viewer->dxdbgbutton_obsaktor->text(), viewer->PersonNavn()) << "the object is shown again";
    }
    EXPECT_NE(hids[0], hids[1]) << "two observations";

    // "Angre" takes it all back.
    UpdateActions();
    ASSERT_TRUE(viewer->ActionRollback->isEnabled());
    viewer->ActionRollback->trigger();
    EXPECT_EQ(Value("select coalesce(observasjon_hid::text, '-') from gjenstand where gjenstandid = " + object), "-");
    EXPECT_EQ(viewer->HendInfo().GetObservasjonHID(), "-1");
}

TEST_F(EtnoGjenstandTest, TheHistoryRowShowsItsCaseNumberAndNote)
{
    const QString object = Committed("select min(gjenstandid) from gjenstand g join hendelser h on h.hid = g.utlaan_hid "
                                     "where length(h.has_note) > 32768");
    ASSERT_FALSE(object.isEmpty()) << "the demo's loan with a long note";
    Open(object);
    const QString loan = Value("select utlaan_hid from gjenstand where gjenstandid = " + object);
    EXPECT_EQ(viewer->dset_utlaan->RecordCount(), 1);
    ASSERT_TRUE(viewer->dset_historikk->Locate("hid", loan.toLongLong()));
    EXPECT_EQ(viewer->edSaksnr->text(), Value("select coalesce(saksnr, '') from hendelser where hid = " + loan));
    EXPECT_GT(viewer->memoOpplysninger->toPlainText().size(), 32768);
    ASSERT_TRUE(viewer->dset_historikk->Locate("hid", Value("select min(hid) from gjenstand_hendelse_rolle r "
                                                            "where gjenstandid = " + object + " and hid <> " + loan)
                                                          .toLongLong()));
    EXPECT_LT(viewer->memoOpplysninger->toPlainText().size(), 32768);
}

// The history names the kind of each of the object's events as the user reads it.
TEST_F(EtnoGjenstandTest, TheHistoryNamesTheKindOfEachEvent)
{
    const QString object = Committed("select min(gjenstandid) from gjenstandens_faktisk_bruk");
    ASSERT_FALSE(object.isEmpty()) << "the demo's object with actual use";
    Open(object);
    const auto* grid = viewer->findChild<QTableView*>(QStringLiteral("dxdbg_historikk"));
    ASSERT_TRUE(grid);
    const auto* model = qobject_cast<const TOracleDataSetModel*>(grid->model());
    ASSERT_TRUE(model);
    const int column = model->ColumnOf(QStringLiteral("HENDELSESTYPE"));
    ASSERT_GE(column, 0);
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->index(row, column).data().toString();
    shown.sort();
    EXPECT_EQ(shown.join('|'),
              Committed("select string_agg(hendelsestype_tekst(h.hendelsestype), '|' order by "
                        "hendelsestype_tekst(h.hendelsestype) collate \"C\") from gjenstand_hendelse_rolle g "
                        "join hendelser hd on hd.hid = g.hid join hendelse_hendelsestyper he on he.hid = hd.hid "
                        "join hendelsestyper h on h.hendelsestypeid = he.hendelsestypeid where g.gjenstandid = " + object));
    EXPECT_THAT(shown, ::testing::Contains("Faktisk bruk"));
    EXPECT_THAT(shown, ::testing::Not(::testing::Contains("faktisk_bruk")));
    // Neither a caption nor a kind is cut.
    const QAbstractItemView& view = *grid;
    for (int shownColumn = 0; shownColumn < model->columnCount(); ++shownColumn) {
        if (grid->isColumnHidden(shownColumn))
            continue;
        const int wanted
            = std::max(grid->horizontalHeader()->sectionSizeHint(shownColumn), view.sizeHintForColumn(shownColumn));
        EXPECT_GE(grid->columnWidth(shownColumn), wanted)
            << model->headerData(shownColumn, Qt::Horizontal).toString().toStdString();
    }
}

// The fields of the object row take no typing, and look it.
TEST_F(EtnoGjenstandTest, TheObjectRowsFieldsLookReadOnly)
{
    Open(Committed("select min(gjenstandid) from gjenstand"));
    for (const char* name : {"edtEmisk", "edMUSEUMSNR", "edSTATUS", "edCURRENTPLACE"}) {
        const auto* edit = viewer->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(edit) << name;
        EXPECT_TRUE(edit->isReadOnly()) << name;
        EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Button)) << name;
    }
}

// "Ny" on a property group makes the object's new version of it through the group package,
// and a value row goes in through it; "Angre" takes both back, "Lagre" commits them.
TEST_F(EtnoGjenstandTest, NyOnAPropertyGroupIsTakenBackByAngreAndCommittedByLagre)
{
    const QString object = Committed("select min(gjenstandid) from gjenstand where religion_hid is null");
    ASSERT_FALSE(object.isEmpty());
    Open(object);
    auto* ny = viewer->findChild<QAction*>(QStringLiteral("acNyReligionH"));
    auto* row = viewer->findChild<QAction*>(QStringLiteral("acNyReligionR"));
    auto* religion = viewer->findChild<TOracleDataSet*>(QStringLiteral("dsetReligion_auto"));
    ASSERT_TRUE(ny && row && religion);
    const QString pointer = "select coalesce(religion_hid::text, '-') from gjenstand where gjenstandid = " + object;
    const QString values = "select string_agg(religion, ',') from gjenstand_religion where hid = ";
    const auto newVersionWith = [&](const QString& value) {
        EXPECT_TRUE(ny->isEnabled());
        ny->trigger();
        EXPECT_TRUE(row->isEnabled());
        row->trigger();
        religion->FieldByName("religion")->SetAsString(value);
        religion->Post();
        return Value(pointer);
    };

    const QString undone = newVersionWith(QStringLiteral("Animisme"));
    ASSERT_NE(undone, "-");
    EXPECT_EQ(Value(values + undone), "Animisme");
    EXPECT_EQ(Committed(pointer), "-") << "nothing is committed before Lagre";
    UpdateActions();
    ASSERT_TRUE(viewer->ActionRollback->isEnabled());
    viewer->ActionRollback->trigger();
    EXPECT_EQ(Value(pointer), "-");
    EXPECT_EQ(Value(values + undone), "");

    const QString saved = newVersionWith(QStringLiteral("Sjamanisme"));
    ASSERT_NE(saved, "-");
    UpdateActions();
    ASSERT_TRUE(viewer->ActionCommit->isEnabled());
    viewer->ActionCommit->trigger();
    EXPECT_EQ(Committed(pointer), saved);
    EXPECT_EQ(Committed(values + saved), "Sjamanisme");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    NaxTest::Connection(database().asSuperuser())
        .execute("update nax_etno_gjenstand_o.gjenstand set religion_hid = null where gjenstandid = " + object);
}

// Another login has started a new version of the object (of a group, or a new condition)
// and not saved it: "Ny" here, on a group or on the condition, is refused at once, naming
// that login, and nothing is made.
TEST_F(EtnoGjenstandTest, NyRefusedWhileAnotherUserHoldsAnUnsavedVersionNamesThatUser)
{
    const QString object = Committed("select min(gjenstandid) from gjenstand where religion_hid is null");
    ASSERT_FALSE(object.isEmpty());
    const QString religion = "select coalesce(religion_hid::text, '-') from nax_etno_gjenstand_o.gjenstand "
                             "where gjenstandid = " + object;
    const QString condition = "select coalesce(tilstandskommentar_hid::text, '-') from nax_etno_gjenstand_o.gjenstand "
                              "where gjenstandid = " + object;
    const struct {
        const char* name;
        std::function<void(TEtnoGjenstand&)> held;
        std::function<void(TEtnoGjenstand&)> refused;
    } cases[] = {
        {"group after group", GroupNy, GroupNy},
        {"condition after group", GroupNy, ConditionNy},
        {"group after condition", ConditionNy, GroupNy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        Open(object);
        const QString before = Value(religion) + Value(condition);
        const OtherUser other = OtherUsersEditor(object, NaxTest::kAdministrator);
        const auto restore = qScopeGuard([&] { other.services->Rollback(); });
        c.held(*other.viewer);
        ASSERT_NE(other.services->SelectString(religion, QString()) + other.services->SelectString(condition, QString()),
                  before);

        EXPECT_EQ(RefusalOf(c.refused), QStringLiteral("Objektet er låst av NAXADMIN"));
        EXPECT_EQ(Value(religion) + Value(condition), before);
        EXPECT_FALSE(services->HasPendingChanges(viewer.get(), true)) << "the refusal holds nothing";
    }
}

// What any login can do with the keys of an object's row (its table's oid and its id, which
// are no secret) keeps nobody from "Ny", on a group or on the condition, and names nobody as
// the object's holder: the guest's key held alone does not make "Ny" wait; with the key held
// shared, or the row's mark asked for, the guest is not named in the refusal while another
// user's session holds the object, and that user is.
TEST_F(EtnoGjenstandTest, NoOtherLoginHoldsBackNyOrIsNamedAsTheObjectsHolder)
{
    const QString object = Committed("select min(gjenstandid) from gjenstand where religion_hid is null");
    ASSERT_FALSE(object.isEmpty());
    const QString versions = "select coalesce(religion_hid::text, '-') || coalesce(tilstandskommentar_hid::text, '-') "
                             "from nax_etno_gjenstand_o.gjenstand where gjenstandid = " + object;
    // The guest runs each of the routines on the object's keys and stays connected.
    const auto guestTakes = [&](NaxTest::Connection& guest, const QStringList& routines) {
        for (const QString& routine : routines)
            guest.execute("select " + routine + " from nax_etno_gjenstand_o.gjenstand g where g.gjenstandid = " + object);
        return guest.value("select pg_backend_pid()").toInt();
    };
    const struct {
        const char* name;
        std::function<void(TEtnoGjenstand&)> ny;
    } cases[] = {{"group", GroupNy}, {"condition", ConditionNy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        {
            NaxTest::Connection guest(database().as(NaxTest::kGuest));
            const int backend = guestTakes(guest, {"pg_advisory_lock(g.tableoid::integer, g.gjenstandid::integer)"});
            Open(object);
            const QString before = Value(versions);
            {
                const NaxTest::LockWatch watch(database(), backend);
                c.ny(*viewer);
                EXPECT_FALSE(watch.Blocked()) << "the curator waited for the guest";
            }
            EXPECT_NE(Value(versions), before) << "a new version";
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
            services->Rollback();
        }

        NaxTest::Connection guest(database().as(NaxTest::kGuest));
        guestTakes(guest, {"pg_advisory_lock_shared(g.tableoid::integer, g.gjenstandid::integer)",
                           "nax_felles.nax_hold_row(g.tableoid, g.gjenstandid)"});
        Open(object);
        const OtherUser other = OtherUsersEditor(object, NaxTest::kAdministrator);
        const auto restore = qScopeGuard([&] { other.services->Rollback(); });
        GroupNy(*other.viewer);
        EXPECT_EQ(RefusalOf(c.ny), QStringLiteral("Objektet er låst av NAXADMIN"));
    }
}

TEST_F(EtnoGjenstandTest, LeavingAChangedObjectAsksAndForkastAndAvbrytDoWhatTheySay)
{
    const QString object = ObjectWhere("g.tilstandskommentar_hid is null");
    const QString other = ObjectWhere("g.gjenstandid > " + object);
    Open(object);
    DialogAnswers dialogs;
    viewer->tb_tilstandInsertClick();
    dialogs.answers = {2}; // Avbryt
    EXPECT_THROW(viewer->ShowObject(other, nullptr), EAbort);
    EXPECT_EQ(viewer->GetCurrentID(), object) << "the object stays";
    EXPECT_TRUE(services->HasPendingChanges(viewer.get(), true));
    dialogs.answers = {1}; // Forkast
    viewer->ShowObject(other, nullptr);
    EXPECT_EQ(dialogs.asked, (QStringList{"Objekt er endret", "Objekt er endret"}));
    EXPECT_EQ(viewer->GetCurrentID(), other);
    EXPECT_FALSE(services->HasPendingChanges(viewer.get(), true));
    EXPECT_TRUE(Value("select tilstandskommentar_hid from gjenstand where gjenstandid = " + object).isEmpty());

    // "Ny" cannot make objects: the viewer ends empty.
    UpdateActions();
    ASSERT_TRUE(viewer->ActionNew->isEnabled());
    viewer->ActionNew->trigger();
    EXPECT_EQ(messages.texts.value(0), "Metoden er ikke implementert");
    EXPECT_TRUE(viewer->GetCurrentID().isEmpty());
}

// The server ends the editor's session while it writes the condition's comment: the write
// fails, the session is reconnected with the roles and schema it had, and the user is told
// once that the work is lost and the object read again, which it is, unchanged; a change
// made then is saved.
TEST_F(EtnoGjenstandTest, AfterItsConnectionWasLostTheEditorSavesAgain)
{
    const QString object = ObjectWhere("t.avsluttet = '0'");
    ASSERT_FALSE(object.isEmpty());
    const auto endEditorsBackend = [this] {
        const auto result = NaxTest::Connection(database().asSuperuser())
                                .execute(QStringLiteral("select pg_terminate_backend(%1)").arg(services->GetSession()->SessionId()));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    };
    const QString before = Committed("select coalesce(tilstandskommentar, '') from gjenstand where gjenstandid = " + object);
    const auto restore = qScopeGuard([&] {
        NaxTest::Connection(database().asSuperuser())
            .execute("update nax_etno_gjenstand_o.gjenstand set tilstandskommentar = nullif($1, '') where gjenstandid = " + object,
                     {before});
    });
    OpenInAWindow(object);
    const QString roles = services->GetRoles();
    const QString schema = services->GetCurrentSchema();
    DialogAnswers dialogs;
    viewer->Dset_gjenstand->SetEvent(TDataSetEvent::BeforePost, [&, once = true](TOracleDataSet*) mutable {
        if (std::exchange(once, false))
            endEditorsBackend();
    });
    EXPECT_THROW(TypeConditionComment("Tapt"), EOracleError);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts, QStringList{"Forbindelsen til databasen ble brutt, og er gjenopprettet.\n\nEndringene i objekt "
                                          + MuseumNumber(object) + " var ikke lagret og er tapt. Objektet er lest inn på nytt."});
    EXPECT_NE(viewer->dset_AnnenBeskrHid->FieldByName("tilstandskommentar")->AsString(), "Tapt");
    EXPECT_FALSE(services->HasPendingChanges(viewer.get(), true));
    viewer->ShowObject(object, nullptr);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "nothing left to ask about";
    EXPECT_EQ(services->GetRoles(), roles);
    EXPECT_EQ(services->GetCurrentSchema(), schema);
    const QString text = QStringLiteral("Lagret etter bruddet");
    TypeConditionComment(text);
    UpdateActions();
    ASSERT_TRUE(viewer->ActionCommit->isEnabled());
    messages.texts.clear();
    viewer->ActionCommit->trigger();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(Committed("select tilstandskommentar from gjenstand where gjenstandid = " + object), text);
}

// The server ends every session (as a restart does) while the editor holds a change not
// saved, and "Lagre" or "Angre" is the first action after: nothing can have been saved, so
// the user is told once that the connection is back and the object's change lost (the
// editor's check of its changes finds that out first), with no error to answer; the editor
// shows the stored object with nothing to save or undo, and a change made then is saved.
TEST_F(EtnoGjenstandTest, TheFirstSaveOrUndoAfterARestartTellsTheChangeLostAndShowsTheStoredObject)
{
    const QString object = ObjectWhere("t.avsluttet = '0'");
    ASSERT_FALSE(object.isEmpty());
    const QString kommentar = ConditionCommentSql(object);
    const QString before = Committed(kommentar);
    // The editor's open changes hold the row until they are undone.
    const auto restore = [&] {
        services->Rollback();
        StoreConditionComment(object, before);
    };
    const auto restoreAtEnd = qScopeGuard(restore);
    const QString reconnected = QStringLiteral("Forbindelsen til databasen ble brutt, og er gjenopprettet.");
    const QString told = reconnected + "\n\nEndringene i objekt " + MuseumNumber(object)
        + " var ikke lagret og er tapt. Objektet er lest inn på nytt.";
    struct Case {
        const char* what;
        QAction* TEtnoGjenstand::*action;
        QString told;
    } cases[] = {
        {"Lagre", &TEtnoGjenstand::ActionCommit, told},
        {"Angre", &TEtnoGjenstand::ActionRollback, told},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenInAWindow(object);
        TypeConditionComment("Tapt");
        ASSERT_TRUE(services->HasPendingChanges(viewer.get(), true));
        const auto result = NaxTest::Connection(database().asSuperuser())
                                .execute(QStringLiteral("select pg_terminate_backend(%1, 10000), pg_terminate_backend(%2, 10000)")
                                             .arg(mainServices->GetSession()->SessionId())
                                             .arg(services->GetSession()->SessionId()));
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        messages.texts.clear();
        messages.answers = {mrIgnore};
        UpdateActions();
        ASSERT_TRUE((viewer.get()->*c.action)->isEnabled());
        (viewer.get()->*c.action)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.texts, QStringList{c.told});
        EXPECT_EQ(viewer->dset_AnnenBeskrHid->FieldByName("tilstandskommentar")->AsString(), before) << "the stored object";
        UpdateActions();
        EXPECT_FALSE(viewer->ActionCommit->isEnabled());
        EXPECT_FALSE(viewer->ActionRollback->isEnabled());
        EXPECT_EQ(Committed(kommentar), before) << "nothing was saved";

        messages.texts.clear();
        const QString text = QStringLiteral("Lagret etter bruddet");
        TypeConditionComment(text);
        UpdateActions();
        viewer->ActionCommit->trigger();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
        EXPECT_EQ(Committed(kommentar), text);
        restore();
    }
}

// The server restarts while the editor holds a change not saved: the editor's check of its
// changes finds the connection gone while the server is still down, and the user moves on
// with "Neste" once it is up. The change that is lost is the object's that was left, and the
// user is told so by its museum number, not by the number of the object shown next.
TEST_F(EtnoGjenstandTest, AChangeLostInARestartIsToldForTheObjectLeft)
{
    const QString object = ObjectWhere("t.avsluttet = '0'");
    const QString next = ObjectWhere("g.gjenstandid > " + object);
    ASSERT_FALSE(object.isEmpty() || next.isEmpty());
    const QString kommentar = ConditionCommentSql(object);
    const QString before = Committed(kommentar);
    OpenInAWindow(object);
    TypeConditionComment("Tapt");
    {
        NaxTest::ServerAway away(database(),
                                 {mainServices->GetSession()->SessionId(), services->GetSession()->SessionId()});
        UpdateActions();
    }
    messages.texts.clear();
    DialogAnswers dialogs;
    viewer->ShowObject(next, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts, QStringList{"Forbindelsen til databasen ble brutt, og er gjenopprettet.\n\nEndringene i objekt "
                                          + MuseumNumber(object) + " var ikke lagret og er tapt. Objektet er lest inn på nytt."});
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "nothing is left to save";
    EXPECT_EQ(viewer->GetCurrentID(), next);
    EXPECT_EQ(Committed(kommentar), before) << "nothing was saved";
}

// The server is stopped for a while and started again while the editor holds a change not
// saved. While it is away the change is still shown and offered for saving: "Lagre" then
// says that it cannot be saved, and it stays marked changed. Once the server is back, the
// editor's next check tells the user that the change is lost, with nothing done by the user,
// and shows the stored object with nothing to save.
TEST_F(EtnoGjenstandTest, AChangeLostWhileTheServerIsAwayIsToldAsSoonAsItIsBack)
{
    const QString object = ObjectWhere("t.avsluttet = '0'");
    ASSERT_FALSE(object.isEmpty());
    const QString kommentar = ConditionCommentSql(object);
    const QString before = Committed(kommentar);
    OpenInAWindow(object);
    TypeConditionComment("Tapt");
    const auto shown = [&] { return viewer->dset_AnnenBeskrHid->FieldByName("tilstandskommentar")->AsString(); };
    {
        NaxTest::ServerAway away(database(),
                                 {mainServices->GetSession()->SessionId(), services->GetSession()->SessionId()});
        // The first check finds the connection gone, which cannot come back yet.
        UpdateActions();
        UpdateActions();
        EXPECT_TRUE(viewer->ActionCommit->isEnabled()) << "the lost change looks saved";
        messages.texts.clear();
        messages.answers = {mrIgnore};
        viewer->ActionCommit->trigger();
        EXPECT_EQ(messages.texts, QStringList{"Kan ikke lagre data. \r\nForbindelsen til "
                                              "databasen er brutt. Endringene som ikke var lagret, er tapt.\r\n\r\n"
                                              "Avbryt: stopp her, uten å gå videre.\r\nIgnorer: gå videre med det du "
                                              "var i gang med, uten at endringene er lagret."});
        UpdateActions();
        EXPECT_TRUE(viewer->ActionCommit->isEnabled()) << "nothing was saved";
        EXPECT_EQ(shown(), "Tapt");
    }
    messages.texts.clear();
    UpdateActions();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.texts, QStringList{"Forbindelsen til databasen ble brutt, og er gjenopprettet.\n\nEndringene i objekt "
                                          + MuseumNumber(object) + " var ikke lagret og er tapt. Objektet er lest inn på nytt."});
    EXPECT_EQ(shown(), before) << "the stored object";
    UpdateActions();
    EXPECT_FALSE(viewer->ActionCommit->isEnabled());
    EXPECT_EQ(Committed(kommentar), before);
}

TEST_F(EtnoGjenstandTest, TheGuestEditsNothingAndTheServerRefusesItsCalls)
{
    const QString object = ObjectWhere("t.avsluttet = '0' and o.avsluttet = '0'");
    Open(object, NaxTest::kGuest);
    ASSERT_TRUE(viewer->Usable());
    EXPECT_FALSE(viewer->HarRedigeringsrett());
    EXPECT_FALSE(viewer->DBCheckBox1->isEnabled());
    EXPECT_FALSE(viewer->tb_tilstandInsert->isEnabled());
    EXPECT_TRUE(viewer->dset_AnnenBeskrHid->ReadOnly()) << "the open condition too";
    EXPECT_TRUE(viewer->dset_gjenfinningSign->ReadOnly()) << "the open observation too";
    EXPECT_FALSE(viewer->DBComboTilstandskode->isEnabled() && viewer->DBComboTilstandskode->isEditable()
                 && !viewer->dset_AnnenBeskrHid->ReadOnly());
    for (int i = 0; i < viewer->Kontrollere()->Count(); ++i)
        EXPECT_FALSE(viewer->Kontrollere()->Items(i)->Editable());
    EXPECT_THROW(viewer->GetLaghendelser()->NYANNENBESKRIVELSE(QString(), "annen_beskrivelse"), EOracleError);
}

// The guest may not make objects on the server, so the editor does not offer "Ny"; nor does
// it offer "Slett", which it offers nobody (the object's row is only read here).
TEST_F(EtnoGjenstandTest, NyIsOfferedOnlyToLoginsTheServerLetsWrite)
{
    const QString object = ObjectWhere("true");
    for (const auto& [user, offered] : {std::pair{NaxTest::kCurator, true}, std::pair{NaxTest::kGuest, false}}) {
        SCOPED_TRACE(user.toStdString());
        Open(object, user);
        UpdateActions();
        EXPECT_EQ(viewer->ActionNew->isEnabled(), offered);
        EXPECT_FALSE(viewer->ActionDelete->isEnabled());
    }
}

TEST_F(EtnoGjenstandTest, AUserWithoutAPersonRowGetsTheMessageAndNoViewer)
{
    NaxTest::Connection superuser(database().asSuperuser());
    superuser.execute("update nax_felles.person set username = null where username = 'GJEST'");
    const auto restore = qScopeGuard([&] {
        superuser.execute("update nax_felles.person set username = 'GJEST' where aktorid = "
                          "(select min(aktorid) from nax_felles.person where navn = 'Gjestebruker')");
    });
    Open(ObjectWhere("true"), NaxTest::kGuest);
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts[0].contains(
        "Du (brukeren som er logget på) er ikke registrert med brukernavn i persontabellen i basen."));
    EXPECT_FALSE(viewer->Usable());
    EXPECT_FALSE(viewer->isEnabled());
    EXPECT_TRUE(viewer->Oracledataset->IsEmpty()) << "it shows nothing";
}

// Another user saved the object's condition after it was loaded here: a keystroke in the
// comment is refused and told, the refused checks leave nothing to save or undo, and the
// object is read again with the other user's version, where typing then goes on; "Angre"
// reads it again, and leaving the object asks nothing.
TEST_F(EtnoGjenstandTest, TypingRefusedAfterAnotherUsersSaveReadsTheObjectAgain)
{
    const QString object = ObjectWhere("t.avsluttet = '0'");
    ASSERT_FALSE(object.isEmpty());
    const QString kommentar = ConditionCommentSql(object);
    const QString before = Committed(kommentar);
    const auto restore = qScopeGuard([&] { StoreConditionComment(object, before); });
    Open(object);
    ShowForvaltning();
    const OtherUser other = OtherUsersEditor(object, NaxTest::kAdministrator);
    other.viewer->dset_AnnenBeskrHid->Edit();
    other.viewer->dset_AnnenBeskrHid->FieldByName("tilstandskommentar")->SetAsString("Den andres");
    other.viewer->dbMemoTilstandskom->setPlainText("Den andres");
    other.viewer->dbMemoTilstandskomExit();
    other.viewer->ActionCommitExecute();
    ASSERT_EQ(Committed(kommentar), "Den andres");

    DialogAnswers dialogs;
    viewer->dbMemoTilstandskom->setFocus();
    QTest::keyClicks(viewer->dbMemoTilstandskom, "ab");
    EXPECT_EQ(messages.texts, QStringList(2, OracleText(TOracleTextRole::RecordChangedBy).arg("NAXADMIN")))
        << "each keystroke is refused, naming who changed it";
    EXPECT_FALSE(services->HasPendingChanges(viewer.get(), true)) << "the refused checks hold nothing";
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->dbMemoTilstandskom->toPlainText(), "Den andres") << "the other user's version is read";

    messages.texts.clear();
    QTest::keyClick(viewer->dbMemoTilstandskom, Qt::Key_End);
    QTest::keyClicks(viewer->dbMemoTilstandskom, "!");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    UpdateActions();
    ASSERT_TRUE(viewer->ToolButton5->isEnabled());
    QTest::mouseClick(viewer->ToolButton5, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(viewer->dbMemoTilstandskom->toPlainText(), "Den andres");
    UpdateActions();
    EXPECT_FALSE(viewer->ActionRollback->isEnabled());
    viewer->ShowObject(object, nullptr);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << "leaving asks nothing";
}

// Another user made a new condition for the object after it was read here, so the condition
// shown is no longer the object's: the first keystroke in its comment is refused and told,
// the object is read again with the new condition, and the comment then typed and saved
// with "Lagre" (which takes no focus) goes there, the old condition left as it was.
// "Lagre" is there as soon as the user types, and one click, with nothing in between, stores
// what is typed: in the condition and in the object row's copy, as leaving the comment would.
TEST_F(EtnoGjenstandTest, LagreRightAfterTypingStoresTheComment)
{
    const QString object = ObjectWhere("t.avsluttet = '0'");
    ASSERT_FALSE(object.isEmpty());
    const QString kommentar = ConditionCommentSql(object);
    const QString kopi = "select coalesce(tilstandskommentar, '') from gjenstand where gjenstandid = " + object;
    const auto restore = qScopeGuard([&, before = Committed(kommentar), kopiFoer = Committed(kopi)] {
        StoreConditionComment(object, before);
        NaxTest::Connection(database().asSuperuser())
            .execute("update nax_etno_gjenstand_o.gjenstand set tilstandskommentar = nullif($1, '') where gjenstandid = "
                         + object,
                     {kopiFoer});
    });
    Open(object);
    ShowForvaltning();
    viewer->dbMemoTilstandskom->setFocus();
    QTest::keyClick(viewer->dbMemoTilstandskom, Qt::Key_End);
    QTest::keyClicks(viewer->dbMemoTilstandskom, " Ny sprekk");
    const QString typed = viewer->dbMemoTilstandskom->toPlainText();
    ASSERT_TRUE(viewer->ToolButton2->isEnabled());
    QTest::mouseClick(viewer->ToolButton2, Qt::LeftButton);
    EXPECT_EQ(Committed(kommentar), typed);
    EXPECT_EQ(Committed(kopi), typed);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
}

// The user types into an open description and clicks "Lagre" or "Angre" at once, the caret
// still in the description (a tool button takes no focus): the button is there from the
// first key and acts on what was typed, "Lagre" storing it and "Angre" taking it all back,
// and nothing is left to save or undo. A click into the description then puts the keys
// that follow there, and offers "Lagre" again.
TEST_F(EtnoGjenstandTest, LagreOrAngreClickedRightAfterTypingActsOnWhatWasTyped)
{
    const QString object = Committed("select min(g.gjenstandid) from gjenstand g join hendelser h "
                                     "on h.hid = g.gjenstandsbeskrivelse_hid where h.avsluttet = '0'");
    ASSERT_FALSE(object.isEmpty()) << "an object whose description is open";
    const QString stored = "select coalesce(b.beskrivelse, '') || '|' || coalesce(g.gjenstandsbeskrivelse, '') "
                           "from gjenstand g join gjenstandsbeskrivelser b on b.hid = g.gjenstandsbeskrivelse_hid "
                           "where g.gjenstandid = " + object;
    const QString before = Committed(stored);
    const auto restore = [&] {
        services->Rollback();
        NaxTest::Connection superuser(database().asSuperuser());
        const QStringList texts = before.split('|');
        superuser.execute("update nax_etno_gjenstand_o.gjenstandsbeskrivelser set beskrivelse = nullif($1, '') where hid = "
                          "(select gjenstandsbeskrivelse_hid from nax_etno_gjenstand_o.gjenstand where gjenstandid = "
                          + object + ")",
                          {texts[0]});
        superuser.execute("update nax_etno_gjenstand_o.gjenstand set gjenstandsbeskrivelse = nullif($1, '') "
                          "where gjenstandid = " + object,
                          {texts[1]});
    };
    const auto restoreAtEnd = qScopeGuard(restore);
    const struct {
        const char* button;
        QAction* TEtnoGjenstand::*action;
        bool stores;
    } cases[] = {{"Lagre", &TEtnoGjenstand::ActionCommit, true}, {"Angre", &TEtnoGjenstand::ActionRollback, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Open(object);
        ShowPage(0);
        auto* memo = viewer->findChild<QPlainTextEdit*>(QStringLiteral("memGjenstandsbeskrivelse"));
        ASSERT_TRUE(memo);
        ASSERT_FALSE(memo->isReadOnly());
        const QString shown = memo->toPlainText();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), memo);
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, " Skåret i bjørk");
        const QString typed = memo->toPlainText();

        NaxTest::ClickToolButton(*viewer, viewer.get()->*c.action);
        const QString kept = c.stores ? typed : shown;
        EXPECT_EQ(Committed(stored), c.stores ? typed + '|' + typed : before);
        EXPECT_EQ(memo->toPlainText(), kept);
        EXPECT_FALSE(viewer->ActionCommit->isEnabled()) << "nothing left to save";
        EXPECT_FALSE(viewer->ActionRollback->isEnabled()) << "nothing left to undo";
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();

        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), "!");
        EXPECT_EQ(memo->toPlainText(), kept + '!');
        EXPECT_TRUE(viewer->ActionCommit->isEnabled());
        restore();
    }
}

TEST_F(EtnoGjenstandTest, ACommentAfterAnotherUsersNewConditionGoesToTheNewOne)
{
    const QString object = ObjectWhere("t.avsluttet = '0'");
    ASSERT_FALSE(object.isEmpty());
    const QString pointer = "select tilstandskommentar_hid from gjenstand where gjenstandid = " + object;
    const QString kommentar = "select coalesce(tilstandskommentar, '') from annen_beskrivelse where hid = ";
    const QString oldHid = Committed(pointer);
    const QString oldKommentar = Committed(kommentar + oldHid);
    const auto restore = qScopeGuard([&] {
        NaxTest::Connection(database().asSuperuser())
            .execute("update nax_etno_gjenstand_o.gjenstand set tilstandskommentar_hid = " + oldHid
                     + " where gjenstandid = " + object);
    });
    Open(object);
    ShowForvaltning();
    const OtherUser other = OtherUsersEditor(object);
    other.viewer->tb_tilstandInsertClick();
    other.viewer->ActionCommitExecute();
    const QString newHid = Committed(pointer);
    ASSERT_NE(newHid, oldHid);

    viewer->dbMemoTilstandskom->setFocus();
    QTest::keyClicks(viewer->dbMemoTilstandskom, "R");
    EXPECT_EQ(messages.texts, QStringList{OracleText(TOracleTextRole::RecordChangedBy).arg("KURATOR")})
        << "the new version's maker is named";
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer->HendInfo().GetTilstandskommentarHID(), newHid) << "the object is read again";

    messages.texts.clear();
    QTest::keyClicks(viewer->dbMemoTilstandskom, "Riss");
    UpdateActions();
    ASSERT_TRUE(viewer->ToolButton2->isEnabled());
    QTest::mouseClick(viewer->ToolButton2, Qt::LeftButton);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('\n').toStdString();
    EXPECT_EQ(Committed(kommentar + newHid), "Riss");
    EXPECT_EQ(Committed(kommentar + oldHid), oldKommentar) << "the old condition is left as it was";
}
