#include "NAXE_Bokser.h"
#include "NAXE_DataMaxPrinter.h"
#include "NAXE_Gyldigrevitapakke.h"
#include "NAXE_SlaaSammen.h"
#include "NAXE_Strekkode.h"
#include "NAXE_ViewerKommandoer.h"
#include "NAXV_Etnografisk.h"
#include "NAXV_Magasinhaandtering.h"
#include "NAXV_Magasintre.h"
#include "NAXV_AvsluttRevisjon.h"
#include "NAXV_MinneTabell.h"
#include "F_ImageViewer.h"
#include "Fra_MediaGruppeEnhet.h"
#include "Fra_MiniBilde.h"
#include "NAX_ImageLoader.h"
#include "NAX_PhotoUploader.h"
#include "NaxViewerHost.h"
#include "NAX_DBListDialogs.h"
#include "NAX_DBServices.h"
#include "NAX_Registry.h"
#include "NAX_Dialogs.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataOperations.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QuerySystem.h"
#include "NAX_MetaData_Operations_Imp.h"
#include "NAX_TableNodes.h"
#include "NAX_TableObjects.h"
#include "NAX_MetaDataTable.h"
#include "NAX_Treeview.h"
#include "NAX_Treeview_Imp.h"
#include "NaxCuratorModelTest.h"
#include "NaxDemoControllers.h"
#include "NAX_StandardBrowseImplementation.h"
#include "NaxException.h"
#include "NaxRaises.h"
#include "OracleDataSet.h"
#include "OracleNavigator.h"
#include "OracleQuery.h"
#include "Gui/MessageDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <gmock/gmock.h>

namespace {

using namespace NaxTest;

// Two objects whose museum numbers differ only where the other has "_", each with a term,
// and a box that was never moved.
const char* const kCaseRows = R"sql(
INSERT INTO nax_etno_gjenstand_o.gjenstand (gjenstandid, museumsnr, museumsnr_tall) VALUES
  (900001, 'T_1', 1), (900002, 'TX1', 1);
INSERT INTO nax_etno_gjenstand_o.gjenstand_gjterm (gjenstandid, hid, gjenstandstermid)
SELECT g, (SELECT min(hid) FROM nax_etno_gjenstand_o.klassifikasjon), 1 FROM (VALUES (900001), (900002)) v (g);
INSERT INTO nax_etno_gjenstand_o.dwh_klassifikasjon_etno (objectid) VALUES (900001);
)sql";

constexpr int kRevisionTable = 3;

// Answers every dialog with its first button, every message box with the given answer, and
// writes their texts down.
class Messages {
public:
    explicit Messages(TModalResult boxAnswer = mrOk)
        : m_boxAnswer(boxAnswer), m_previous(SetNaxDialogHook([this](QDialog& dialog) {
            const auto* message = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            texts << (message ? message->text() : dialog.windowTitle());
            const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
            if (!buttons.isEmpty())
                buttons.first()->click();
            else
                dialog.reject();
        }))
    {
    }
    ~Messages()
    {
        SetNaxDialogHook(m_previous);
        SetMessageDlgHook(m_previousBox);
    }
    QStringList texts;

private:
    TModalResult m_boxAnswer;
    TNaxDialogHook m_previous;
    TMessageDlgHook m_previousBox = SetMessageDlgHook([this](const TMessageDlgRequest& request) {
        texts << request.text;
        return m_boxAnswer;
    });
};

// The modal dialog that is up, of the type; one of another type fails the test and is closed,
// so that nothing waits for an answer that never comes.
template <class TDialog>
TDialog* Modal()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<TDialog*>(modal))
        return dialog;
    ADD_FAILURE() << "no " << TDialog::staticMetaObject.className() << " came up";
    if (auto* other = qobject_cast<QDialog*>(modal))
        other->reject();
    return nullptr;
}

// The program's tree views and operations are installed, as it installs them at start.
class EtnografiskTest : public InstalledServicesSuite {
public:
    static void SetUpTestSuite()
    {
        NaxInstallTreeViews();
        SetUpInstalledServices(kService, QString::fromUtf8(kCaseRows));
        connection = NewCuratorConnection(kService);
        metaData = Build(-1);
    }

protected:
    static inline const QString kService = QStringLiteral("nax_etnografisk_test");

    // The viewer of the revision view on a session of the user, docked as the search window
    // docks it, on the view's schema.
    std::unique_ptr<TNAXEtnografisk> Viewer(const QString& user = kCurator,
                                            TNAX_MetaController* metaController = ViewerMetaController())
    {
        const auto services = ViewerServices(kService, user, *metaData->FindTableByID(kRevisionTable));
        services->SetCurrentSchema(QStringLiteral("NAX_ETNO_GJENSTAND_O"));
        auto viewer = std::make_unique<TNAXEtnografisk>(nullptr, metaController, kRevisionTable);
        viewer->SetBrowser(std::make_shared<ServicesBrowser>(services));
        // Every question whether the object changed reaches the session.
        viewer->SetClock([time = std::chrono::steady_clock::now()]() mutable {
            time += 2 * TNaxCommonBasicObjectViewer::kModifiedCheckInterval;
            return time;
        });
        return viewer;
    }

    static QString Stored(const QString& sql) { return Connection(database().asSuperuser()).value(sql); }
    static QString Object(const QString& condition)
    {
        return Stored(QStringLiteral("SELECT min(g.gjenstandid) FROM nax_etno_gjenstand_o.gjenstand g WHERE ") + condition);
    }
    // An object whose latest revision is open ('0') or closed ('1'), with measurements.
    static QString Revised(const char* closed, const QString& also = QStringLiteral("true"))
    {
        return Object(also + QStringLiteral(" AND g.maal_hid IS NOT NULL AND EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.hendelser h "
                                     "WHERE h.hid = gyldigrevitapakke.sisteklassifikasjonhid("
                                     "g.gjenstandid) AND h.avsluttet = '%1')")
                          .arg(QLatin1String(closed)));
    }
    static QString Unrevised()
    {
        return Object(QStringLiteral("gyldigrevitapakke.sisteklassifikasjonhid(g.gjenstandid) = 0 "
                                     "AND g.gjenstandid < 900000"));
    }
    static QStringList Column(TOracleDataSet* dataSet, const QString& field)
    {
        QStringList values;
        for (int row = 0; row < dataSet->RowCount(); ++row)
            values << dataSet->RowText(row, *dataSet->FieldByName(field));
        return values;
    }
    static QString Value(TOracleDataSet* dataSet, const QString& field)
    {
        return dataSet->IsEmpty() ? QString() : dataSet->FieldByName(field)->AsString();
    }
};

} // namespace

// Each kind of object loads with its own groups and the classification's editability; an
// object without a revision never keeps what the object before it showed.
TEST_F(EtnografiskTest, LoadsEveryGroupForTheShownObject)
{
    auto viewer = Viewer();
    ASSERT_TRUE(viewer->HasEditRight());
    const struct {
        QString id;
        bool revised;
        bool classificationReadOnly;
    } cases[] = {
        {Revised("0"), true, false},
        {Unrevised(), false, true},
        {Revised("1"), true, true},
        {Unrevised(), false, true},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.id.isEmpty());
        viewer->ShowObject(c.id, nullptr);
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(viewer->RevisionHID() > 0, c.revised);
        EXPECT_EQ(viewer->OracleDataSet->ReadOnly(), c.classificationReadOnly);
        EXPECT_EQ(viewer->navGjenstand->isEnabled(), !c.classificationReadOnly);
        EXPECT_EQ(viewer->edGjenstandid->text(), c.id);
        EXPECT_EQ(Value(viewer->dset_oid, QStringLiteral("GJENSTANDID")), c.id);
        const QString measurements = Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + c.id);
        EXPECT_EQ(Value(viewer->Dset_lengde, QStringLiteral("GJENSTANDID")), measurements.isEmpty() ? QString() : c.id);
        EXPECT_EQ(Value(viewer->Dset_lengde, QStringLiteral("HID")), measurements);
        if (!c.revised) {
            EXPECT_TRUE(viewer->OracleDataSet->IsEmpty());
        }
        EXPECT_EQ(Value(viewer->Dset_mnr, QStringLiteral("GJENSTANDID")), c.id);
        EXPECT_THAT(Column(viewer->Dset_allegjenstander, QStringLiteral("GJENSTANDID")), testing::Contains(c.id));
        EXPECT_EQ(viewer->Stedtabell->ReadOnly(), viewer->Stedtabell->rowCount() == 0);
        EXPECT_FALSE(viewer->IsModified());
    }
}

TEST_F(EtnografiskTest, TheSameMuseumNumberMatchesOnlyItself)
{
    auto viewer = Viewer();
    viewer->ShowObject(QStringLiteral("900001"), nullptr);
    EXPECT_EQ(Column(viewer->Dset_allegjenstander, QStringLiteral("GJENSTANDID")), QStringList {"900001"});
}

// A new revision starts from the last one whatever its state: an open one is hidden, a
// closed one stays as history; none gives an empty start. It is part of the storage
// revision under way.
TEST_F(EtnografiskTest, NewRevisionAfterAnOpenAClosedAndNoRevision)
{
    const QString container = Stored("SELECT nax_etno_gjenstand_o.finnrevitahid()");
    ASSERT_NE(container, "-1");
    for (const QString& id : {Revised("0"), Revised("1"), Unrevised()}) {
        SCOPED_TRACE(id.toStdString());
        auto viewer = Viewer();
        viewer->ShowObject(id, nullptr);
        const qint64 old = viewer->RevisionHID();
        const QStringList oldTerms = Column(viewer->OracleDataSet, QStringLiteral("GJENSTANDSTERMID"));
        viewer->Ac_nyMagasinHendelse->trigger();
        const qint64 revision = viewer->RevisionHID();
        ASSERT_GT(revision, old);
        EXPECT_FALSE(viewer->OracleDataSet->ReadOnly());
        EXPECT_EQ(Column(viewer->OracleDataSet, QStringLiteral("GJENSTANDSTERMID")), oldTerms);
        EXPECT_EQ(Value(viewer->Dset_magasinhendelse, QStringLiteral("HID")), QString::number(revision));
        auto& services = *viewer->GetDBServices();
        EXPECT_EQ(services.SelectString(QStringLiteral("select del_av from hendelser where hid = :h"),
                                        {{QStringLiteral("h"), revision}}, {}),
                  container);
        if (old > 0) {
            EXPECT_EQ(services.SelectString(QStringLiteral("select coalesce(skjule, 0) from gjenstand_hendelse_rolle "
                                                           "where hid = :h and gjenstandid = :g"),
                                            {{QStringLiteral("h"), old}, {QStringLiteral("g"), id.toLongLong()}}, {}),
                      services.SelectString(QStringLiteral("select case avsluttet when '1' then '0' else '1' end "
                                                           "from hendelser where hid = :h"),
                                            {{QStringLiteral("h"), old}}, {}));
        }
        EXPECT_TRUE(viewer->IsModified());
        viewer->Rollback();
        EXPECT_EQ(viewer->RevisionHID(), old > 0 ? old : -1);
    }
}

// "Lagre" commits what another session then reads; "Forkast" undoes it and roots the tree at
// the storage again.
TEST_F(EtnografiskTest, SaveCommitsAndDiscardRollsBack)
{
    const QString id = Revised("0");
    const QString measure = "SELECT count(*) FROM nax_etno_gjenstand_o.maal m JOIN nax_etno_gjenstand_o.gjenstand g "
                            "ON g.maal_hid = m.hid WHERE g.gjenstandid = " + id;
    const QString before = Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id);
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    viewer->acNyMaal->trigger();
    ASSERT_TRUE(viewer->IsModified());
    viewer->Rollback();
    EXPECT_EQ(Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id), before);
    ASSERT_TRUE(viewer->StorageTree());
    EXPECT_EQ(viewer->StorageTree()->GetRootNode()->GetNodeType()->GetName(),
              QStringLiteral("nax_etno_gjenstand#Rotnode#Magasin"));

    viewer->acNyMaal->trigger();
    const QString made = Value(viewer->dset_avsluttmaal, QStringLiteral("HID"));
    viewer->ActionCommit->trigger();
    EXPECT_EQ(Stored("SELECT maal_hid FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + id), made);
    EXPECT_EQ(Stored(measure), "1");
    EXPECT_FALSE(viewer->IsModified());
}

// Moving starts from where the object or box lies: an object never moved from 0, a box from
// the place it was made in; a move to where it lies calls nothing.
TEST_F(EtnografiskTest, MoveToPlaceFindsWhereItComesFrom)
{
    auto viewer = Viewer();
    viewer->ShowObject(Revised("0"), nullptr);
    Tmagasinhaandtering& storage = *viewer->Storage();
    TGyldigrevitapakke& pakke = storage.Package();
    const QString neverMoved = Object("gyldigrevitapakke.sisteflyttehid(g.gjenstandid) = 0");
    const QString moved = Object("gyldigrevitapakke.sisteflyttehid(g.gjenstandid) > 0");
    const QString box = Stored("SELECT min(s.stedid) FROM nax_etno_gjenstand_o.sted s WHERE s.stedstype = 'BOKS' "
                               "AND s.del_av IS NOT NULL AND gyldigrevitapakke.sisteflyttehid(s.stedid) = 0");
    const QString shelf = Stored("SELECT min(stedid) FROM nax_etno_gjenstand_o.sted WHERE stedstype = 'HYLLE'");
    const QString boxPlace = Stored("SELECT del_av FROM nax_etno_gjenstand_o.sted WHERE stedid = " + box);
    const QString otherShelf
        = Stored("SELECT min(stedid) FROM nax_etno_gjenstand_o.sted WHERE stedstype = 'HYLLE' AND stedid <> " + boxPlace);
    const qint64 movedPlace = storage.GetToPlaceOfEvent(pakke.SISTEFLYTTEHID(moved).toLongLong());
    ASSERT_GT(movedPlace, 0);
    const struct {
        QString id;
        bool isPlace;
        qint64 target;
        QString from; // empty: no call
    } cases[] = {
        {neverMoved, false, shelf.toLongLong(), QStringLiteral("0")},
        {box, true, otherShelf.toLongLong(), boxPlace},
        {moved, false, movedPlace, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        pakke.FINNROLLEID(QStringLiteral("til sted"));
        storage.MoveToPlace(c.target, c.id.toLongLong(), c.isPlace);
        if (c.from.isEmpty()) {
            EXPECT_THAT(pakke.LastCall().SQL().toStdString(), testing::Not(testing::HasSubstr("FLYTTOBJECT")));
        } else {
            EXPECT_THAT(pakke.LastCall().SQL().toStdString(), testing::HasSubstr("FLYTTOBJECT"));
            EXPECT_EQ(pakke.LastCall().GetVariable(QStringLiteral("I_FRASTEDID")).toString(), c.from);
        }
    }
    viewer->Rollback();
}

// Marking a place or people group wrong and to be printed at once is refused, and the tick
// stays off; a single mark reaches the server.
TEST_F(EtnografiskTest, PlaceMarksExcludeEachOther)
{
    const QString id = Object("EXISTS (SELECT 1 FROM nax_etno_gjenstand_o.v_app_objekt_gyldig_sted v WHERE "
                              "v.gjenstandid = g.gjenstandid AND v.feil = '0' AND v.strekkode = '0') AND "
                              "gyldigrevitapakke.sisteklassifikasjonhid(g.gjenstandid) > 0");
    auto viewer = Viewer();
    viewer->ShowObject(id, nullptr);
    if (viewer->OracleDataSet->ReadOnly())
        viewer->Ac_nyMagasinHendelse->trigger();
    TNaxMinneTabell& places = *viewer->Stedtabell;
    ASSERT_GT(places.rowCount(), 0);
    const QModelIndex wrong = places.index(0, places.Felt(QStringLiteral("feil")));
    const QModelIndex print = places.index(0, places.Felt(QStringLiteral("strekkode")));
    Messages messages;
    EXPECT_TRUE(places.setData(wrong, Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(places.setData(print, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(places.Tekst(0, QStringLiteral("strekkode")), "0");
    EXPECT_EQ(messages.texts, QStringList {"Det er krysset av for at dette er feil sted."});
    auto& services = *viewer->GetDBServices();
    EXPECT_EQ(services.SelectString(QStringLiteral("select feil from v_app_objekt_gyldig_sted where gjenstandid = :g "
                                                   "and stedid = :s and bruksid = :b"),
                                    {{QStringLiteral("g"), id.toLongLong()},
                                     {QStringLiteral("s"), places.Verdi(0, QStringLiteral("stedid"))},
                                     {QStringLiteral("b"), places.Verdi(0, QStringLiteral("bruksid"))}},
                                    {}),
              "1");
    viewer->Rollback();
}

// The guest sees everything and changes nothing: no revision, version or drag starts.
TEST_F(EtnografiskTest, TheGuestChangesNothing)
{
    auto viewer = Viewer(kGuest);
    ASSERT_FALSE(viewer->HasEditRight());
    viewer->ShowObject(Revised("0"), nullptr);
    EXPECT_TRUE(viewer->OracleDataSet->ReadOnly());
    EXPECT_TRUE(viewer->Dset_lengde->ReadOnly());
    EXPECT_TRUE(viewer->Stedtabell->CheckReadOnly());
    for (QAction* action : {viewer->Ac_nyMagasinHendelse, viewer->ActionNew, viewer->acNyMaal, viewer->acNyTilstand,
                            viewer->acNyBehandling, viewer->acNyMateriale, viewer->ac_knyttTilMagasin,
                            viewer->ac_gjstandStrekkode, viewer->ac_LagStedStrekkode, viewer->ac_OpprettBokser})
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    viewer->NewRevision();
    viewer->NewMeasurementVersion();
    EXPECT_FALSE(viewer->IsModified());
    TMyLocalTreeEvents events(viewer.get());
    TNaxTreeview_StartDragEventArgs args;
    EXPECT_THROW(events.StartDrag(viewer->StorageTree().get(), nullptr, args), EAbort);
    EXPECT_EQ(args.GetDragObject(), nullptr);
}

// A search value matches a warehouse text as the whole of it or as one of its "/" parts,
// ignoring case, with "%" as a wildcard; a box is named with its place type.
TEST_F(EtnografiskTest, MagasinRevConstraintMatchesWholeTextsAndParts)
{
    TNaxMetaData_Table* view = metaData->FindTableByID(kRevisionTable);
    TNaxQueryBuilder builder(metaData, view);
    builder.EnsureState(kNaxQueryStateConstraints);
    const auto root = builder.GetRootTableNode();
    if (root->GetAlias().isEmpty())
        root->SetAlias(QStringLiteral("t1"));
    auto viewer = Viewer();
    INaxDBServices& services = *viewer->GetDBServices();
    const struct {
        const char* field;
        const char* column;
        const char* value;
        const char* text;
        bool match;
    } cases[] = {
        {"MUSEUMSNR", "museumsnr", "12", "12", true},
        {"MUSEUMSNR", "museumsnr", "12", "12/5", true},
        {"MUSEUMSNR", "museumsnr", "12", "5/12", true},
        {"MUSEUMSNR", "museumsnr", " 12 ", "5/12/7", true},
        {"MUSEUMSNR", "museumsnr", "12", "123", false},
        {"MUSEUMSNR", "museumsnr", "12", "5/123/7", false},
        {"MUSEUMSNR", "museumsnr", "1%", "5/17", true},
        {"MUSEUMSNR", "museumsnr", "ab", "5/AB", true},
        {"MUSEUMSNR", "museumsnr", "o'k", "o'k", true},
        {"MUSEUMSNR", "museumsnr", "o'k", "ok", false},
        {"MAG_BOKS", "mag_plassering", "A1", "Bygg,BYGNING/A1,BOKS", true},
        {"MAG_BOKS", "mag_plassering", "A1", "A1,BOKS/H1,HYLLE", true},
        {"MAG_BOKS", "mag_plassering", "A1", "Bygg,BYGNING/A1,BOKS/H1,HYLLE", true},
        {"MAG_BOKS", "mag_plassering", "A1", "A1,BYGNING/B2,BOKS", false},
        {"MAG_BYGNING", "mag_plassering", "A1", "A1,BYGNING/B2,BOKS", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value + " in " + c.text);
        Connection(database().asSuperuser())
            .execute(QStringLiteral("UPDATE nax_etno_gjenstand_o.dwh_klassifikasjon_etno SET %1 = $1 WHERE objectid = 900001")
                         .arg(QString::fromLatin1(c.column)),
                     {QString::fromUtf8(c.text)});
        const TMagasinRevConstraint constraint(root, QString::fromUtf8(c.value),
                                               view->MustFindFieldByName(QString::fromLatin1(c.field)));
        const QString sql = QStringLiteral("select count(*) from view_etno_magasinrevisjon %1 where %1.gjenstandid = 900001 "
                                           "and ")
                                .arg(root->GetAlias())
            + constraint.GetSQLConstraint();
        EXPECT_EQ(services.SelectInteger(sql, -1), c.match ? 1 : 0) << sql.toStdString();
    }

    // The OCM text is looked up among the texts of the current classification's codes.
    const QString ocm = Stored("SELECT min(o.ocmtekst) FROM nax_etno_gjenstand_o.gjenstand_ocm go JOIN nax_etno_gjenstand_o.ocm o "
                               "ON o.ocmid = go.ocmid JOIN nax_etno_gjenstand_o.gjenstand g ON g.gjenstandid = go.gjenstandid "
                               "AND g.klassifikasjon_hid = go.hid");
    const TMagasinRevConstraint byText(root, ocm.toUpper(), view->MustFindFieldByName(QStringLiteral("OCMTEKST")));
    EXPECT_GT(services.SelectInteger(QStringLiteral("select count(*) from view_etno_magasinrevisjon %1 where ")
                                             .arg(root->GetAlias())
                                         + byText.GetSQLConstraint(),
                                     -1),
              0);

    // A field outside the warehouse cannot be searched this way.
    const TMagasinRevConstraint other(root, QStringLiteral("1"), view->MustFindFieldByName(QStringLiteral("GJENSTANDID")));
    EXPECT_THROW(other.GetSQLConstraint(), Exception);

    // A saved query reads its constraint back.
    builder.GetConstraints()->Add(std::make_shared<TMagasinRevConstraint>(
        root, QStringLiteral("A1"), view->MustFindFieldByName(QStringLiteral("MAG_BOKS"))));
    const QString saved = builder.SaveToXML();
    EXPECT_THAT(saved.toStdString(), testing::HasSubstr("MagasinRev"));
    EXPECT_THAT(BuildSQLFromQueryXML(metaData, kRevisionTable, saved).toStdString(),
                testing::HasSubstr("A1,BOKS/%"));
}

// Closing the revisions of the marked rows is all or nothing, and commits on its own session.
TEST_F(EtnografiskTest, ClosingRevisionsIsAllOrNothing)
{
    const QString openRevisions = "SELECT string_agg(gjenstandid::text, ',' ORDER BY gjenstandid) FROM ("
                                  "SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand g WHERE EXISTS (SELECT 1 FROM "
                                  "nax_etno_gjenstand_o.hendelser h WHERE h.hid = gyldigrevitapakke."
                                  "sisteklassifikasjonhid(g.gjenstandid) AND h.avsluttet = '0') ORDER BY gjenstandid LIMIT 10) x";
    const QStringList ids = Stored(openRevisions).split(',');
    ASSERT_EQ(ids.size(), 10);
    TNaxMetaData_Table* view = metaData->FindTableByID(kRevisionTable);
    const auto run = [&](const QString& user, const QStringList& objects) {
        auto viewer = Viewer(user);
        TAvsluttMagasinRevisjonOperasjon operation(viewer->GetDBServices());
        auto targets = std::make_shared<TNaxSimpleTableObjectIterator>();
        for (const QString& id : objects)
            targets->AddObject(view, id);
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, targets);
        operation.Execute(arguments);
    };
    const QString closedSql = "SELECT count(*) FROM nax_etno_gjenstand_o.gjenstand g JOIN nax_etno_gjenstand_o.hendelser h "
                              "ON h.hid = gyldigrevitapakke.sisteklassifikasjonhid(g.gjenstandid) "
                              "WHERE h.avsluttet = '1' AND g.gjenstandid IN (" + ids.join(',') + ")";
    QStringList failing = ids;
    failing[3] = QStringLiteral("99999999");
    EXPECT_THROW(run(kCurator, failing), Exception);
    EXPECT_EQ(Stored(closedSql), "0");
    EXPECT_THROW(run(kGuest, ids), Exception);
    EXPECT_EQ(Stored(closedSql), "0");
    run(kCurator, ids);
    EXPECT_EQ(Stored(closedSql), "10");
}

// The shown object's label: a new barcode id is committed before the label, the server's,
// reaches the configured printer; the storage page's label needs a node.
TEST_F(EtnografiskTest, PrintsTheObjectLabelOnTheConfiguredPrinter)
{
    QTemporaryDir sink;
    const QString key = RegistryKeyToSettingsGroup(kTilvekstKey) + QLatin1Char('/') + TNaxDataMaxPrinter::kPrinterValue;
    OpenUserRegistry()->setValue(key, QStringLiteral("file:") + sink.path());
    const auto restore = qScopeGuard([&] { OpenUserRegistry()->remove(key); });
    const QString object = Object(QStringLiteral("g.gjenstandid < 900000 AND NOT "
                                                 "(gyldigrevitapakke.sjekkomstrekkodefinnes(g.gjenstandid)).function_result"));
    ASSERT_FALSE(object.isEmpty());
    const Messages messages;
    auto viewer = Viewer();
    viewer->ShowObject(object, nullptr);
    ASSERT_TRUE(viewer->ac_gjstandStrekkode->isEnabled());
    viewer->ac_gjstandStrekkode->trigger();

    const QString barcode = Stored("SELECT o_strekkodeid FROM gyldigrevitapakke.sjekkomstrekkodefinnes(" + object + ")");
    ASSERT_FALSE(barcode.isEmpty()) << "the new barcode id is committed";
    const QStringList jobs = QDir(sink.path()).entryList(QDir::Files);
    ASSERT_EQ(jobs.size(), 1);
    QFile job(QDir(sink.path()).filePath(jobs.first()));
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(job.readAll()),
              Stored("SELECT gyldigrevitapakke.lagstrekkodelapp(" + barcode + ", " + object +
                     ", gyldigrevitapakke.getstrekkodeobjekttype(" + object + "))"));

    viewer->StorageTree()->ClearSelection();
    try {
        viewer->PrintPlaceLabel();
        ADD_FAILURE() << "a label without a node";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), kIngenStrekkodeNode);
    }
}

// New boxes are committed and their building is focused in the storage tree.
TEST_F(EtnografiskTest, NewBoxesAreCommittedAndShownInTheirBuilding)
{
    const QString building = Stored("SELECT min(s.stedid) FROM nax_etno_gjenstand_o.sted s JOIN "
                                    "nax_etno_gjenstand_o.etno_oppsett o ON o.navn = 'magasinbygning' "
                                    "AND o.verdi = s.stedtekst WHERE s.stedstype = 'BYGNING'");
    ASSERT_FALSE(building.isEmpty());
    const QString countSql = "SELECT count(*) FROM nax_etno_gjenstand_o.sted";
    const int before = Stored(countSql).toInt();
    const Messages messages;
    auto viewer = Viewer();
    viewer->ShowObject(Revised("0"), nullptr);
    QTimer::singleShot(0, viewer.get(), [] {
        auto* dialog = qobject_cast<Tfrm_strekkoder*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->e_antall->setText(QStringLiteral("2"));
        dialog->CBox_type->setCurrentText(QStringLiteral("Boks"));
        dialog->BitBtn1->click();
    });
    viewer->ac_OpprettBokser->trigger();
    EXPECT_EQ(Stored(countSql).toInt(), before + 2);
    const INaxTreeNodePtr focused = viewer->StorageTree()->GetFocusedNode();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->GetID(), building);
    EXPECT_TRUE(focused->GetExpanded());
    // The building is reached along its path: no other place of the store was read for it.
    const INaxTreeNodePtr root = viewer->StorageTree()->GetRootNode();
    for (int i = 0; i < root->GetChildCount(); ++i) {
        const INaxTreeNodePtr place = root->GetChild(i);
        if (place->GetID() != building) {
            EXPECT_EQ(place->GetChildCount(), 0) << place->GetCaption().toStdString();
        }
    }
}

// The objects a merge made go to the list named in "Lagre nyopprettede objekter til liste",
// which starts in the user's navigator directory: a new name makes a pick list of the table
// there, the name of a list adds to it, and the list saved into opens. Cancelling leaves the
// objects made, in no list.
TEST_F(EtnografiskTest, MergedObjectsGoToTheNamedListWhichOpens)
{
    QObject owner;
    TNAX_DOAMetaController* metaController = NewDemoMetaController(&owner, kService);
    metaController->SetActive(true);
    TNAXStandardBrowseImplementation browser;
    QStringList opened;
    browser.RegisterListOpener([&](TNAX_MetaController& shownBy, const std::shared_ptr<INaxDBList>& list) {
        EXPECT_EQ(&shownBy, metaController);
        opened << list->GetName();
    });
    const auto previous = RegisteredStandardBrowseImplementation();
    SetRegisteredStandardBrowseImplementation(std::shared_ptr<INaxStandardBrowseImplementation>(&browser, [](auto*) {}));
    const auto restore = qScopeGuard([&] { SetRegisteredStandardBrowseImplementation(previous); });

    auto viewer = Viewer(kCurator, metaController);
    viewer->ShowObject(Revised("0"), nullptr);
    const auto operation = viewer->GetTable().GetMetaData()->GetOperationSystem()->GetOperations()->FindByNames(
        QStringLiteral("NAX_ETNO_GJENSTAND_O"), QStringLiteral("VIEW_ETNO_MAGASINREVISJON"),
        QStringLiteral("etno_o_slaaSammenObjekter"));
    ASSERT_TRUE(operation && operation->GetHandler());
    const QString navigator
        = Stored("SELECT katalog_id FROM nax_felles.lister__katalog WHERE katalogtype = 'NAVIGATOR' AND usr = 'KURATOR'");
    const QString listSql = "SELECT l.katalog_id || '/' || l.tabell_id || ':' || (SELECT string_agg(d.objekt_id::text, "
                            "',' ORDER BY d.objekt_id) FROM nax_felles.lister__listedata d WHERE d.liste_id = l.liste_id) "
                            "FROM nax_felles.lister__liste l WHERE l.namn = ";
    const struct {
        const char* museumsnr;
        const char* list; // empty: cancelled
        int members;
    } cases[] = {{"TEST-V1", "Nye etter sammenslåing", 2}, {"TEST-V2", "Nye etter sammenslåing", 4}, {"TEST-V3", "", 0}};
    int offset = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.museumsnr);
        const QString source = Stored(QStringLiteral("SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand WHERE "
                                                     "gjenstandid < 900000 AND status IS DISTINCT FROM 'erstattet' "
                                                     "ORDER BY gjenstandid DESC OFFSET %1 LIMIT 1").arg(offset++));
        auto targets = std::make_shared<TNaxSimpleTableObjectIterator>();
        targets->AddObject(&viewer->GetTable(), source);
        TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, targets);
        QString title, directory;
        QTimer::singleShot(0, viewer.get(), [&] {
            auto* form = Modal<TFrmSlaaSammenGjenstander>();
            if (!form)
                return;
            form->grid_nyeMnr->setRowCount(2);
            for (int row = 0; row < 2; ++row) {
                form->grid_nyeMnr->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(c.museumsnr)));
                form->grid_nyeMnr->setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
            }
            // The list dialog comes up once the merge is done.
            QTimer::singleShot(0, viewer.get(), [&] {
                auto* window = Modal<TNaxDBListDialogWindow>();
                if (!window)
                    return;
                title = window->windowTitle();
                directory = qobject_cast<QComboBox*>(window->findChild<QLabel*>("LookInLabel")->buddy())->currentText();
                if (QString(c.list).isEmpty()) {
                    window->reject();
                    return;
                }
                qobject_cast<QLineEdit*>(window->findChild<QLabel*>("NameLabel")->buddy())->setText(QString::fromUtf8(c.list));
                window->findChild<QPushButton*>("OkButton")->click();
            });
            try {
                form->Lagre();
            } catch (const Exception& e) {
                ADD_FAILURE() << e.message().toStdString();
                form->reject();
            }
        });
        operation->GetHandler()->Execute(arguments);

        EXPECT_EQ(title, "Lagre nyopprettede objekter til liste");
        EXPECT_EQ(directory, "Navigator");
        const QString made = Stored("SELECT string_agg(gjenstandid::text, ',' ORDER BY gjenstandid) FROM "
                                    "nax_etno_gjenstand_o.gjenstand WHERE museumsnr = '" + QString(c.museumsnr) + "'");
        ASSERT_EQ(made.count(',') + 1, 2) << "the merge is done whatever becomes of the list";
        if (QString(c.list).isEmpty()) {
            EXPECT_EQ(opened.size(), 2) << "nothing more opened";
            EXPECT_EQ(Stored(QStringLiteral("SELECT count(*) FROM nax_felles.lister__listedata d JOIN "
                                            "nax_etno_gjenstand_o.gjenstand g ON g.gjenstandid = d.objekt_id "
                                            "WHERE d.tabell_id = %1 AND g.museumsnr = '%2'")
                                 .arg(kRevisionTable)
                                 .arg(QString::fromLatin1(c.museumsnr))),
                      "0");
            continue;
        }
        const QString stored = Stored(listSql + "'" + QString::fromUtf8(c.list) + "'");
        EXPECT_EQ(stored.section(':', 0, 0), navigator + "/" + QString::number(kRevisionTable));
        const QStringList members = stored.section(':', 1).split(',');
        EXPECT_EQ(members.size(), c.members);
        for (const QString& id : made.split(','))
            EXPECT_TRUE(members.contains(id)) << id.toStdString();
        EXPECT_EQ(opened.last(), QString::fromUtf8(c.list));
    }
    EXPECT_EQ(opened.size(), 2);
}

// Setting the viewer up binds the search rows' operations; those that change objects refuse
// a user who may not.
TEST_F(EtnografiskTest, ObjectOperationsAreBoundAndRefuseTheGuest)
{
    const QString object = Revised("0");
    for (const QString& user : {kCurator, kGuest}) {
        auto viewer = Viewer(user);
        viewer->ShowObject(object, nullptr);
        const auto operations = viewer->GetTable().GetMetaData()->GetOperationSystem()->GetOperations();
        for (const char* name : {"etno_o_slaaSammenObjekter", "etno_o_redigerMnr"}) {
            const auto operation = operations->FindByNames(QStringLiteral("NAX_ETNO_GJENSTAND_O"),
                                                           QStringLiteral("VIEW_ETNO_MAGASINREVISJON"), QString::fromLatin1(name));
            ASSERT_TRUE(operation && operation->GetHandler()) << name;
            if (user != kGuest)
                continue;
            auto targets = std::make_shared<TNaxSimpleTableObjectIterator>();
            targets->AddObject(&viewer->GetTable(), object);
            TNaxOperationArguments arguments(TNaxOperationType(0), nullptr, targets);
            try {
                operation->GetHandler()->Execute(arguments);
                ADD_FAILURE() << name;
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Du har ikke rettighet til å endre gjenstander.")) << name;
            }
        }
    }
}

// The head shows the stamp of the shown object's photograph, never the one of the object
// shown before; "Vis etnokort" pages the cards of the shown museum number.
TEST_F(EtnografiskTest, ShowsTheObjectsStampAndCatalogueCards)
{
    const QString photographed = Object("g.mediagruppe_enhets_id IS NOT NULL");
    ASSERT_FALSE(photographed.isEmpty()) << "the demo's first objects have photographs";
    const QImage placeholder = NaxUnknownPicture();
    auto viewer = Viewer();
    const struct {
        QString id;
        bool picture;
    } cases[] = {{photographed, true}, {Object("g.mediagruppe_enhets_id IS NULL"), false}, {photographed, true},
                 {QStringLiteral("900001"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        viewer->ShowObject(c.id, nullptr);
        EXPECT_EQ(viewer->fraMiniBilde->Thumbnail()->pixmap().toImage() != placeholder, c.picture);
        EXPECT_EQ(viewer->PhotoHost()->GetObjectID(), c.id);
        EXPECT_TRUE(viewer->PhotoHost()->HasObject());
    }

    // 900001 has no cards: the message names its number and nothing is shown.
    EXPECT_THAT([&] { viewer->ShowCatalogueCards(); }, Raises("Vi fant ingen bildefiler å vise for musnr: T_1"));
    const QString withCards = Object("gyldigrevitapakke.finnetnokortmediafiler(g.museumsnr) IS NOT NULL");
    ASSERT_FALSE(withCards.isEmpty());
    viewer->ShowObject(withCards, nullptr);
    ASSERT_TRUE(viewer->acVisEtnokort->isEnabled());
    viewer->acVisEtnokort->trigger();
    const QString cards = Stored("SELECT gyldigrevitapakke.finnetnokortmediafiler(museumsnr) FROM "
                                 "nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + withCards);
    QStringList shown;
    for (qint64 id : GetImageViewer(false)->MediaFileIds())
        shown << QString::number(id) + '#';
    EXPECT_EQ(shown.join(QString()), cards);
    delete GetImageViewer(false);
}


// The page "Fotografier" shows the object's photographs; the viewer binds the frame without an
// upload handler, so "Nytt Foto" stays off, and the frame's "Sett Default Foto" is left for
// the viewer's "Lagre".
TEST_F(EtnografiskTest, ThePhotographsPageShowsTheObjectsPhotographs)
{
    const QString photographed = Object("g.mediagruppe_enhets_id IS NOT NULL");
    auto viewer = Viewer();
    viewer->ShowObject(photographed, nullptr);
    ASSERT_TRUE(viewer->fraMediaGruppe);
    EXPECT_EQ(viewer->pcSider->tabText(viewer->pcSider->indexOf(viewer->tsFotografier)), QStringLiteral("Fotografier"));
    EXPECT_EQ(viewer->fraMediaGruppe->Master()->RecordCount(), 1);
    EXPECT_FALSE(viewer->fraMediaGruppe->acNyttFoto->isEnabled());
    EXPECT_TRUE(viewer->fraMediaGruppe->acSettDefault->isEnabled());
    viewer->ShowObject(QStringLiteral("900001"), nullptr);
    EXPECT_EQ(viewer->fraMediaGruppe->Master()->RecordCount(), 0);
    EXPECT_FALSE(viewer->fraMediaGruppe->acSettDefault->isEnabled());
}
