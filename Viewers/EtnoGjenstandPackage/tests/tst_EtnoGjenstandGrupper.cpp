/*
 * Tests how the object editor's event groups are set up, built and used against a live Oracle
 * database. The two settings tests check the static group and list tables without a database. The
 * fixture tests first log on as a curator or a guest and build the editor, its dataset wiring and
 * its controllers in LogOnAs. They then open an object with Show before they act on its groups.
 * Group widgets and controllers are looked up by group name, and Pick answers the search dialog
 * that a row action opens. Tests that write roll their session back at the end.
 */
#include "EtnoGjenstandTestEditor.h"
#include "EtnoGjenstandGroupPages.h"
#include "EtnoGjenstandGroupSettings.h"
#include "EtnoGjenstandViewer_Auto.h"
#include "NAXE_GjenstandPackage.h"
#include "NAXE_HendelsesKontroller.h"
#include "NAXE_Laghendelser.h"
#include "NAX_DOADBServices_Imp.h"
#include "NAX_SearchDialog.h"
#include "NaxException.h"
#include "NaxMessageRecorder.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleNavigator.h"
#include "OracleTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <typeinfo>

using namespace OracleTest;
using namespace EtnoGjenstandGrupper;

namespace {

// Owns everything one logged-on test needs. The members are built in LogOnAs, each on top of the
// one before, and taken down in the reverse order in TearDown.
class EtnoGjenstandGrupperTest : public OracleDatabaseTest {
protected:
    // The order matters: the editor needs the session, the wiring needs the editor, and the
    // datasets are connected before the controllers are created. The link object gets the editor's
    // own event, package and auto objects, so the controllers write through the same session the
    // test reads with.
    void LogOnAs(const QString& user)
    {
        session = LogOn(user);
        editor = std::make_unique<TTestEditor>(session.get());
        wiring = std::make_unique<TEtnoGjenstandsViewer_Auto>(editor.get());
        wiring->ConnectDatasets(editor->gjenstand);
        kobling = std::make_unique<TNaxEtnoHendelser_DBKobling>(&editor->laghendelser, &editor->pakke, &editor->auto_);
        kontrollere = std::make_unique<TNaxEtnoHendelsesKontrollere>(true);
        wiring->CreateControllers(kontrollere.get(), kobling.get());
    }

    // Resets in the reverse order of LogOnAs, so each object goes before what it was built on. The
    // session closes last, just before the base fixture's teardown.
    void TearDown() override
    {
        kontrollere.reset();
        wiring.reset();
        editor.reset();
        session.reset();
        OracleDatabaseTest::TearDown();
    }

    // What the editor's LoadObject does for the groups.
    void Show(qint64 gjenstandID)
    {
        // Binding the variable alone does not re-query the dataset; the close and open afterwards
        // read the rows for the new id.
        editor->oracledataset->SetVariable("gjenstandid", gjenstandID);
        editor->oracledataset->Close();
        editor->oracledataset->Open();
        if (!editor->gjenstand->Active())
            editor->gjenstand->Open(); // the groups follow the object row as it opens again
        // Editability is set from the editor's right before the object id is set, as for a real
        // load.
        kontrollere->SetEditable(editor->redigeringsrett);
        kontrollere->SetGjenstandID(int(gjenstandID));
    }

    // Returns a reference, so a test that changes the list or its widgets changes the pages' own
    // copy.
    TEtnoGjenstandGruppeWidgets& Gruppe(const char* name) { return wiring->GetPages()->Gruppe(QString::fromLatin1(name)); }
    // Does a linear search over the controllers and returns the first one whose group name
    // matches, or nullptr when none does.
    TNaxEtnoHendelsesKontroller* Kontroller(const char* name)
    {
        for (int index = 0; index < kontrollere->Count(); ++index) {
            if (kontrollere->Items(index)->GroupName() == QLatin1String(name))
                return kontrollere->Items(index);
        }
        return nullptr;
    }

    // Runs a single-value select on the test's own session, so it also sees that session's rows
    // that are not yet committed.
    QVariant Server(const QString& sql) { return Select(*session, sql); }
    // A null result, such as min() over no rows, becomes 0.
    qint64 Number(const QString& sql) { return Server(sql).toLongLong(); }
    // An object without an event of the group.
    qint64 ObjectWithout(const char* pointer)
    {
        // Picks the lowest object id whose pointer column is null. For example, "religion_hid"
        // gives "select min(gjenstandid) from gjenstand where religion_hid is null". The result is
        // 0 when every object has that event.
        return Number(QStringLiteral("select min(gjenstandid) from gjenstand where %1 is null").arg(QString::fromLatin1(pointer)));
    }

    // Runs the row action; while the pick dialog shows, searches for the text, notes what
    // it found and which key it would give, and closes it with the result.
    struct TPick {
        // Stays -1 when no search ran, which is the case when the text is null.
        int rows = -1;
        // Stays empty unless the search found at least one row.
        QVariant key;
    };
    // The lambda is queued before the action runs. It fires inside the event loop the dialog runs
    // while trigger is still waiting, so it finds the dialog open and fills pick before trigger
    // returns. The result decides the outcome: Accepted takes the current row, and Rejected
    // cancels.
    TPick Pick(QAction* action, const QString& text, int result)
    {
        TPick pick;
        // The dialog is fetched once and captured by reference, together with pick and text, which
        // all outlive the wait inside trigger.
        TNaxSearchDialog* dialog = wiring->GetSearchDialog();
        QTimer::singleShot(0, [&] {
            // A null text skips the search and only closes the dialog. The cancel case uses this.
            if (!text.isNull()) {
                // The window is activated and waited for so that the focus and the typed text land
                // in the dialog, not in the editor behind it.
                dialog->Window()->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog->Window()));
                dialog->SearchEdit()->setFocus();
                // Lets the focus change be handled before the text is set.
                QCoreApplication::processEvents();
                dialog->SearchEdit()->setText(text);
                // Runs the dialog's search on the text. The row count and the key field of the
                // current row are read right after it.
                dialog->Action()->trigger();
                pick.rows = dialog->DataSet()->RecordCount();
                if (pick.rows > 0)
                    pick.key = dialog->GetValue(dialog->KeyField());
            }
            // done is only called while the dialog is still shown.
            if (dialog->Window()->isVisible())
                dialog->Window()->done(result);
        });
        action->trigger();
        return pick;
    }

    // The members are declared in build order; TearDown resets them explicitly in reverse.
    std::unique_ptr<TOracleSession> session;
    std::unique_ptr<TTestEditor> editor;
    std::unique_ptr<TEtnoGjenstandsViewer_Auto> wiring;
    std::unique_ptr<TNaxEtnoHendelser_DBKobling> kobling;
    std::unique_ptr<TNaxEtnoHendelsesKontrollere> kontrollere;
};

} // namespace

// The settings agree with themselves and with the package: every value group has its three
// routines and its value field, a look-up group picks its own value field, and the lists'
// roles are those the demo links with.
TEST(EtnoGjenstandGrupperSettings, AreConsistent)
{
    // This is the expected order of the groups, and also the order the controllers must come in.
    const QStringList order{"Faktisk_Bruk", "Typisk_Bruk", "Maal", "Gjenstandsbeskrivelse", "Produksjon", "GjenstandEmisk",
                            "MaterialeEmisk", "Gjenstandstype", "Gjenstandsterm", "OCM", "Epokestil", "Materiale",
                            "Innskripsjon", "Religion", "Spraak", "Variant"};
    QStringList names;
    int fritekst = 0, oppslag = 0, lister = 0;
    // Each group is checked on its own; SCOPED_TRACE names it in every failure.
    for (const TEtnoGjenstandGruppeInnstilling& g : Grupper()) {
        names << QString::fromLatin1(g.name);
        SCOPED_TRACE(g.name);
        const QString sql = QString::fromUtf8(g.sql);
        // Every group's select binds the object id.
        EXPECT_TRUE(sql.contains(":gjenstandid"));
        // The row id comes first, under the alias t or ct, because the package writes rows by row
        // id.
        EXPECT_TRUE(sql.startsWith("select t.rowid") || sql.startsWith("select ct.rowid"));
        EXPECT_TRUE(g.kontroller);
        // A value group is exactly a group with a family, and exactly a group with all three
        // routines and a value field: these two checks tie the four together.
        EXPECT_EQ(g.ErVerdigruppe(), g.family != nullptr);
        EXPECT_EQ(g.ErVerdigruppe(), g.insert && g.update && g.remove && g.valueField);
        if (g.ErVerdigruppe()) {
            EXPECT_EQ(g.side, TEtnoGjenstandSide::Katalogisering);
            EXPECT_FALSE(g.columns.empty());
        }
        // A look-up's key is the group's value field, and its updating table must appear in the
        // group's own select.
        if (g.type == TEtnoGjenstandGruppeType::Oppslag) {
            ++oppslag;
            ASSERT_TRUE(g.oppslag);
            EXPECT_STREQ(g.oppslag->keyField, g.valueField);
            EXPECT_NE(QString::fromLatin1(g.updatingTable), "");
            EXPECT_TRUE(sql.contains(QString::fromLatin1(g.updatingTable)));
        } else {
            EXPECT_FALSE(g.oppslag);
        }
        // A free-text group shows a single column, and that column is its value field.
        if (g.type == TEtnoGjenstandGruppeType::Fritekst) {
            ++fritekst;
            EXPECT_EQ(g.columns.size(), 1u);
            EXPECT_STREQ(g.columns.front().field, g.valueField);
        }
        // The roles are checked as literal ids: Produksjon uses 9 and 11, the other groups 10 and
        // 12. The Kjalder list always uses 35, and the Folkegruppe list shares the group's actor
        // role.
        if (g.relasjonslister) {
            ++lister;
            EXPECT_EQ(g.stedRolle, QString::fromLatin1(g.name) == "Produksjon" ? 9 : 10);
            EXPECT_EQ(g.aktorRolle, QString::fromLatin1(g.name) == "Produksjon" ? 11 : 12);
            EXPECT_EQ(Rolle(g, TEtnoGjenstandListe::Kjalder), 35);
            EXPECT_EQ(Rolle(g, TEtnoGjenstandListe::Folkegruppe), g.aktorRolle);
        }
    }
    // Comparing the whole list also catches a missing, extra, duplicated or reordered group.
    EXPECT_EQ(names, order);
    EXPECT_EQ(fritekst, 6);
    EXPECT_EQ(oppslag, 5);
    EXPECT_EQ(lister, 3);
    // The lists must be exactly four, since the loop below dereferences each list's look-up.
    ASSERT_EQ(Lister().size(), 4u);
    for (const TEtnoGjenstandListeInnstilling& l : Lister()) {
        SCOPED_TRACE(l.datasetSuffix);
        // Lists are bound by the event's :hid, not by the object id.
        EXPECT_TRUE(QString::fromUtf8(l.sql).contains(":hid"));
        // Only the Sted list has no sequence field.
        EXPECT_EQ(QString::fromLatin1(l.sequenceField).isEmpty(), l.liste == TEtnoGjenstandListe::Sted);
        ASSERT_TRUE(l.oppslag);
    }
}

// The pattern a search text is bound as, and the look-up's select around the bind.
TEST(EtnoGjenstandGrupperSettings, SearchTextsBecomeBoundPatterns)
{
    // Each case traces trimming, lower-casing and the appended "%". For example, " Kniv " becomes
    // "kniv" and then "kniv%", and an empty text gives "%", which matches everything. The
    // apostrophe is kept as typed, because the text is bound, not spliced into the SQL. A typed
    // "%" stays a wildcard: "50%" gives "50%%".
    const struct {
        const char* typed;
        const char* pattern;
    } cases[] = {{" Kniv ", "kniv%"}, {"", "%"}, {"ØKS", "øks%"}, {"o'Kniv", "o'kniv%"}, {"50%", "50%%"}};
    for (const auto& c : cases)
        EXPECT_EQ(SoekeMoenster(QString::fromUtf8(c.typed)), QString::fromUtf8(c.pattern)) << c.typed;
    // Index 7 is Gjenstandstype in the order checked above.
    const TEtnoGjenstandOppslag& type = *Grupper()[7].oppslag;
    // The text is compared exactly, double space included. It matches on lower(GJType) against the
    // lower-cased pattern and leaves out rows whose skjule is '1'.
    EXPECT_EQ(OppslagSql(type), "select * from gjenstandstyper t where lower(GJType)  like :soeketekst and ((skjule is null) "
                                "or (skjule<>'1')) order by GJType");
}

// Every group and list is built and connected under the editor's pages, with the names the
// form gives them; the controllers come in the settings' order, each of its group's class.
TEST_F(EtnoGjenstandGrupperTest, BuildsEveryGroupUnderTheEditorsPages)
{
    LogOnAs(NaxTest::kCurator);
    // One controller for each of the 16 settings.
    ASSERT_EQ(kontrollere->Count(), 16);
    for (int index = 0; index < 16; ++index) {
        const TEtnoGjenstandGruppeInnstilling& g = Grupper()[size_t(index)];
        SCOPED_TRACE(g.name);
        EXPECT_EQ(kontrollere->Items(index)->GroupName(), QString::fromLatin1(g.name));
        // The dynamic type's name must end in the class named after the group, so each group needs
        // its own controller subclass.
        EXPECT_TRUE(QString::fromLatin1(typeid(*kontrollere->Items(index)).name())
                        .endsWith(QStringLiteral("TNaxEtnoHendelsesKontroller_") + QString::fromLatin1(g.name)));
        // The group's widgets are looked up only under the page its settings name.
        QWidget* side = g.side == TEtnoGjenstandSide::Katalogisering ? editor->katalogisering : editor->proveniens;
        auto* dataset = side->findChild<TOracleDataSet*>(QString::fromLatin1(g.dataset));
        ASSERT_TRUE(dataset);
        EXPECT_TRUE(dataset->Active());
        // Every group dataset follows the object row.
        EXPECT_EQ(dataset->Master(), editor->gjenstand);
        EXPECT_TRUE(side->findChild<QCheckBox*>(QString::fromLatin1(g.avsluttBox)));
        EXPECT_TRUE(side->findChild<QAction*>(QString::fromLatin1(g.nyAction)));
        // Only value groups have a row action.
        EXPECT_EQ(side->findChild<QAction*>(g.RadActionName()) != nullptr, g.ErVerdigruppe());
        const TEtnoGjenstandGruppeWidgets& widgets = Gruppe(g.name);
        // A group with relation lists has one list widget for each of the four list settings.
        EXPECT_EQ(int(widgets.lister.size()), g.relasjonslister ? 4 : 0);
        for (const TEtnoGjenstandListeWidgets& liste : widgets.lister) {
            EXPECT_EQ(liste.dataset->Master(), dataset);
            EXPECT_TRUE(liste.dataset->Active());
            // The action name is built as acNy<group>_<grid suffix>R; for example, Produksjon and
            // Sted give acNyProduksjon_StedR, which is checked by literal below.
            EXPECT_TRUE(side->findChild<QAction*>(QStringLiteral("acNy%1_%2R").arg(g.name, liste.innstilling->gridSuffix)));
        }
    }
    // These literal names pin down the naming for one list, so a change in the pattern the loop
    // builds is noticed too.
    EXPECT_TRUE(editor->proveniens->findChild<TOracleDataSet*>("dsetProduksjon_sted_auto"));
    EXPECT_TRUE(editor->proveniens->findChild<QTableView*>("grdProduksjon_Sted_Auto"));
    EXPECT_TRUE(editor->proveniens->findChild<QAction*>("acNyProduksjon_StedR"));
}

// The grids of the object's type and term head their English columns as the users know
// them.
TEST_F(EtnoGjenstandGrupperTest, TheTypeAndTermGridsHeadTheirColumns)
{
    LogOnAs(NaxTest::kCurator);
    const struct {
        const char* group;
        QStringList captions;
    } cases[] = {{"Gjenstandstype", {"Gjenstandstype", "Object type"}},
                 {"Gjenstandsterm", {"Gjenstandsterm", "Object name"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        const TEtnoGjenstandGruppeWidgets& widgets = Gruppe(c.group);
        QStringList shown;
        // Hidden columns are skipped; only the captions the user sees are compared.
        for (int column = 0; column < widgets.model->columnCount(); ++column)
            if (!widgets.grid->isColumnHidden(column))
                shown << widgets.model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(shown, c.captions);
    }
}

// No caption of a group's grid is cut, the guest's read-only grids included; the last column
// takes the room that is left.
TEST_F(EtnoGjenstandGrupperTest, EveryColumnIsAsWideAsItsCaption)
{
    // The guest's grids are read-only, which is why they are included.
    LogOnAs(NaxTest::kGuest);
    // An object that has a type row, so the grids hold data when their widths are measured.
    Show(Number("select min(gjenstandid) from gjenstand_gjenstandstype"));
    for (const TEtnoGjenstandGruppeWidgets& gruppe : wiring->GetPages()->Grupper()) {
        // Groups without a grid, such as memo groups, have no columns to check.
        if (!gruppe.grid)
            continue;
        const QHeaderView* header = gruppe.grid->horizontalHeader();
        QList<int> shown;
        // The walk follows visual order and keeps the logical index of each shown section, since
        // sizes are asked by logical index.
        for (int visual = 0; visual < header->count(); ++visual)
            if (!header->isSectionHidden(header->logicalIndex(visual)))
                shown << header->logicalIndex(visual);
        // The last shown column is left out: it stretches to fill the room that is left, so its
        // width does not follow its caption.
        for (const int column : shown.mid(0, shown.size() - 1)) {
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
                << qPrintable(gruppe.innstilling->name) << ": "
                << qPrintable(gruppe.model->headerData(column, Qt::Horizontal).toString());
        }
    }
}

// A free-text and a look-up group write their rows by row id through the package, in the
// group's current event, and leave the object row alone.
TEST_F(EtnoGjenstandGrupperTest, ValueRowsGoThroughThePackageByRowId)
{
    LogOnAs(NaxTest::kCurator);
    const qint64 id = ObjectWithout("religion_hid");
    Show(id);
    // Ny opens a new event of the group, and the controller then reports its HID.
    Gruppe("Religion").ny->trigger();
    const double hid = Kontroller("Religion")->GetCurrentHID();
    ASSERT_GT(hid, 0);
    const QString hidText = QString::number(qint64(hid));

    TOracleDataSet* religion = Gruppe("Religion").dataset;
    // The row action is only enabled once the group has an open event.
    ASSERT_TRUE(Gruppe("Religion").radAction->isEnabled());
    Gruppe("Religion").radAction->trigger();
    ASSERT_EQ(religion->State(), dsInsert);
    religion->FieldByName("religion")->SetAsString("Animisme");
    religion->Post();
    // Read after Post, when the server has assigned the row.
    const QString rowId = religion->RowId();
    ASSERT_FALSE(rowId.isEmpty());
    // The server row carries the value, the group's current HID and the object id; the package
    // filled in the last two.
    EXPECT_EQ(Server("select religion || '/' || hid || '/' || gjenstandid from gjenstand_religion where rowid = " + rowId)
                  .toString(),
              QStringLiteral("Animisme/%1/%2").arg(hidText).arg(id));
    religion->Edit();
    religion->FieldByName("religion")->SetAsString("Sjamanisme");
    religion->Post();
    EXPECT_EQ(Server("select religion from gjenstand_religion where rowid = " + rowId).toString(), "Sjamanisme");
    // A snapshot of two of the object's event pointers, compared after the delete, to show that
    // deleting a group row leaves the object row alone.
    const QString objektRad = Server("select religion_hid || '/' || maal_hid from gjenstand where gjenstandid = " +
                                     QString::number(id)).toString();
    religion->Delete();
    EXPECT_EQ(Number("select count(*) from gjenstand_religion where rowid = " + rowId), 0);
    EXPECT_EQ(Server("select religion_hid || '/' || maal_hid from gjenstand where gjenstandid = " + QString::number(id))
                  .toString(),
              objektRad);

    // A picked type: inserted in the current event, shown, deleted by its row id.
    const qint64 utenType = ObjectWithout("gjtype_hid");
    Show(utenType);
    Gruppe("Gjenstandstype").ny->trigger();
    const double typeHid = Kontroller("Gjenstandstype")->GetCurrentHID();
    // Takes the first type that is not hidden, so the search is sure to find it.
    const QString navn = Server("select min(gjtype) from gjenstandstyper where skjule is null").toString();
    const TPick pick = Pick(Gruppe("Gjenstandstype").radAction, navn, QDialog::Accepted);
    ASSERT_GT(pick.rows, 0);
    TOracleDataSet* typer = Gruppe("Gjenstandstype").dataset;
    // A pick posts its row at once, so the dataset is back in browse state.
    EXPECT_EQ(typer->State(), dsBrowse);
    // The row is found by both the event and the picked type.
    ASSERT_TRUE(typer->Locate("HID;GJTYPEID", QVariantList{qint64(typeHid), pick.key}));
    const QString typeRowId = typer->RowId();
    EXPECT_EQ(Server("select hid || '/' || gjtypeid from gjenstand_gjenstandstype where rowid = " + typeRowId).toString(),
              QStringLiteral("%1/%2").arg(qint64(typeHid)).arg(pick.key.toLongLong()));
    const TEtnoGjenstandGruppeWidgets& typeWidgets = Gruppe("Gjenstandstype");
    // The dataset's row is mapped to the model's row, which need not be the same index.
    const int typeRad = typeWidgets.model->RowOf(typer->CurrentRow());
    EXPECT_EQ(typeWidgets.model->data(typeWidgets.model->index(typeRad, typeWidgets.model->ColumnOf("GJTYPE"))).toString(), navn);
    // A picked row cannot be typed into; its values come from the look-up.
    EXPECT_FALSE(typeWidgets.model->flags(typeWidgets.model->index(typeRad, 0)) & Qt::ItemIsEditable);
    typer->Delete();
    EXPECT_EQ(Number("select count(*) from gjenstand_gjenstandstype where rowid = " + typeRowId), 0);
    // Rolls back the events and rows the test made.
    session->Rollback();
}

// A cancelled pick inserts nothing; look-ups bind the typed text: an apostrophe is found
// literally, and hidden entries are never offered.
TEST_F(EtnoGjenstandGrupperTest, LookupsBindTheTextAndACancelInsertsNothing)
{
    // Two test types whose names contain an apostrophe, one of them hidden. They are removed at
    // the end of the test.
    Superuser().Query("INSERT INTO nax_etno_gjenstand_o.gjenstandstyper (gjtypeid, gjtype, skjule) VALUES "
                      "(990001, 'O''Kniv test', NULL), (990002, 'O''Kniv skjult', '1')");
    LogOnAs(NaxTest::kCurator);
    const qint64 id = ObjectWithout("gjtype_hid");
    Show(id);
    Gruppe("Gjenstandstype").ny->trigger();
    TOracleDataSet* typer = Gruppe("Gjenstandstype").dataset;
    const QString rader = "select count(*) from gjenstand_gjenstandstype where gjenstandid = " + QString::number(id);
    // Counts taken before the cancelled pick, both in the dataset and on the server.
    const int foer = typer->RecordCount();
    const qint64 foerServer = Number(rader);
    // A null text closes the dialog with Rejected and no search.
    Pick(Gruppe("Gjenstandstype").radAction, QString(), QDialog::Rejected);
    EXPECT_EQ(typer->RecordCount(), foer);
    EXPECT_EQ(typer->State(), dsBrowse);
    EXPECT_EQ(Number(rader), foerServer);

    // " o'KNIV " becomes "o'kniv%". That pattern matches both test types, but the hidden one is
    // left out, so exactly one row is found, with key 990001.
    const TPick pick = Pick(Gruppe("Gjenstandstype").radAction, " o'KNIV ", QDialog::Accepted);
    EXPECT_EQ(pick.rows, 1);
    EXPECT_EQ(pick.key.toLongLong(), 990001);
    EXPECT_EQ(typer->RecordCount(), foer + 1);
    EXPECT_TRUE(typer->Locate("GJTYPEID", 990001));
    // A text that would end the string when spliced finds nothing and breaks nothing.
    EXPECT_EQ(Pick(Gruppe("Gjenstandstype").radAction, "' or '1'='1", QDialog::Rejected).rows, 0);
    // The session's link rows are rolled back before the test types are deleted.
    session->Rollback();
    Superuser().Query("DELETE FROM nax_etno_gjenstand_o.gjenstandstyper WHERE gjtypeid IN (990001, 990002)");
}

// A pick in a relation list links the group's event to the place or actor in the list's
// role, and the list shows the new row.
TEST_F(EtnoGjenstandGrupperTest, ARelationListPickShowsItsRow)
{
    LogOnAs(NaxTest::kCurator);
    const qint64 id = ObjectWithout("produksjon_hid");
    Show(id);
    Gruppe("Produksjon").ny->trigger();
    const qint64 hid = qint64(Kontroller("Produksjon")->GetCurrentHID());
    ASSERT_GT(hid, 0);
    // List 0 is the place list: its model has the STEDTEKST column.
    TEtnoGjenstandListeWidgets& steder = Gruppe("Produksjon").lister[0];
    ASSERT_TRUE(steder.radAction->isEnabled());
    // The lowest place text, so the search finds at least that place.
    const QString sted = Server("select min(stedtekst) from sted").toString();
    const TPick pick = Pick(steder.radAction, sted, QDialog::Accepted);
    // The new event had no place rows, so the pick leaves exactly one.
    ASSERT_EQ(steder.dataset->RecordCount(), 1);
    EXPECT_EQ(steder.model->rowCount(), 1);
    EXPECT_EQ(steder.model->data(steder.model->index(0, steder.model->ColumnOf("STEDTEKST"))).toString(), sted);
    // The link row has the picked place and role 9, the place role the settings give Produksjon.
    EXPECT_EQ(Server(QStringLiteral("select stedid || '/' || rolleid from hendelse_sted_rolle where hid = %1").arg(hid))
                  .toString(),
              QStringLiteral("%1/9").arg(pick.key.toLongLong()));

    // List 1 is the person list.
    TEtnoGjenstandListeWidgets& personer = Gruppe("Produksjon").lister[1];
    const QString person = Server("select min(navn) from person").toString();
    const TPick personPick = Pick(personer.radAction, person, QDialog::Accepted);
    // The new version already names its cataloguer; the picked person comes beside.
    ASSERT_TRUE(personer.dataset->Locate("AKTORID", personPick.key));
    EXPECT_EQ(personer.model->data(personer.model->index(personer.dataset->CurrentRow(), personer.model->ColumnOf("NAVN")))
                  .toString(),
              person);
    // Role 11 is Produksjon's actor role. hidaktorrolleid must be greater than zero, which checks
    // that the link got its own key.
    EXPECT_EQ(Number(QStringLiteral("select count(*) from hendelse_aktor_rolle where hid = %1 and aktorid = %2 and rolleid = 11 "
                                    "and hidaktorrolleid > 0")
                         .arg(hid)
                         .arg(personPick.key.toLongLong())),
              1);
    session->Rollback();
}

// The Insert key: with an enabled row action it runs it; without an open event it offers a
// new version first, naming the group by its caption (Yes: the version and an empty row, No:
// nothing, Cancel: silent); with "Ny" disabled it is an internal error.
TEST_F(EtnoGjenstandGrupperTest, InsertKeyRunsTheRowActionOrOffersANewVersion)
{
    LogOnAs(NaxTest::kCurator);
    const qint64 id = ObjectWithout("spraak_hid");
    Show(id);
    TEtnoGjenstandGruppeWidgets& spraak = Gruppe("Spraak");
    // The object has no Spraak event yet, so the row action is disabled and the key asks first.
    ASSERT_FALSE(spraak.radAction->isEnabled());
    const QString sporsmal = "Opprett ny hendelse av type: Språk for å kunne legge til rad?"; // the caption
    // The pointer reads 0 while the object has no Spraak event.
    const QString peker = "select coalesce(spraak_hid, 0) from gjenstand where gjenstandid = " + QString::number(id);
    {
        // Each block has its own recorder: the queued answer is given to the first message box,
        // and the texts shown are collected.
        NaxTest::MessageRecorder boxes;
        boxes.answers = {mrNo};
        // The key is sent to the group's grid.
        QTest::keyClick(spraak.grid, Qt::Key_Insert);
        EXPECT_EQ(boxes.texts, QStringList{sporsmal});
        EXPECT_EQ(Number(peker), 0);
        EXPECT_EQ(spraak.dataset->State(), dsBrowse);
    }
    {
        NaxTest::MessageRecorder boxes;
        boxes.answers = {mrCancel};
        QTest::keyClick(spraak.grid, Qt::Key_Insert);
        EXPECT_EQ(boxes.texts, QStringList{sporsmal}); // the abort shows nothing
        EXPECT_EQ(Number(peker), 0);
    }
    {
        NaxTest::MessageRecorder boxes;
        // Yes creates the event and starts an empty row in the same keypress.
        boxes.answers = {mrYes};
        QTest::keyClick(spraak.grid, Qt::Key_Insert);
        EXPECT_EQ(boxes.texts, QStringList{sporsmal});
        EXPECT_GT(Number(peker), 0);
        EXPECT_TRUE(Kontroller("Spraak")->HarAapenHendelse());
        EXPECT_EQ(spraak.dataset->State(), dsInsert);
        EXPECT_TRUE(spraak.dataset->FieldByName("spraak")->IsNull());
        // The empty row is cancelled; the event stays open for the next block.
        spraak.dataset->Cancel();
    }
    {
        // Now the row action is enabled, and the key runs it without a question.
        NaxTest::MessageRecorder boxes;
        QTest::keyClick(spraak.grid, Qt::Key_Insert);
        EXPECT_TRUE(boxes.texts.isEmpty());
        EXPECT_EQ(spraak.dataset->State(), dsInsert);
        spraak.dataset->Cancel();
    }
    {
        // With editing turned off, the Insert key gives exactly one message, an internal error
        // that names the keyboard handler.
        kontrollere->SetEditable(false);
        NaxTest::MessageRecorder boxes;
        QTest::keyClick(spraak.grid, Qt::Key_Insert);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains("HandleInsertViaKeyboard")) << boxes.texts[0].toStdString();
    }
    session->Rollback();
}

// The guest may write nothing: every action, box and row action is disabled, every dataset
// read-only, and the server refuses the package's writing routines.
TEST_F(EtnoGjenstandGrupperTest, AsGuestEveryWritingControlIsDisabled)
{
    LogOnAs(NaxTest::kGuest);
    // The guest lacks the editing right the editor reads at log-on.
    EXPECT_FALSE(editor->redigeringsrett);
    // An object that has a religion event, so the groups have rows that could be written.
    Show(Number("select min(gjenstandid) from gjenstand where religion_hid is not null"));
    for (const TEtnoGjenstandGruppeWidgets& gruppe : wiring->GetPages()->Grupper()) {
        SCOPED_TRACE(gruppe.innstilling->name);
        EXPECT_FALSE(gruppe.ny->isEnabled());
        EXPECT_FALSE(gruppe.avslutt->isEnabled());
        EXPECT_TRUE(gruppe.dataset->ReadOnly());
        // The row action, navigator and memo exist only for some groups, so each is checked only
        // where present.
        if (gruppe.radAction) {
            EXPECT_FALSE(gruppe.radAction->isEnabled());
        }
        if (gruppe.navigator) {
            EXPECT_FALSE(gruppe.navigator->Button(TOracleNavigator::nbDelete)->isEnabled());
        }
        if (gruppe.memo) {
            EXPECT_TRUE(gruppe.memo->isReadOnly());
        }
        for (const TEtnoGjenstandListeWidgets& liste : gruppe.lister) {
            EXPECT_FALSE(liste.radAction->isEnabled());
            EXPECT_TRUE(liste.dataset->ReadOnly());
        }
    }
    const qint64 hid = Number("select min(religion_hid) from gjenstand");
    // Calls the package routine directly, past the disabled controls, and expects the server to
    // refuse it with an error code.
    EXPECT_NE(ErrorCodeOf([&] { editor->auto_.RELIGION_INSERT(hid, 1, "Test"); }), 0);
}
