/*
 * Tests the frame that lists the photograph groups of a record, both hosted on a record viewer and
 * alone on one group. The suite seeds one extra group once, with an analog version and a file, and
 * links it to a demo object that has one photograph of its own. Each test opens its own curator
 * session, builds the frame through Hosted() or by hand, and drives it through toolbar calls,
 * model edits, mouse and key events, and dialog hooks. Seen() reads through the test's session and
 * so includes uncommitted work, while Stored() reads through a separate superuser connection and
 * shows only what was committed. TearDown rolls back the session, so tests that commit restore
 * their rows themselves.
 */
#include "Fra_MediaGruppeEnhet.h"
#include "Fra_MiniBilde.h"
#include "NAX_CaptureOne.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_Dialogs.h"
#include "NAX_MediaFileUtilities.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_PhotoDevelopListener.h"
#include "NAX_PhotoUploader.h"
#include "NAX_SearchDialog.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxCuratorModelTest.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "NaxRaises.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleSession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gmock/gmock.h>

using NaxTest::Raises;
using NaxTest::RaisesWith;

namespace {

// Service name for the suite's model setup, for every curator connection and for the guest's
// logon.
const QString kService = QStringLiteral("nax_mediagruppe_test");
// Table id of the object records: the SQL below matches it with tabell_id = 1, and hosted frames
// are Init'ed on this table.
constexpr int kObjectTable = 1;
// Passed as the frame constructor's third argument, and used as the table for the single-group
// mode's Init.
constexpr int kGroupTable = 32;

// The record viewer that hosts the frame: it shows one object, counts its refreshes and
// saves by committing the session they share.
class THostViewer final : public INaxPhotoUploading_ExternalObjectViewer {
public:
    // Only counts, so tests can check that the frame asks the host to refresh after "Lagre" and
    // not after uncommitted toolbar calls.
    void RefreshObject() override { ++refreshes; }
    // True only while objectId is non-empty; SetUp gives it the seeded object.
    bool HasObject() override { return !objectId.isEmpty(); }
    QString GetObjectID() override { return objectId; }
    // Only counts; it commits nothing, so any commit a test observes comes from the frame or from
    // the test itself.
    void SaveObject() override { ++saves; }

    // The record the host shows; tests copy it into SQL, so it must be a plain number string.
    QString objectId;
    int refreshes = 0;
    int saves = 0;
};

// The photo-sheet package as the take-in sees it; the frame only hands it on.
class TSheets final : public INaxPhotoUploadingHandler {
public:
    // Accepts every notification and does nothing, so the take-in can be built without touching
    // photo sheets.
    void MediaFileUploaded(const INaxMediaFileUploadedArgs&) override {}
    void NewPhotoRecord(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&,
                        const std::shared_ptr<void>&, QString&) override {}
    void FindPhotoRecordByFileName(const std::shared_ptr<INaxDBServices>&, const std::shared_ptr<INAXFilename>&, int& count,
                                   QString&) override
    {
        // Every lookup reports no existing record for the file name.
        count = 0;
    }
};

// The demo's first object with one photograph of its own (no analog original, on no other
// object) gets a second photograph, whose version has an analog original and whose recording
// has no person.
#define NAX_CASE_OBJECT "(SELECT min(e.rad_id) FROM nax_felles.felles__mediagruppe_eobjekt e WHERE e.tabell_id = 1 AND e.rad_id > 2 AND (SELECT count(*) FROM nax_felles.felles__mediagruppe_eobjekt x WHERE x.tabell_id = 1 AND x.rad_id = e.rad_id) = 1 AND NOT EXISTS (SELECT 1 FROM nax_felles.felles__opptak p JOIN nax_felles.felles__media_objekt o USING (opptaks_id) JOIN nax_felles.analog_foto a ON a.analog_foto_id = o.media_objekt_id WHERE p.mediagruppe_enhets_id = e.mediagruppe_enhets_id))"
// Runs once for the suite: each CTE passes the id it generated to the next, giving one group
// ('Andre foto', 'NEG-1') linked as 'kopi' to the chosen object, one recording, one media object
// 'Negativ' with an analog row (fargebilde '1', filmformat '6x6'), and one file. The macro's
// subquery is spliced between the two raw strings by literal concatenation. It picks the smallest
// object id above 2 that has exactly one link and whose group has no analog version. search_path
// is set so unqualified names resolve, then reset.
const char* const kCaseRows = R"sql(
SET search_path = nax_felles;
WITH g AS (INSERT INTO felles__mediagruppe_enhet (tittel, filmnr_negativnr) VALUES ('Andre foto', 'NEG-1')
           RETURNING mediagruppe_enhets_id),
     l AS (INSERT INTO felles__mediagruppe_eobjekt (mediagruppe_enhets_id, tabell_id, rad_id, kildetype)
           SELECT mediagruppe_enhets_id, 1, )sql" NAX_CASE_OBJECT R"sql(, 'kopi'
             FROM g),
     o AS (INSERT INTO felles__opptak (mediagruppe_enhets_id, opptaksenhet) SELECT mediagruppe_enhets_id, 'Skanner' FROM g
           RETURNING opptaks_id),
     m AS (INSERT INTO felles__media_objekt (opptaks_id, tittel) SELECT opptaks_id, 'Negativ' FROM o
           RETURNING media_objekt_id),
     a AS (INSERT INTO analog_foto (analog_foto_id, fargebilde, filmformat) SELECT media_objekt_id, '1', '6x6' FROM m)
INSERT INTO felles__media_fil (media_objekt_id, filnavn) SELECT media_objekt_id, 'etno/negativ.tif' FROM m;
RESET search_path;
)sql";

// Shared fixture: the static ids are read once after seeding, while the session, host, settings
// folder and capture link are new for each test.
class MediaGruppeEnhetTest : public NaxTest::CuratorModelTest {
public:
    // Runs once before any test, so the ids below stay valid for the whole suite and never change
    // between tests.
    static void SetUpTestSuite()
    {
        SetUpCuratorModel(kService, -1, QString::fromUtf8(kCaseRows));
        // The seeded group was linked to exactly one object row, so max() over its links returns
        // that object.
        objectId = Stored("SELECT max(rad_id) FROM nax_felles.felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND "
                           "mediagruppe_enhets_id = (SELECT mediagruppe_enhets_id FROM nax_felles.felles__mediagruppe_enhet "
                           "WHERE tittel = 'Andre foto')");
        // The group the seed created; the tests call it the second photograph.
        secondGroup = Stored("SELECT mediagruppe_enhets_id FROM nax_felles.felles__mediagruppe_enhet WHERE tittel = 'Andre foto'");
        // The smallest group id linked to the object; the tests use it as the demo photograph and
        // expect two files and one person on it.
        firstGroup = Stored("SELECT min(mediagruppe_enhets_id) FROM nax_felles.felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND rad_id = "
                            + objectId);
    }

protected:
    // A new session per test means TearDown's rollback discards each test's uncommitted work
    // independently.
    void SetUp() override
    {
        // The host's session, with the roles its record table needs enabled as the search
        // window enables them before it docks the viewer.
        services = NaxTest::NewCuratorConnection(kService);
        EnableRolesForMetaTable(*services, *metaData->FindTableByID(kObjectTable));
        // The host shows the seeded object, so hosted frames list its two groups.
        host->objectId = objectId;
    }
    void TearDown() override
    {
        // Undoes only what was not committed; tests that commit through "Lagre", a drop or an
        // answer of Yes restore their rows with a superuser connection.
        services->Rollback();
    }

    // A separate superuser connection sees only committed rows, which is why tests use it to prove
    // that a change was, or was not, committed.
    static QString Stored(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }
    // Runs on the test's own session, so uncommitted updates are visible; NULL comes back as the
    // text "<null>".
    QString Seen(const QString& sql) { return services->SelectString(sql, QStringLiteral("<null>")); }

    // The frame as the record viewer hosts it, on the user's session, shown.
    std::unique_ptr<TfraMediaGruppeEnhet_Enkel> Hosted(std::shared_ptr<INaxDBServices> on = {})
    {
        // No parent widget; the controller pointer is the placeholder from Controller().
        auto frame = std::make_unique<TfraMediaGruppeEnhet_Enkel>(nullptr, Controller(), kGroupTable);
        // The link must be set before Init: the take-in test shows that Init decides from it
        // whether to start a listener and which messages to show.
        frame->SetCaptureOne(link);
        // The flag true is the hosted mode: it lists every group of the object with its KILDETYPE
        // column, while single mode (false) shows only one group.
        frame->Init(on ? on : services, metaData->FindTableByID(kObjectTable), true, nullptr, host);
        frame->resize(900, 700);
        // Shown so that clicks, focus, key events and column widths behave as they do on screen.
        frame->show();
        return frame;
    }
    // Returns the same pointer on every call, taken from a function-local static.
    static TNAX_MetaController* Controller()
    {
        static int token;
        return reinterpret_cast<TNAX_MetaController*>(&token);
    }
    // Row count of whatever model the view holds, whether or not rows are hidden.
    static int Rows(QAbstractItemView* grid)
    {
        return grid->model()->rowCount();
    }
    // Casts to TOracleDataSetModel, so it needs one of the frame's data set grids. False when the
    // field has no column (ColumnOf gives a negative value) or when the column is hidden.
    static bool ColumnShown(QTableView* grid, const QString& field)
    {
        const auto* model = static_cast<TOracleDataSetModel*>(grid->model());
        const int column = model->ColumnOf(field);
        return column >= 0 && !grid->isColumnHidden(column);
    }
    // A studio's settings in a folder of the test's own: its develop folder, or one missing.
    std::shared_ptr<TNaxCaptureOne> Studio(const QTemporaryDir& studio, const QString& script, bool developFolderExists)
    {
        // The raw, develop and transferred folders always exist, so only DevelopPath decides
        // whether the folder check passes.
        for (const char* name : {"raw", "fremkalt", "overfort"})
            QDir(studio.path()).mkpath(QString::fromLatin1(name));
        // "mangler" is never created, so with false the settings name a develop folder that does
        // not exist.
        const QString develop = studio.filePath(developFolderExists ? "fremkalt" : "mangler");
        QFile ini(QDir(studio.path()).filePath(TNaxCaptureOne::kIniFileName));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // The INI file the capture link reads: three paths, all inside the studio folder.
        ini.write(QStringLiteral("[Main]\nRawPath=%1\nDevelopPath=%2\nTransferredPath=%3\n")
                      .arg(studio.filePath("raw"), develop, studio.filePath("overfort"))
                      .toUtf8());
        ini.close();
        // A null script writes no script file at all; an empty but non-null string, as in the
        // "empty script" case, writes an empty file.
        if (!script.isNull()) {
            QFile file(QDir(studio.path()).filePath(TNaxCaptureOne::kUploadScriptFileName));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(script.toUtf8());
        }
        // Both constructor arguments are the studio folder, so the link reads the INI and script
        // written above.
        return std::make_shared<TNaxCaptureOne>(studio.path(), studio.path());
    }

    // Filled once by SetUpTestSuite and shared by every test; inline lets them be defined in the
    // class.
    static inline QString objectId, firstGroup, secondGroup;
    std::shared_ptr<TNAXDatabaseConnection> services;
    std::shared_ptr<THostViewer> host = std::make_shared<THostViewer>();
    // Removed with the fixture; it stays empty, so the default link finds no settings.
    QTemporaryDir settings;
    // No studio by default: the folder holds no settings.
    std::shared_ptr<INaxCaptureOne> link = std::make_shared<TNaxCaptureOne>(settings.path(), settings.path());
};

} // namespace

// Covers the Init precondition, the hosted mode with its detail grids and analog page, an empty
// selection, and single mode.
TEST_F(MediaGruppeEnhetTest, BothModesShowTheirGroupsWithFilesPersonsAndAnalogData)
{
    TfraMediaGruppeEnhet_Enkel early(nullptr, Controller(), kGroupTable);
    // Any show before Init raises this message.
    EXPECT_THAT([&] { early.ShowObject(objectId); }, RaisesWith("Init eller Create (med parametre) må kalles først."));

    auto frame = Hosted();
    // Hosted mode takes the object id and lists both of its groups.
    frame->ShowMediaGroup(objectId);
    EXPECT_EQ(Rows(frame->grdMediagruppeEnheter), 2);
    EXPECT_TRUE(ColumnShown(frame->grdMediagruppeEnheter, "KILDETYPE"));
    EXPECT_TRUE(ColumnShown(frame->grdMediagruppeEnheter, "TITTEL"));
    EXPECT_TRUE(ColumnShown(frame->grdMediagruppeEnheter, "FRIMERKEBILDE"));
    // The data set's ROWID_1 field stays hidden in the grid.
    EXPECT_FALSE(ColumnShown(frame->grdMediagruppeEnheter, "ROWID_1"));
    // The recording page is the first page shown.
    EXPECT_EQ(frame->pcSider->currentWidget(), frame->tsOpptaksdata);

    // The demo photograph: two versions, a recording person, no analog data.
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", firstGroup.toLongLong()));
    EXPECT_EQ(Rows(frame->grdMediafiler), 2);
    EXPECT_EQ(Rows(frame->grdOpptakPersoner), 1);
    EXPECT_FALSE(frame->dsetOpptak->IsEmpty());
    // Without analog data the analog tab has no title and its inspector is hidden.
    EXPECT_EQ(frame->pcSider->tabText(frame->pcSider->indexOf(frame->tsAnalog)), QString());
    EXPECT_FALSE(frame->inspAnalog->isVisibleTo(frame->tsAnalog));

    // The analog page follows the group even while the frame is out of sight, as on a host's
    // page that is not the current one.
    frame->hide();
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", secondGroup.toLongLong()));
    frame->show();
    EXPECT_EQ(Rows(frame->grdMediafiler), 1);
    EXPECT_EQ(Rows(frame->grdOpptakPersoner), 0);
    // The version comes from the seed: 'Negativ', colour '1' shown checked, film format '6x6'.
    EXPECT_EQ(frame->dsetMediaObjekt->FieldByName("TITTEL")->AsString(), QStringLiteral("Negativ"));
    EXPECT_EQ(frame->pcSider->tabText(frame->pcSider->indexOf(frame->tsAnalog)), QStringLiteral("Analoge data"));
    EXPECT_TRUE(frame->inspAnalog->isVisibleTo(frame->tsAnalog));
    EXPECT_TRUE(frame->chkFargebilde->isChecked());
    EXPECT_EQ(frame->cboFilmformat->currentText(), QStringLiteral("6x6"));
    EXPECT_GT(frame->cboBasemateriale->count(), 0) << "the pick lists are filled";

    // An empty id clears the list and disables the actions that need a selected group.
    frame->ShowMediaGroup(QString());
    EXPECT_EQ(Rows(frame->grdMediagruppeEnheter), 0);
    EXPECT_FALSE(frame->acSettDefault->isEnabled());
    // The hosted frame was given no photo package, so "Nytt foto" stays disabled.
    EXPECT_FALSE(frame->acNyttFoto->isEnabled()) << "bound without a handler";

    // Single mode: Init on the group table with no host, then ShowObject with a group id. The grid
    // holds only that group, with no KILDETYPE column, and the hosted-only ShowMediaGroup fails
    // its assertion.
    TfraMediaGruppeEnhet_Enkel single(nullptr, Controller(), kGroupTable);
    single.SetCaptureOne(link);
    single.Init(services, metaData->FindTableByID(kGroupTable), false, nullptr, nullptr);
    single.ShowObject(secondGroup);
    EXPECT_EQ(Rows(single.grdMediagruppeEnheter), 1);
    EXPECT_FALSE(ColumnShown(single.grdMediagruppeEnheter, "KILDETYPE"));
    EXPECT_THROW(single.ShowMediaGroup(secondGroup), EAssertionFailed);
}

// The grids keep their columns from one photograph to the next, and widen a column whose
// values of the next one need more room: a raw file's media type ("application/octet-stream")
// stood cut off as "applicati…" in the column fitted to the first photograph's "image/tiff".
// A column wide enough keeps the width it has.
TEST_F(MediaGruppeEnhetTest, AColumnWidensForTheValuesOfTheNextPhotograph)
{
    // Uncommitted, but the frame reads through the same session, so it sees the long media type.
    services->ExecSQL("UPDATE nax_felles.felles__media_fil SET mediatype = 'application/octet-stream' WHERE media_objekt_id IN "
                      "(SELECT o.media_objekt_id FROM nax_felles.felles__media_objekt o JOIN nax_felles.felles__opptak p "
                      "USING (opptaks_id) WHERE p.mediagruppe_enhets_id = "
                      + secondGroup + ")",
                      false);
    auto frame = Hosted();
    frame->ShowMediaGroup(objectId);
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", firstGroup.toLongLong()));
    QTableView* grid = frame->grdMediafiler;
    const auto* model = static_cast<TOracleDataSetModel*>(grid->model());
    const int mediaType = model->ColumnOf(QStringLiteral("MEDIATYPE"));
    const int fileFormat = model->ColumnOf(QStringLiteral("FILFORMAT"));
    ASSERT_GE(mediaType, 0);
    ASSERT_GE(fileFormat, 0);
    // Neither is the grid's last column, which takes what is left beside the others.
    ASSERT_LT(grid->horizontalHeader()->visualIndex(mediaType), grid->horizontalHeader()->count() - 1);
    // A narrow media-type column and a wide file-format column, so one must grow and the other
    // must keep its width.
    grid->setColumnWidth(mediaType, 40);
    grid->setColumnWidth(fileFormat, 200);

    // Locating the second group refills the file grid with its one file, whose type is the long
    // string.
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", secondGroup.toLongLong()));
    ASSERT_EQ(Rows(grid), 1);
    const QModelIndex cell = model->index(0, mediaType);
    ASSERT_EQ(cell.data().toString(), QStringLiteral("application/octet-stream"));
    // The delegate's size hint with the grid's own style gives the width the full text needs.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    EXPECT_GE(grid->columnWidth(mediaType), grid->itemDelegateForIndex(cell)->sizeHint(option, cell).width())
        << "the whole media type is shown";
    // A column already wide enough is left at the width set above.
    EXPECT_EQ(grid->columnWidth(fileFormat), 200);
}

// Each toolbar call changes only the test's session; only "Lagre" commits.
TEST_F(MediaGruppeEnhetTest, ToolbarCallsStayInTheSessionAndLagreCommits)
{
    auto frame = Hosted();
    frame->ShowMediaGroup(objectId);
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", secondGroup.toLongLong()));
    // Records the text of every message shown and answers with the entries of answers in order; it
    // covers the whole test, so texts accumulate.
    NaxTest::MessageRecorder messages;

    // Asks no question and rewrites the object's mediagruppe_enhets_id in the session only.
    frame->SetDefaultPhoto();
    EXPECT_EQ(Seen("SELECT mediagruppe_enhets_id FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + objectId), secondGroup)
        << "the object's stamp follows";
    EXPECT_EQ(Stored("SELECT mediagruppe_enhets_id FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid = " + objectId), firstGroup)
        << "not committed";
    EXPECT_TRUE(messages.texts.isEmpty()) << "no question";

    const QString links = "SELECT count(*) FROM nax_felles.felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND rad_id = " + objectId;
    // The first RemoveLink is declined, the second accepted, so the count goes from 2 to 2 and
    // then to 1.
    messages.answers = {mrNo, mrYes};
    frame->RemoveLink();
    EXPECT_EQ(Seen(links), "2") << "No keeps the link";
    frame->RemoveLink();
    EXPECT_EQ(Seen(links), "1");
    // Still 2 when read through the superuser connection, because the removal is not committed.
    EXPECT_EQ(Stored(links), "2");
    EXPECT_EQ(Rows(frame->grdMediagruppeEnheter), 1) << "shown again";
    EXPECT_EQ(messages.texts, QStringList(2, QStringLiteral("Er du sikker på at du ønsker å fjerne dette fotografiet fra "
                                                            "dette arkivkortet?")));
    // Brings the link back before the delete cases.
    services->Rollback();

    frame->ShowMediaGroup(objectId);
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", secondGroup.toLongLong()));
    const QString group = "SELECT count(*) FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = " + secondGroup;
    // No and Cancel each abort with EAbort and leave the group; Yes deletes it in the session.
    messages.answers = {mrNo, mrCancel, mrYes};
    EXPECT_THROW(frame->DeletePhoto(), EAbort);
    EXPECT_THROW(frame->DeletePhoto(), EAbort);
    EXPECT_EQ(Seen(group), "1");
    frame->DeletePhoto();
    EXPECT_EQ(Seen(group), "0");
    EXPECT_EQ(Rows(frame->grdMediagruppeEnheter), 1) << "shown again";
    EXPECT_EQ(Stored(group), "1");
    // Two questions from RemoveLink plus three from DeletePhoto give five.
    EXPECT_EQ(messages.texts.size(), 5) << "one question per click";
    // The host's refresh would ask about the change just made, which waits for its "Lagre".
    EXPECT_EQ(host->refreshes, 0);
    services->Rollback();

    // "Lagre" posts the title typed into the grid and commits it.
    frame->ShowMediaGroup(objectId);
    // Nothing edited yet, so there is nothing to save.
    EXPECT_FALSE(frame->acLagre->isEnabled());
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", secondGroup.toLongLong()));
    auto* model = static_cast<TOracleDataSetModel*>(frame->grdMediagruppeEnheter->model());
    // Editing a title through the model puts the master into edit mode, which enables "Lagre".
    ASSERT_TRUE(model->setData(model->index(frame->Master()->CurrentRow(), model->ColumnOf("TITTEL")), "Omdøpt"));
    EXPECT_TRUE(frame->acLagre->isEnabled());
    frame->acLagre->trigger();
    EXPECT_EQ(Stored("SELECT tittel FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = " + secondGroup),
              QStringLiteral("Omdøpt"));
    // Refreshes the host once after the commit, unlike the toolbar calls above.
    EXPECT_EQ(host->refreshes, 1) << "the host shows what was saved";
    // The title was committed, so TearDown's rollback cannot undo it; it is restored here.
    NaxTest::Connection(database().asSuperuser())
        .execute("UPDATE nax_felles.felles__mediagruppe_enhet SET tittel = 'Andre foto' WHERE mediagruppe_enhets_id = " + secondGroup);
}

// "Slett Foto" takes the photograph from every record it is linked to: the question names
// the others, and points to "Fjern Kobling".
TEST_F(MediaGruppeEnhetTest, SlettFotoNamesTheOtherRecordsOfThePhotograph)
{
    // Any photo sheet row serves as a second record to link to.
    const QString sheet = Stored("SELECT min(fotoark_id) FROM nax_zorvafotoadm.fotoark");
    const QString other = Stored("SELECT min(gjenstandid) FROM nax_etno_gjenstand_o.gjenstand WHERE gjenstandid <> " + objectId);
    ASSERT_FALSE(sheet.isEmpty());
    auto frame = Hosted();
    // Adds links in the test's session to a sheet row (table 50) and to another object; TearDown's
    // rollback removes them.
    frame->MediaFilePackage().ADD_MEDIAGRUPPE_TIL_EOBJEKT(50, sheet.toLongLong(), secondGroup.toLongLong());
    frame->MediaFilePackage().ADD_MEDIAGRUPPE_TIL_EOBJEKT(kObjectTable, other.toLongLong(), secondGroup.toLongLong());
    const QString question = QStringLiteral("Er du HELT sikker på at du ønsker å slette dette fotografiet fra databasen?");
    // The second group lists both other records before the question, with "\r\n" line breaks; the
    // demo group, linked nowhere else, gets the bare question.
    const struct {
        QString group;
        QString asked;
    } cases[] = {
        {secondGroup, QStringLiteral("Fotografiet er også knyttet til:\r\nGjenstand ") + other + QStringLiteral("\r\nFotoark ")
                          + sheet
                          + QStringLiteral("\r\n\r\nDet slettes fra alle disse. Velg «Fjern Kobling» for bare å fjerne det "
                                           "fra dette kortet.\r\n\r\n")
                          + question},
        {firstGroup, question},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group.toStdString());
        frame->ShowMediaGroup(objectId);
        ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", c.group.toLongLong()));
        NaxTest::MessageRecorder messages;
        // Answering No makes each case throw EAbort and delete nothing.
        messages.answers = {mrNo};
        EXPECT_THROW(frame->DeletePhoto(), EAbort);
        EXPECT_EQ(messages.texts, QStringList {c.asked});
    }
}

// One pending title edit and a reshow: Yes commits it, No discards it, Cancel aborts and keeps the
// edit open.
TEST_F(MediaGruppeEnhetTest, UnsavedChangesAreSavedDroppedOrKeptByTheAnswer)
{
    const struct {
        TModalResult answer;
        bool aborts;
        const char* stored;
    } cases[] = {{mrYes, false, "Endret"}, {mrNo, false, "Andre foto"}, {mrCancel, true, "Andre foto"}};
    for (const auto& item : cases) {
        TfraMediaGruppeEnhet_Enkel single(nullptr, Controller(), kGroupTable);
        single.SetCaptureOne(link);
        single.Init(services, metaData->FindTableByID(kGroupTable), false, nullptr, nullptr);
        single.ShowObject(secondGroup);
        // Puts the master into dsEdit, so the next show has an unsaved change to ask about.
        single.Master()->Edit();
        single.Master()->FieldByName("TITTEL")->SetValue("Endret");
        NaxTest::MessageRecorder messages;
        messages.answers = {item.answer};
        if (item.aborts)
            EXPECT_THROW(single.ShowObject(secondGroup), EAbort);
        else
            single.ShowObject(secondGroup);
        // Exactly one question, with the frame's own kUnsavedQuestion text, whatever the answer.
        EXPECT_EQ(messages.texts, QStringList {TfraMediaGruppeEnhet_Enkel::kUnsavedQuestion});
        EXPECT_EQ(Stored("SELECT tittel FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = " + secondGroup),
                  QString::fromLatin1(item.stored))
            << item.answer;
        // Only Cancel leaves the master still in dsEdit.
        EXPECT_EQ(single.Master()->State() == dsEdit, item.aborts) << item.answer;
        services->Rollback();
        // Yes committed the title, so it is restored here for the next case.
        NaxTest::Connection(database().asSuperuser())
            .execute("UPDATE nax_felles.felles__mediagruppe_enhet SET tittel = 'Andre foto' WHERE mediagruppe_enhets_id = "
                     + secondGroup);
    }
}

// A photograph arriving while a film number was left in one row and a title is being typed in
// another: the host's save, which posts the frame's records, stores both, and the frame then
// has nothing left to ask about.
TEST_F(MediaGruppeEnhetTest, TheHostsSaveStoresTheTitleStillBeingTyped)
{
    // Joins film number and title of both groups in id order. The expected string puts firstGroup
    // first, so it relies on the demo group having the smaller id.
    const QString groups = "SELECT string_agg(coalesce(filmnr_negativnr, '-') || ' ' || coalesce(tittel, ''), ', ' ORDER BY "
                           "mediagruppe_enhets_id) FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id IN ("
        + firstGroup + ", " + secondGroup + ")";
    const QString firstTitle = Stored("SELECT coalesce(tittel, '') FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = "
                                      + firstGroup);
    // quote_nullable gives an SQL literal or NULL, so the restore can splice it straight into the
    // UPDATE.
    const QString firstFilm = Stored("SELECT quote_nullable(filmnr_negativnr) FROM nax_felles.felles__mediagruppe_enhet "
                                     "WHERE mediagruppe_enhets_id = " + firstGroup);
    // Runs even when an ASSERT leaves the test early, because the host's save commits both
    // changes.
    const auto restore = qScopeGuard([&] {
        NaxTest::Connection superuser(database().asSuperuser());
        superuser.execute("UPDATE nax_felles.felles__mediagruppe_enhet SET filmnr_negativnr = " + firstFilm
                          + " WHERE mediagruppe_enhets_id = " + firstGroup);
        superuser.execute("UPDATE nax_felles.felles__mediagruppe_enhet SET tittel = 'Andre foto' WHERE mediagruppe_enhets_id = "
                          + secondGroup);
    });
    auto frame = Hosted();
    frame->ShowMediaGroup(objectId);
    TNaxMediaGroupGrid* grid = frame->grdMediagruppeEnheter;
    auto* model = static_cast<TOracleDataSetModel*>(grid->model());
    // Moves the master to the group, then turns its current row into a model index for the field.
    const auto cell = [&](const QString& group, const char* field) {
        EXPECT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", group.toLongLong()));
        return model->index(frame->Master()->CurrentRow(), model->ColumnOf(field));
    };
    // The film number goes straight into the data set through the model, leaving that row
    // modified.
    ASSERT_TRUE(model->setData(cell(firstGroup, "FILMNR_NEGATIVNR"), "F-17"));
    const QModelIndex title = cell(secondGroup, "TITTEL");
    grid->setCurrentIndex(title);
    // Opens the title editor on the other row; the typed text stays in the editor and is not yet
    // in the data set.
    grid->edit(title);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(title));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Fra studio"));

    // The host's save: it posts the records of its page, the frame's among them, and commits.
    NaxTest::MessageRecorder messages;
    // Must post the editor's open text as well as the modified row before the commit.
    services->PostPendingEdits(frame.get());
    services->Commit();
    frame->ShowMediaGroup(objectId);
    EXPECT_EQ(Stored(groups), "F-17 " + firstTitle + ", NEG-1 Fra studio");
    // After posting, nothing is left unsaved, so reshowing asks no question.
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(" | ").toStdString();
}

// One click on another photograph's title, and what is typed then is its title: the person
// grid of the recording below, which fills anew for the photograph clicked, opens no editor
// of its own to take the keys.
TEST_F(MediaGruppeEnhetTest, ATitleTypedAfterOneClickOnAnotherPhotographIsItsTitle)
{
    auto frame = Hosted();
    // An active window is needed so that focus and key events reach the grid and its editor.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    frame->ShowMediaGroup(objectId);
    TNaxMediaGroupGrid* grid = frame->grdMediagruppeEnheter;
    auto* model = static_cast<TOracleDataSetModel*>(grid->model());
    // From the photograph whose recording has no person to the one whose recording has.
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", secondGroup.toLongLong()));
    grid->setFocus();
    // Scans the master's rows for the one whose group id text equals firstGroup, then maps that
    // data set row to a model row; -1 means not found.
    const int firstRow = model->RowOf([&] {
        for (int row = 0; row < frame->Master()->RowCount(); ++row)
            if (frame->Master()->RowText(row, *frame->Master()->FieldByName("MEDIAGRUPPE_ENHETS_ID")) == firstGroup)
                return row;
        return -1;
    }());
    ASSERT_GE(firstRow, 0);
    const QModelIndex title = model->index(firstRow, model->ColumnOf("TITTEL"));
    // One click at the title cell's centre both selects the photograph and must leave the grid
    // ready to take typed keys.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(title).center());
    // The person grid has refilled for the clicked photograph.
    ASSERT_GT(Rows(frame->grdOpptakPersoner), 0);
    // Keys go to whatever widget has focus, so a person-grid editor taking focus would swallow the
    // title; the text is plain ASCII, so toLatin1 keeps each character.
    for (const QChar typed : QStringLiteral("Ny tittel"))
        QTest::keyClick(QApplication::focusWidget(), typed.toLatin1());

    // Posts the typed title into the session so Seen can read it.
    services->PostPendingEdits(frame.get());
    EXPECT_EQ(Seen("SELECT tittel FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = " + firstGroup),
              QStringLiteral("Ny tittel"));
}

// With no group shown, showing the current file raises "Ingen rad å vise.".
TEST_F(MediaGruppeEnhetTest, ShowingAFileNeedsARow)
{
    auto frame = Hosted();
    frame->ShowMediaGroup(QString());
    EXPECT_THAT([&] { frame->ShowCurrentMediaFile(); }, Raises("Ingen rad å vise."));
}

// The server opens JPEG, PNG, TIFF and BMP only, so the picture file dialog offers no other file.
TEST_F(MediaGruppeEnhetTest, ThePictureFileDialogOffersOnlyTheFormatsTheServerOpens)
{
    auto frame = Hosted();
    QStringList offered;
    // Runs once the modal dialog's event loop starts: it reads the offered filters and rejects the
    // dialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->nameFilters();
        dialog->reject();
    });
    QString file;
    // Rejecting the dialog makes SelectImageFile throw EAbort.
    EXPECT_THROW(frame->SelectImageFile(file), EAbort) << "nothing chosen";
    // One filter entry listing exactly these extensions.
    EXPECT_EQ(offered, QStringList {QStringLiteral("Bildefiler (*.png *.tif *.tiff *.dib *.jpeg *.jpe *.jpg *.jfif *.bmp)")});
}

// Two ways into the recording person row: a typed name searched for, and "Ny Person" from the
// cell's button.
TEST_F(MediaGruppeEnhetTest, APickedPersonGoesIntoTheLinkRowAndANewOneToo)
{
    auto frame = Hosted();
    frame->ShowMediaGroup(objectId);
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", firstGroup.toLongLong()));
    // The largest person id visible to museum 1 or to no museum.
    const QString other = Stored("SELECT max(person_id) FROM nax_felles.felles__person WHERE museums_id = 1 OR museums_id IS NULL");
    const QString otherName = Stored("SELECT navn FROM nax_felles.felles__person WHERE person_id = " + other);
    // The current recording's id, to look its person links up afterwards.
    const QString opptak = frame->dsetOpptak_Mediaobjekt->FieldByName("OPPTAKS_ID")->AsString();

    // A name typed into the cell is searched for; the person chosen goes into the link row.
    TNaxSearchDialog* search = frame->OpptakPersonSearchDialog;
    // Runs once the search dialog opens: it picks the person and accepts.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(search->DataSet()->Locate("PERSON_ID", other.toLongLong()));
        search->Window()->accept();
    });
    auto* model = static_cast<TOracleDataSetModel*>(frame->grdOpptakPersoner->model());
    // Setting the name cell starts the search; the chosen person's name then lands in the link
    // row.
    ASSERT_TRUE(model->setData(model->index(0, model->ColumnOf("NAVN")), otherName));
    EXPECT_EQ(frame->dsetOpptakPerson->FieldByName("NAVN")->AsString(), otherName);
    // Posting writes the link in the session, so Seen finds exactly that person on the recording.
    frame->dsetOpptakPerson->Post();
    EXPECT_EQ(Seen("SELECT string_agg(person_id::text, ',') FROM nax_felles.felles__opptak_person WHERE opptaks_id = " + opptak),
              other);

    // "Ny Person" from the cell's button: the new person is put into the row and the search closes.
    const auto previous = SetNaxDialogHook([](QDialog& dialog) {
        auto& input = dynamic_cast<QInputDialog&>(dialog);
        input.setTextValue(QStringLiteral("Åse O'Brien"));
        input.accept();
    });
    // Clicks the search's first custom button once the search is open.
    QTimer::singleShot(0, [&] { search->CustomButtons().front()->Button()->click(); });
    // The cell's button opens the search; the new person is put into the row and the search
    // closes.
    model->ButtonClick(model->index(0, model->ColumnOf("NAVN")));
    // Puts back the hook that was in force before.
    SetNaxDialogHook(previous);
    frame->dsetOpptakPerson->Post();
    EXPECT_EQ(Seen("SELECT p.navn FROM nax_felles.felles__opptak_person op JOIN nax_felles.felles__person p USING (person_id) "
                   "WHERE op.opptaks_id = " + opptak),
              QStringLiteral("Åse O'Brien"));
}

TEST_F(MediaGruppeEnhetTest, APersonIsAddedOnlyOnceChosenAndACancelLeavesNothing)
{
    auto frame = Hosted();
    frame->ShowMediaGroup(objectId);
    // The second photograph's recording and version have no persons.
    ASSERT_TRUE(frame->Master()->Locate("MEDIAGRUPPE_ENHETS_ID", secondGroup.toLongLong()));
    const QString person = Stored("SELECT max(person_id) FROM nax_felles.felles__person WHERE museums_id = 1 OR museums_id IS NULL");
    const QString name = Stored("SELECT navn FROM nax_felles.felles__person WHERE person_id = " + person);
    // Returns "name/role" pairs from a link table for the parent's current key, joined by commas.
    const auto linked = [&](const char* table, const char* key, TOracleDataSet* parent) {
        return Seen(QStringLiteral("SELECT string_agg(p.navn || '/' || r.navn, ',') FROM nax_felles.%1 op JOIN "
                                   "nax_felles.felles__person p USING (person_id) JOIN nax_felles.felles__personrolle r "
                                   "USING (personrolle_id) WHERE op.%2 = %3")
                        .arg(QLatin1StringView(table), QLatin1StringView(key), parent->FieldByName(key)->AsString()));
    };
    NaxTest::MessageRecorder messages;
    // Schedules the search-side action for when the search window is visible, then clicks the
    // button that opens it.
    const auto add = [&](QToolButton* button, TNaxSearchDialog* search, const std::function<void()>& inSearch) {
        QTimer::singleShot(0, [search, inSearch] {
            EXPECT_TRUE(search->Window()->isVisible());
            inSearch();
        });
        QTest::mouseClick(button, Qt::LeftButton);
    };
    TNaxSearchDialog* search = frame->OpptakPersonSearchDialog;
    // Picks the person found above and accepts the search.
    const auto choose = [&] {
        EXPECT_TRUE(search->DataSet()->Locate("PERSON_ID", person.toLongLong()));
        search->Window()->accept();
    };

    // A rejected search adds no row, leaves the data set in browse mode, keeps "Lagre" disabled
    // and shows no message.
    add(frame->btnNyOpptakPerson, search, [&] { search->Window()->reject(); });
    EXPECT_EQ(Rows(frame->grdOpptakPersoner), 0);
    EXPECT_EQ(frame->dsetOpptakPerson->State(), dsBrowse);
    EXPECT_FALSE(frame->acLagre->isEnabled()) << "a cancelled choice leaves nothing to save";
    EXPECT_EQ(messages.texts, QStringList());

    // The person chosen is stored in the first role of the recording process.
    add(frame->btnNyOpptakPerson, search, choose);
    EXPECT_EQ(messages.texts, QStringList());
    EXPECT_EQ(linked("felles__opptak_person", "OPPTAKS_ID", frame->dsetOpptak_Mediaobjekt), name + "/fotograf");
    {
        // The role shows by its name alone: its number is the register's, not the user's.
        const auto* model = static_cast<TOracleDataSetModel*>(frame->grdOpptakPersoner->model());
        const int column = model->ColumnOf(QStringLiteral("PERSONROLLE_ID"));
        const QModelIndex cell = model->index(0, column);
        const auto* roles = qobject_cast<const QStyledItemDelegate*>(frame->grdOpptakPersoner->itemDelegateForIndex(cell));
        ASSERT_TRUE(roles);
        // The delegate turns the stored role id into its name for display.
        EXPECT_EQ(roles->displayText(cell.data(Qt::EditRole), QLocale()), QStringLiteral("fotograf"));
    }
    // The added row is already posted, but the unsaved change enables "Lagre".
    EXPECT_EQ(frame->dsetOpptakPerson->State(), dsBrowse);
    EXPECT_TRUE(frame->acLagre->isEnabled());
    add(frame->btnNyOpptakPerson, search, choose);
    // Choosing the same person again in the same role shows this message and adds no second row.
    EXPECT_EQ(messages.texts, QStringList {name + " er allerede med i denne rollen."});
    EXPECT_EQ(Rows(frame->grdOpptakPersoner), 1);

    // A person registered in the search of a version's persons, in the first role that is not the process's.
    const auto previous = SetNaxDialogHook([](QDialog& dialog) {
        auto& input = dynamic_cast<QInputDialog&>(dialog);
        input.setTextValue(QStringLiteral("Åse O'Brien"));
        input.accept();
    });
    TNaxSearchDialog* versionSearch = frame->MediaObjektPersonSearchDialog;
    // A new person made from the version's search gets the role "motiv".
    add(frame->btnNyMediaObjektPerson, versionSearch, [&] { versionSearch->CustomButtons().front()->Button()->click(); });
    SetNaxDialogHook(previous);
    EXPECT_EQ(linked("felles__objekt_person", "MEDIA_OBJEKT_ID", frame->dsetMediaObjekt), QStringLiteral("Åse O'Brien/motiv"));
    // Only the duplicate message from before was shown.
    EXPECT_EQ(messages.texts.size(), 1);
}

// Dragging selected photograph rows, and dropping them onto another record's stamp to link them.
TEST_F(MediaGruppeEnhetTest, TheGridDragsItsSelectedGroupsOntoAStampThatLinksThem)
{
    auto frame = Hosted();
    frame->ShowMediaGroup(objectId);
    TNaxMediaGroupGrid* grid = frame->grdMediagruppeEnheter;
    const auto* model = static_cast<TOracleDataSetModel*>(grid->model());
    const int title = model->ColumnOf("TITTEL");
    // The photographs' rows offer themselves to a drag; the other grids' rows do not.
    EXPECT_TRUE(model->flags(model->index(0, title)) & Qt::ItemIsDragEnabled);
    // The file grid's rows are not draggable.
    EXPECT_FALSE(frame->grdMediafiler->model()->flags(frame->grdMediafiler->model()->index(0, 0)) & Qt::ItemIsDragEnabled);

    // Pressing the selected photograph and moving onto the next drags it: the selection stays as it was.
    grid->selectRow(0);
    QWidget* viewport = grid->viewport();
    const QPoint from = grid->visualRect(model->index(0, title)).center();
    const QPoint onto = grid->visualRect(model->index(1, title)).center();
    // Press on the selected row, then two moves with the left button held, so the view starts a
    // drag rather than extending the selection.
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    for (const QPoint to : {onto, onto + QPoint(0, 2)}) {
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, onto);
    // After the drag the selection still holds one row.
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1) << "the drag extended the selection";

    // Without a selection there is nothing to drag.
    grid->clearSelection();
    // With nothing selected no drag object is made.
    EXPECT_EQ(grid->CreateDragObject(), nullptr) << "nothing selected";
    grid->selectAll();
    // unique_ptr takes ownership of the drag object the grid returns.
    std::unique_ptr<TNaxTableObjectsDragObject> dragObject(grid->CreateDragObject());
    ASSERT_TRUE(dragObject);
    // Both groups' ids, in any order.
    EXPECT_THAT(dragObject->GetObjectIDs(), ::testing::UnorderedElementsAre(firstGroup, secondGroup));

    // Dropped on the stamp of a record without photographs, both are linked to it after the question.
    THostViewer other;
    // An object that has no photograph links yet.
    other.objectId = Stored("SELECT min(g.gjenstandid) FROM nax_etno_gjenstand_o.gjenstand g WHERE NOT EXISTS (SELECT 1 FROM "
                            "nax_felles.felles__mediagruppe_eobjekt e WHERE e.tabell_id = 1 AND e.rad_id = g.gjenstandid)");
    // The drop commits links and a stamp group on that object; this removes them with the
    // superuser connection even if the test ends early.
    const auto unlink = qScopeGuard([&] {
        Stored("WITH d AS (DELETE FROM nax_felles.felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND rad_id = " + other.objectId
               + " RETURNING 1), u AS (UPDATE nax_etno_gjenstand_o.gjenstand SET mediagruppe_enhets_id = NULL WHERE gjenstandid = "
               + other.objectId + " RETURNING 1) SELECT count(*) FROM d");
    });
    TfraMiniBilde stamp;
    // The stamp shows the other record through its own viewer.
    stamp.Init(services, metaData->FindTableByID(kObjectTable), &other);
    const QMimeData* dragged = dragObject->CreateDrag()->mimeData();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&stamp, &enter);
    // The stamp accepts the grid's drag data.
    EXPECT_TRUE(enter.isAccepted());
    NaxTest::MessageRecorder messages;
    // One Yes for the question below.
    messages.answers = {mrYes};
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&stamp, &drop);
    // The question counts the dropped photographs: 2 here.
    EXPECT_EQ(messages.texts, QStringList {"Er du sikker på at du ønsker å koble de 2 fotografiene til dette kortet?"});
    // Read through the superuser connection, so the drop committed both links.
    EXPECT_EQ(Stored("SELECT string_agg(mediagruppe_enhets_id::text, ',' ORDER BY mediagruppe_enhets_id) FROM "
                     "nax_felles.felles__mediagruppe_eobjekt WHERE tabell_id = 1 AND rad_id = " + other.objectId),
              firstGroup + "," + secondGroup);
    // The stamp's viewer is refreshed once after the drop.
    EXPECT_EQ(other.refreshes, 1);
}

TEST_F(MediaGruppeEnhetTest, TheTakeInRunsOnlyWithAScriptAFolderAndOnItsOwnSession)
{
    // A studio's process script: a developed file becomes the digital original.
    const QString script = QStringLiteral("<IMAGE type=\"Digital_Foto\" rec_process=\"1\" er_digital_master=\"1\" subpath=\"orig\"/>");
    // Each case's message contains the text given; an empty script is refused naming its file.
    const struct {
        const char* what;
        QString script;
        bool folder;
        bool listens;
        QStringList messages;
    } cases[] = {
        {"ready", script, true, true, {}},
        {"empty script", "", true, false,
         {QStringLiteral("Oppsettet for bildeopplasting kan ikke brukes: %2")}},
        {"missing folder", script, false, false,
         {QStringLiteral("Fremkallingsmappen finnes ikke: %1. Automatisk overføring av bilder er slått av.")}},
    };
    for (const auto& item : cases) {
        QTemporaryDir studio;
        // Replaces the fixture's link so that Init reads this studio.
        link = Studio(studio, item.script, item.folder);
        QStringList expected;
        // QString::replace fills the placeholders with this studio's paths.
        for (const QString& message : item.messages)
            expected << QString(message)
                            .replace("%1", studio.filePath("mangler"))
                            .replace("%2", QDir(studio.path()).filePath(TNaxCaptureOne::kUploadScriptFileName));
        // Two frames on the same link: the messages appear in the first round only.
        for (int round = 0; round < 2; ++round) {
            NaxTest::MessageRecorder messages;
            auto frame = std::make_unique<TfraMediaGruppeEnhet_Enkel>(nullptr, Controller(), kGroupTable);
            frame->SetCaptureOne(link);
            // Set before Init, so the take-in can be built.
            frame->SetPhotoPackage(metaData->FindTableByName("FOTOARK", "NAX_ZORVAFOTOADM"), std::make_shared<TSheets>());
            frame->Init(services, metaData->FindTableByID(kObjectTable), true, nullptr, host);
            // A listener starts only in the ready case.
            EXPECT_EQ(frame->HasListener(), item.listens) << item.what;
            const QStringList shown = round == 0 ? expected : QStringList();
            ASSERT_EQ(messages.texts.size(), shown.size()) << item.what << ": shown once";
            for (qsizetype i = 0; i < shown.size(); ++i)
                EXPECT_TRUE(messages.texts[i].contains(shown[i])) << qPrintable(messages.texts[i]);
            // The other pick lists are filled even when the take-in is refused.
            EXPECT_GT(frame->cboBildeform->count(), 0) << item.what << ": Init goes on";
            // "Instillinger" stays visible in every case, so the settings can be corrected.
            EXPECT_TRUE(frame->acInstillinger->isVisible()) << item.what;
            if (item.listens) {
                // The take-in commits on a session of its own: the host's edits stay the host's.
                auto* listener = dynamic_cast<TNaxPhotoDevelopDirectoryListener*>(frame->Listener());
                ASSERT_TRUE(listener);
                EXPECT_NE(listener->Services(), std::static_pointer_cast<INaxDBServices>(services));
                // Uncommitted in the test's session; the listener's commit below must not store
                // it.
                services->ExecSQL("UPDATE nax_felles.felles__mediagruppe_enhet SET tittel = 'Uferdig' WHERE mediagruppe_enhets_id = "
                                      + secondGroup,
                                  false);
                listener->Services()->Commit();
                // The committed title is unchanged, so the two sessions are separate.
                EXPECT_EQ(Stored("SELECT tittel FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = "
                                 + secondGroup),
                          QStringLiteral("Andre foto"));
                services->Rollback();
                // "Instillinger": the settings window, then a new listener on what it stored.
                const INaxPhotoDevelopDirectoryListener* before = frame->Listener();
                // Accepts whatever dialog EditSettings opens.
                const TNaxDialogHook previous = SetNaxDialogHook([](QDialog& dialog) { dialog.accept(); });
                frame->EditSettings();
                SetNaxDialogHook(previous);
                EXPECT_TRUE(frame->HasListener());
                // Saving the settings replaces the listener with a new one.
                EXPECT_NE(frame->Listener(), before);
            }
        }
    }
}

// A guest login: no take-in, disabled editing actions, read-only data, and server errors when
// calls are forced.
TEST_F(MediaGruppeEnhetTest, TheGuestReadsOnlyAndTheServerRefusesTheCalls)
{
    // A session logged on as the guest, wrapped in the connection type the frame expects.
    auto* session = new TOracleSession;
    session->SetLogonUsername(NaxTest::kGuest);
    session->SetLogonDatabase(kService);
    auto guest = std::make_shared<TNAXDatabaseConnection>(session, true);
    session->LogOn();
    // Enables the same roles SetUp enables for the curator.
    EnableRolesForMetaTable(*guest, *metaData->FindTableByID(kObjectTable));
    {
        // A ready studio takes nothing in for a login the server would refuse every photograph.
        QTemporaryDir studio;
        // A ready studio, so the refusal below comes from the guest's login rather than from the
        // settings.
        link = Studio(studio, QStringLiteral("<IMAGE type=\"Digital_Foto\" rec_process=\"1\" subpath=\"orig\"/>"), true);
        TfraMediaGruppeEnhet_Enkel taker(nullptr, Controller(), kGroupTable);
        taker.SetCaptureOne(link);
        taker.SetPhotoPackage(metaData->FindTableByName("FOTOARK", "NAX_ZORVAFOTOADM"), std::make_shared<TSheets>());
        taker.Init(guest, metaData->FindTableByID(kObjectTable), true, nullptr, host);
        EXPECT_FALSE(taker.HasListener());
        // Nor is the guest offered the studio's program or its settings.
        for (QAction* action : {taker.acFremkalling, taker.acInstillinger}) {
            EXPECT_TRUE(action->isVisible()) << action->text().toStdString();
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        }
    }
    auto frame = Hosted(guest);
    frame->ShowMediaGroup(objectId);
    EXPECT_EQ(Rows(frame->grdMediagruppeEnheter), 2);
    // The guest still sees both groups, but every editing action is disabled.
    for (QAction* action : {frame->acSettDefault, frame->acFjernKobling, frame->acSlettFoto, frame->acNyttFoto, frame->acLagre})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(frame->btnNyOpptakPerson->isEnabled());
    EXPECT_FALSE(frame->btnNyMediaObjektPerson->isEnabled());
    // The master is read-only and the grid opens no editor.
    EXPECT_TRUE(frame->Master()->ReadOnly());
    EXPECT_EQ(frame->grdMediagruppeEnheter->editTriggers(), QAbstractItemView::NoEditTriggers);

    NaxTest::MessageRecorder messages;
    // Two Yes answers, for the questions RemoveLink and DeletePhoto ask.
    messages.answers = {mrYes, mrYes};
    // Calling the actions directly reaches the server, which refuses them with an error whose text
    // contains this code; each rollback leaves the session usable for the next call.
    EXPECT_THAT([&] { frame->SetDefaultPhoto(); }, RaisesWith("ORA-01031"));
    guest->Rollback();
    EXPECT_THAT([&] { frame->RemoveLink(); }, RaisesWith("ORA-01031"));
    guest->Rollback();
    EXPECT_THAT([&] { frame->DeletePhoto(); }, RaisesWith("ORA-01031"));
    guest->Rollback();
}
