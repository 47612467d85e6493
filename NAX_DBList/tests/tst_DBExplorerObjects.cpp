/*
 * Tests the explorer's database objects against the suite database seeded with kCases: the
 * data-source tree, search forms, directory filters, reports, drops that move objects, and the
 * property dialogs. Each test walks from a tree built on a session, through the fixture's Root,
 * Selections and DataSources, down to an object found by caption with SubDirectory or Content, and
 * then acts on it. Every change is checked twice. It is checked on the in-memory objects, and
 * through Committed, which reads over another connection and so sees only what the session
 * committed. Drops are built either from drag objects made by Drag or from the object lists that
 * MoveByDrop wraps.
 */
#include "NAX_DBDirectoryFilters.h"
#include "NAX_DBExplorer.h"
#include "NAX_DBList.h"
#include "NAX_DBPropertyDialogs.h"
#include "NAX_DBReports.h"
#include "NAX_DBSearchSystem.h"
#include "NAX_DBSelection.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerViewer.h"
#include "NAX_PopupMenu.h"
#include "NAX_MetaData.h"
#include "NAX_MetaDataTable.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxDBDirectoryTest.h"
#include "NaxException.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <QLineEdit>

using namespace NaxTest;

namespace {

// Reports of the curator's, of the administrator's (everybody reads it) and of a table the
// metadata lacks; a category without tables.
const char* const kCases = R"(
SET search_path = nax_felles;
INSERT INTO rapporter__rapport (item_id, folder_id, item_name, skjema_navn, tabell_navn, usr, modus, gruppe_id) VALUES
  (901, 2, 'Min rapport  ', 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND', 'KURATOR', 0, NULL),
  (902, 4, 'Felles rapport', 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND', 'NAXADMIN', 3, 1),
  (903, 2, 'Gammel rapport', 'NAX_BORTE', 'BORTE', 'KURATOR', 0, NULL),
  (904, 2, 'Vitrinetekster', 'NAX_ETNO_GJENSTAND_O', 'GJENSTAND', 'KURATOR', 0, NULL);
INSERT INTO nax_metadata.ma_skjema__tabell_kategori (kategori_id, navn, super_kategori_id) VALUES (901, 'Tom kategori', 1);
)";

// SetUpTestSuite runs once for the whole suite. Rows that one test changes stay changed for the
// tests after it, unless a test writes them back. Examples are report 901, which is moved and then
// deleted, and directory 24, which is renamed.
class DBExplorerObjectsTest : public NaxTest::DBDirectoryTest {
public:
    // The service name gives this suite its own service file and sessions. kCases runs as
    // superuser after the base suite setup and before the curator logs on.
    static void SetUpTestSuite() { SetUpLists(QStringLiteral("nax_dbexplorer_test"), QString::fromUtf8(kCases)); }

protected:
    // Of a new tree on the session.
    TNaxDBSearchSystemDirectoryObject& DataSources(TOracleSession* on) { return DataSources(Root(on)); }
    // Takes the root's first subdirectory as the data-source directory. NAX_ASSERT guards the
    // cast, which yields null if subdirectory 0 is of another type.
    static TNaxDBSearchSystemDirectoryObject& DataSources(TNaxDBRootDirectoryObject& root)
    {
        auto* sources = dynamic_cast<TNaxDBSearchSystemDirectoryObject*>(root.GetSubDirectory(0));
        NAX_ASSERT(sources);
        return *sources;
    }
    // Returns the first content whose caption matches exactly, cast to T. It returns null both
    // when nothing matches and when the match is of another type.
    template <class T>
    static T* Content(TNaxDirectoryObject& directory, const QString& caption)
    {
        // Calls EnsureContents first, so a freshly built directory has its contents listed before
        // they are counted.
        directory.EnsureContents();
        for (int i = 0; i < directory.GetContentCount(); ++i)
            if (directory.GetContent(i)->GetCaption() == caption)
                return dynamic_cast<T*>(directory.GetContent(i));
        return nullptr;
    }
    // Drops the objects on the directory with the first operation it offers, which must be
    // "Flytt"; returns how many operations it offered.
    static int MoveByDrop(TNaxDBSelectionDirectoryObject& target, const QList<TNaxDirectoryContentObject*>& objects)
    {
        TNaxDirectoryContentObjectList dragged(false);
        for (TNaxDirectoryContentObject* object : objects)
            dragged.Add(object);
        TNaxDirectoryOperations offered;
        target.BuildDropOperations(offered, TNaxDropped(&dragged), 8);
        // When the first operation is missing or is a different one, the failure is recorded and
        // the count is still returned. A caller that compares the count with 1 therefore fails as
        // well.
        if (offered.Count() == 0 || offered.GetItem(0)->GetCaption() != QLatin1String("Flytt")) {
            ADD_FAILURE() << "no move offered";
            return offered.Count();
        }
        // Runs the first offered operation with a null sender. The same dragged list is wrapped
        // again in TNaxDropped for the execution.
        target.ExecuteDropOperation(nullptr, *offered.GetItem(0), TNaxDropped(&dragged));
        return offered.Count();
    }
    // Works like Content, but over subdirectories: EnsureSubDirectories first, then the first
    // exact caption match, or null if there is none.
    static TNaxDirectoryObject* SubDirectory(TNaxDirectoryObject& directory, const QString& caption)
    {
        directory.EnsureSubDirectories();
        for (int i = 0; i < directory.GetSubDirectoryCount(); ++i)
            if (directory.GetSubDirectory(i)->GetCaption() == caption)
                return directory.GetSubDirectory(i);
        return nullptr;
    }
    // Looks the table up by id in the metadata of the suite's active meta controller.
    static TNaxMetaData_Table* Table(int id) { return metaController->GetMetaData()->FindTableByID(id); }
    // One drag lives at a time: a new drag object frees the one before.
    static TNaxTableObjectsDragObject* Drag(int tableId, const QStringList& ids)
    {
        // The drag carries the metadata table and the ids as strings. An empty id list, as in
        // Drag(30, {}), makes a drag with no objects.
        auto* drag = new TNaxTableObjectsDragObject(nullptr, Table(tableId));
        drag->GetObjectIDs() = ids;
        return drag;
    }
};

TEST_F(DBExplorerObjectsTest, DataSourcesMirrorTheCategoriesThatHoldTables)
{
    TNaxDBSearchSystemDirectoryObject& sources = DataSources(session);
    EXPECT_EQ(sources.GetCaption(), QStringLiteral("Datakilder"));
    // The seeded 'Tom kategori' has no tables. It appears in neither of the caption lists checked
    // in this test.
    EXPECT_EQ(SubDirectoryCaptions(sources), (QStringList{"Etnografisk samling", "Felles registre", "Administrasjon"}));
    TNaxDirectoryObject* collection = SubDirectory(sources, QStringLiteral("Etnografisk samling"));
    ASSERT_TRUE(collection);
    EXPECT_EQ(SubDirectoryCaptions(*collection), (QStringList{"Gjenstander", "Hendelser", "Steder", "Termer og koder"}));
    TNaxDirectoryObject* objects = SubDirectory(*collection, QStringLiteral("Gjenstander"));
    ASSERT_TRUE(objects);
    auto* form = Content<TNaxDBSearchSystemDirectoryContentObject>(*objects, QStringLiteral("Gjenstand"));
    ASSERT_TRUE(form);
    // The form stands for metadata table 1, and it takes that table's image index.
    EXPECT_EQ(form->GetTableId(), 1);
    EXPECT_EQ(form->GetImageIndex(), Table(1)->GetImageIndex());
    // The form's first detail names the data-source root.
    EXPECT_EQ(form->GetDetails().first(), QStringLiteral("Datakilder"));
    // Delete returns false both for a form and for the data-source root, rather than throwing.
    EXPECT_FALSE(form->Delete());
    EXPECT_FALSE(sources.Delete());
}

TEST_F(DBExplorerObjectsTest, ASearchFormTakesObjectsOfItsTableToShowThem)
{
    TNaxDirectoryObject* persons = SubDirectory(*SubDirectory(DataSources(session), "Felles registre"), "Aktører");
    ASSERT_TRUE(persons);
    auto* form = Content<TNaxDBSearchSystemDirectoryContentObject>(*persons, QStringLiteral("Person"));
    ASSERT_TRUE(form);
    // A person-table drag that has no ids is refused.
    EXPECT_FALSE(form->CanDrop(Drag(30, {}), 8));
    // Objects of another table: only operations that take them into the table would do, and
    // the demo has none for persons.
    EXPECT_FALSE(form->CanDrop(Drag(1, {"5"}), 8));
    TNaxDirectoryOperations none;
    // The QObject* cast selects the TNaxDropped form that takes a drag object rather than an
    // object list. This new drag frees the one that was made for CanDrop just above.
    form->BuildDropOperations(none, TNaxDropped(static_cast<QObject*>(Drag(1, {"5"}))), 8);
    EXPECT_EQ(none.Count(), 0);
    TNaxTableObjectsDragObject* samePersons = Drag(30, {"1", "2"});
    // Ids '1' and '2' of table 30 are objects of the form's own table, so the drop is accepted.
    EXPECT_TRUE(form->CanDrop(samePersons, 8));
    TNaxDirectoryOperations offered;
    form->BuildDropOperations(offered, TNaxDropped(static_cast<QObject*>(samePersons)), 8);
    // Exactly one operation is offered: browsing the objects in the form. It is not marked as the
    // default.
    ASSERT_EQ(offered.Count(), 1);
    EXPECT_EQ(offered.GetItem(0)->GetName(), NaxExplorerMenuBrowseTableObjects);
    EXPECT_EQ(offered.GetItem(0)->GetCaption(), QStringLiteral("Vis objekter i søkeskjema"));
    EXPECT_FALSE(offered.GetItem(0)->GetDefault());
}

// The filters' decisions over objects made in memory: a shortcut is judged by its own row.
TEST_F(DBExplorerObjectsTest, TheFiltersShowKnownObjectsOfTheirKind)
{
    // One root supplies both directory 2 and the search form, so every object judged here comes
    // from the same tree.
    TNaxDBRootDirectoryObject& root = Root(session);
    TNaxDBSelectionDirectoryObject* own = Selections(root).FindDirectoryById(2);
    ASSERT_TRUE(own);
    // Each made list has list id 9000 and the given table, query and shortcut type, and is
    // parented to directory 2. A non-empty query makes the search-list case, and a shortcut type
    // makes a shortcut.
    const auto make = [own](int tableId, const QString& query, const QString& shortcutType) {
        TNaxDBListRow row;
        row.listId = 9000;
        row.tableId = tableId;
        row.query = query;
        row.shortcutType = shortcutType;
        auto* list = new TNaxDBSelectionObject();
        list->SetParent(own);
        list->SetRow(row);
        return list;
    };
    const QString search = QStringLiteral("<Query></Query>");
    TNaxDirectoryObject* objects = SubDirectory(*SubDirectory(DataSources(root), "Etnografisk samling"), "Gjenstander");
    TNaxDirectoryContentObject* form = Content<TNaxDirectoryContentObject>(*objects, QStringLiteral("Gjenstand"));

    TNaxDirectoryFilterDisplayAllObjects all;
    TNaxDirectoryFilterDisplayKnownObjects known;
    TNaxDirectoryFilterDisplayKnownLists knownLists;
    TNaxDirectoryFilterDisplayAllSearchObjects searchForms;
    TNaxDirectoryFilterSaveInListOfTableType pickLists;
    // pickLists and searchLists both filter on table 1. SetListType(2) turns the second into the
    // search-list filter, as its caption shows. anyTable has no table id set, and in the cases
    // below it accepts only lists of table 0 and the directory shortcut.
    pickLists.SetTableId(1);
    TNaxDirectoryFilterSaveInListOfTableType searchLists;
    searchLists.SetTableId(1);
    searchLists.SetListType(2);
    TNaxDirectoryFilterSaveInListOfTableType anyTable;
    EXPECT_EQ(pickLists.Caption, QStringLiteral("Plukkliste"));
    EXPECT_EQ(searchLists.Caption, QStringLiteral("Søkeliste"));
    const QList<const TNaxDBDirectoryFilter*> filters{&all, &known, &knownLists, &searchForms, &pickLists, &searchLists, &anyTable};
    const struct {
        const char* what;
        TNaxDirectoryContentObject* object;
        const char* shown; // one letter per filter above
    } cases[] = {
        {"pick list of Gjenstand", make(1, {}, {}), "YYYNYNN"},
        {"list of several tables", make(0, {}, {}), "YNNNNNY"},
        {"list of an unknown table", make(999, {}, {}), "YNNNNNN"},
        {"search list of Gjenstand", make(1, search, {}), "YYYNNYN"},
        {"directory shortcut", make(0, {}, "KATALOG"), "YYYYYYY"},
        {"list shortcut whose row says Gjenstand", make(1, {}, "LISTE"), "YYYNYNN"},
        {"list shortcut whose row has no table", make(0, {}, "LISTE"), "YNNNNNY"},
        {"search-form shortcut of Person", make(30, {}, "SOKJESKJEMA"), "YYNYNNN"},
        {"search-form shortcut of an unknown table", make(999, {}, "SOKJESKJEMA"), "YNNNNNN"},
        {"shortcut of an unknown type", make(1, {}, "ANNET"), "YNNNNNN"},
        {"search form of Gjenstand", form, "YYNYNNN"},
        {"directory", own, "YNNNNNN"},
    };
    // For example, 'search list of Gjenstand' reads YYYNNYN. The all, known and known-lists
    // filters accept it, and the search-form filter does not. Among the table-1 filters, only the
    // search-list filter accepts it. Any case with table 999 or type 'ANNET' passes only the
    // show-all filter.
    for (const auto& c : cases) {
        QString shown;
        for (const TNaxDBDirectoryFilter* filter : filters) {
            // accept starts as true for every filter, so each letter records that filter's
            // decision alone. OnFilter is called with a null sender.
            bool accept = true;
            filter->OnFilter(nullptr, c.object, accept);
            shown += accept ? 'Y' : 'N';
        }
        EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.what;
    }
}

// --- Reports ---

TEST_F(DBExplorerObjectsTest, ReportsAreListedWithTheirTableAndNeedARunner)
{
    TNaxDBSelectionDirectoryObject* own = Selections(session).FindDirectoryById(2);
    // Row 901 is stored as 'Min rapport  ' with trailing blanks. The lookup by 'Min rapport'
    // expects the caption to be trimmed.
    auto* mine = Content<TNaxDBReportObject>(*own, QStringLiteral("Min rapport"));
    auto* old = Content<TNaxDBReportObject>(*own, QStringLiteral("Gammel rapport"));
    ASSERT_TRUE(mine && old);
    EXPECT_EQ(mine->GetTableId(), 1);
    // Every report shows TNaxDBReportObject::kImageIndex. 'Gammel rapport' names table BORTE,
    // which the metadata lacks, so its table id is -1.
    EXPECT_EQ(mine->GetImageIndex(), TNaxDBReportObject::kImageIndex);
    EXPECT_EQ(old->GetTableId(), -1);
    // The report id and the table of a loaded report are fixed: both setters throw.
    EXPECT_THAT([&] { mine->SetReportId(5); }, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Kan ikke endre rapport-id")));
    EXPECT_THAT([&] { mine->SetTableId(5); }, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Kan ikke endre tabelltype")));

    // A report takes only objects of its own table, and a report without a known table takes none.
    EXPECT_FALSE(mine->CanDrop(Drag(30, {"1"}), 8));
    EXPECT_FALSE(old->CanDrop(Drag(1, {"5"}), 8));
    QObject* objects = Drag(1, {"5", "7"});
    EXPECT_TRUE(mine->CanDrop(objects, 8));
    TNaxDirectoryOperations offered;
    mine->BuildDropOperations(offered, TNaxDropped(objects), 8);
    // Two drop operations are offered for table-1 objects. Like Open, each of them is expected to
    // throw the same not-available message.
    ASSERT_EQ(offered.Count(), 2);
    TNaxDirectoryOperation open(NaxDirectoryOperationOpen, QStringLiteral("Åpne"));
    for (const auto& run : std::initializer_list<std::function<void()>>{
             [&] { mine->ExecuteOperation(nullptr, open); },
             [&] { mine->ExecuteDropOperation(nullptr, *offered.GetItem(0), TNaxDropped(objects)); },
             [&] { mine->ExecuteDropOperation(nullptr, *offered.GetItem(1), TNaxDropped(objects)); }})
        EXPECT_THAT(run, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Rapporter er ikke tilgjengelig i denne versjonen")));
}

TEST_F(DBExplorerObjectsTest, OnlyWhoMayChangeAReportMovesOrDeletesItAndARefusalLeavesNothing)
{
    TNaxDBSelectionRootDirectoryObject& selections = Selections(session);
    TNaxDBSelectionDirectoryObject* shared = selections.FindDirectoryById(4);
    TNaxDBSelectionDirectoryObject* own = selections.FindDirectoryById(2);
    TNaxDBSelectionDirectoryObject* exhibition = selections.FindDirectoryById(24);
    ASSERT_TRUE(shared && own && exhibition);
    // Another owner's report: the curator reads it, but neither moves nor deletes it.
    auto* theirs = Content<TNaxDBReportObject>(*shared, QStringLiteral("Felles rapport"));
    ASSERT_TRUE(theirs);
    // Report 902 belongs to NAXADMIN, with modus 3 and group 1. For the curator, both the move and
    // the delete throw.
    EXPECT_THAT([&] { theirs->SetDirectoryId(2); }, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Kan ikke flytte rapport")));
    EXPECT_THAT([&] { theirs->Delete(); }, ::testing::ThrowsMessage<Exception>(::testing::HasSubstr("Kan ikke slette rapport")));
    // The refusals leave no open transaction, and the committed folder stays 4.
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Committed("SELECT folder_id FROM nax_felles.rapporter__rapport WHERE item_id = 902"), "4");

    // The curator's own: moved by a drop on another directory, then deleted.
    auto* mine = Content<TNaxDBReportObject>(*own, QStringLiteral("Min rapport"));
    ASSERT_TRUE(mine);
    // Exactly one operation, the move, is offered for a report. Afterwards it hangs under
    // directory 24, both in memory and in the committed row.
    EXPECT_EQ(MoveByDrop(*exhibition, {mine}), 1);
    EXPECT_EQ(mine->GetParent(), exhibition);
    EXPECT_EQ(Committed("SELECT folder_id FROM nax_felles.rapporter__rapport WHERE item_id = 901"), "24");
    // The owner's Delete returns true. Row 901 is gone for the rest of the suite.
    EXPECT_TRUE(mine->Delete());
    EXPECT_EQ(Committed("SELECT count(*) FROM nax_felles.rapporter__rapport WHERE item_id = 901"), "0");

    // The guest reads the shared report and changes nothing.
    TOracleSession* guest = LogOnAs(QStringLiteral("nax_dbexplorer_test"), kGuest);
    TNaxDBSelectionDirectoryObject* guestShared = Selections(guest).FindDirectoryById(4);
    auto* read = Content<TNaxDBReportObject>(*guestShared, QStringLiteral("Felles rapport"));
    ASSERT_TRUE(read);
    EXPECT_THROW(read->Delete(), Exception);
    EXPECT_THROW(read->SetDirectoryId(3), Exception);
    EXPECT_FALSE(guest->InTransaction());
    EXPECT_EQ(Committed("SELECT folder_id FROM nax_felles.rapporter__rapport WHERE item_id = 902"), "4");
}

// The exhibition directory holds two lists and the report "Utstillingsliste"; the moves land
// in it before anything loaded its contents.
TEST_F(DBExplorerObjectsTest, WhatMovesInStandsWhereTheNextStartLoadsIt)
{
    TNaxDBSelectionRootDirectoryObject& selections = Selections(session);
    TNaxDBSelectionDirectoryObject* own = selections.FindDirectoryById(2);
    TNaxDBSelectionDirectoryObject* exhibition = selections.FindDirectoryById(24);
    ASSERT_TRUE(own && exhibition);
    QList<TNaxDirectoryContentObject*> dragged;
    // One list ('Gammel eksport') and two reports seeded by kCases are taken from directory 2.
    for (const char* caption : {"Gammel eksport", "Gammel rapport", "Vitrinetekster"}) {
        TNaxDirectoryContentObject* object = Content<TNaxDirectoryContentObject>(*own, QString::fromUtf8(caption));
        ASSERT_TRUE(object) << caption;
        dragged << object;
    }
    // A single drop moves all three objects.
    ASSERT_EQ(MoveByDrop(*exhibition, dragged), 1);

    // The lists newest first, then the reports by name, last letters first.
    const QStringList moved = Contents(*exhibition);
    EXPECT_EQ(moved, (QStringList{"Gammel eksport", "Til utstillingskatalogen", "Masker og trommer", "Vitrinetekster",
                                  "Utstillingsliste", "Gammel rapport"}));
    // A fresh tree reads directory 24 from the database and must list the same six objects in the
    // same order. This shows that the moved objects were placed where a load puts them, not
    // appended at the end.
    EXPECT_EQ(Contents(*Selections(session).FindDirectoryById(24)), moved);
}

// A directory dropped into one whose subdirectories have not loaded yet is there once, as the
// next start shows it.
TEST_F(DBExplorerObjectsTest, ADirectoryMovedIntoAnUnloadedOneIsThereOnce)
{
    TNaxDBSelectionRootDirectoryObject& selections = Selections(session);
    TNaxDBSelectionDirectoryObject* own = selections.FindDirectoryById(2);
    ASSERT_TRUE(own);
    // CreateDirectory makes a subdirectory of 2 and returns its id. The same tree then finds it by
    // that id, under the caption 'Ny katalog'.
    const int made = own->CreateDirectory();
    TNaxDBSelectionDirectoryObject* moving = selections.FindDirectoryById(made);
    TNaxDBSelectionDirectoryObject* exhibition = selections.FindDirectoryById(24);
    ASSERT_TRUE(moving && exhibition);
    // Only at least one operation is required here. MoveByDrop itself checks that the first one is
    // the move.
    ASSERT_GE(MoveByDrop(*exhibition, {moving}), 1);

    // A count of 1, not 2, shows that the move and the first load of directory 24's subdirectories
    // did not both add the directory.
    EXPECT_EQ(exhibition->GetSubDirectoryCount(), 1);
    EXPECT_EQ(SubDirectoryCaptions(*exhibition), QStringList{"Ny katalog"});
    EXPECT_EQ(moving->GetParent(), exhibition);
    // A fresh tree built from the session agrees.
    EXPECT_EQ(SubDirectoryCaptions(*Selections(session).FindDirectoryById(24)), QStringList{"Ny katalog"});
}

// --- Property dialogs ---

TEST_F(DBExplorerObjectsTest, ANonOwnerRenamesAWritableListButChangesNothingElse)
{
    // "Åpne revisjoner" in Magasinrevisjonen, which the curator's group may change; the
    // administrator looks at it as a non-owner.
    TOracleSession* admin = LogOnAs(QStringLiteral("nax_dbexplorer_test"), kAdministrator);
    // Directory 6 in the administrator's tree holds list 2.
    TNaxDBSelectionDirectoryObject* directory = Selections(admin).FindDirectoryById(6);
    ASSERT_TRUE(directory);
    auto* list = Content<TNaxDBSelectionObject>(*directory, QStringLiteral("Åpne revisjoner"));
    ASSERT_TRUE(list);
    TNaxDBPropertiesDialog dialog(*list);
    EXPECT_TRUE(dialog.NameEdit().isEnabled());
    EXPECT_FALSE(dialog.OwnerBox().isEnabled());
    EXPECT_FALSE(dialog.GroupBox().isEnabled());
    EXPECT_FALSE(dialog.ModeBox().isEnabled());
    // InfoEdit names the list's table, and the mode box shows the list's modus 2 as 'Gruppen kan
    // endre'.
    EXPECT_EQ(dialog.InfoEdit()->text(), QStringLiteral("Gjenstand"));
    EXPECT_EQ(dialog.ListTypeBox()->currentText(), QStringLiteral("Brukerdefinert liste"));
    EXPECT_EQ(dialog.ModeBox().currentText(), QStringLiteral("Gruppen kan endre"));
    dialog.NameEdit().setText(QStringLiteral("Åpne revisjoner 2026"));
    // Apply commits at once. The committed row keeps owner KURATOR and mode 2; only the name
    // changed.
    dialog.Apply();
    EXPECT_EQ(list->GetCaption(), QStringLiteral("Åpne revisjoner 2026"));
    EXPECT_EQ(Committed("SELECT namn || ':' || usr || ':' || modus FROM nax_felles.lister__liste WHERE liste_id = 2"),
              QStringLiteral("Åpne revisjoner 2026:KURATOR:2"));

    // A list of several tables, a shortcut to a search form the metadata lacks.
    TNaxDBSelectionDirectoryObject* exhibition = Selections(session).FindDirectoryById(24);
    ASSERT_TRUE(exhibition);
    // 'Til utstillingskatalogen' holds objects of several tables, which is shown as 'Flere
    // objekttyper'.
    TNaxDBPropertiesDialog several(*Content<TNaxDBSelectionObject>(*exhibition, QStringLiteral("Til utstillingskatalogen")));
    EXPECT_EQ(several.InfoEdit()->text(), QStringLiteral("Flere objekttyper"));
    // A shortcut to table 999 gets an info text for an unknown table, and it has no list type box,
    // so ListTypeBox returns null.
    TNaxDBSelectionObject* lost = exhibition->CreateSearchFormShortcut(999, QStringLiteral("Borte"));
    TNaxDBPropertiesDialog shortcut(*lost);
    EXPECT_EQ(shortcut.InfoEdit()->text(), QStringLiteral("Søkeskjema for Ukjent tabelltype"));
    EXPECT_EQ(shortcut.ListTypeBox(), nullptr);
}

// Each kind of "Egenskaper" is as tall as its rows: no empty band above its buttons.
TEST_F(DBExplorerObjectsTest, ThePropertyDialogsAreAsTallAsTheirRows)
{
    TNaxDBSelectionDirectoryObject* exhibition = Selections(session).FindDirectoryById(24);
    ASSERT_TRUE(exhibition);
    // A TNaxDBList loaded on its own is the third kind of dialog source, next to the two explorer
    // objects.
    TNaxDBList list(session, metaController);
    list.Load(2);
    TNaxDBPropertiesDialog listDialog(*Content<TNaxDBSelectionObject>(*exhibition, QStringLiteral("Til utstillingskatalogen")));
    TNaxDBPropertiesDialog directoryDialog(*exhibition);
    TNaxDBPropertiesDialog dialogsList(list);
    // show() lays the dialog out, so the geometries are settled before they are measured.
    for (TNaxDBPropertiesDialog* dialog : {&listDialog, &directoryDialog, &dialogsList}) {
        dialog->show();
        int lowest = 0;
        QPushButton* ok = nullptr;
        // Among the direct children, the first QPushButton found is taken as Ok. Every child that
        // is not a button raises lowest to its bottom edge.
        for (QWidget* child : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (auto* button = qobject_cast<QPushButton*>(child))
                ok = ok ? ok : button;
            else
                lowest = std::max(lowest, child->geometry().bottom());
        }
        ASSERT_TRUE(ok);
        // The gap between the lowest row and Ok may be at most 20 pixels. For example, rows ending
        // at 180 with Ok at 215 would fail by 15.
        EXPECT_LE(ok->geometry().top() - lowest, 20) << dialog->NameEdit().text().toStdString();
    }
}

TEST_F(DBExplorerObjectsTest, ARefusedDirectoryValueRollsBackTheWholeChange)
{
    TNaxDBSelectionDirectoryObject* exhibition = Selections(session).FindDirectoryById(24);
    ASSERT_TRUE(exhibition);
    TNaxDBPropertiesDialog dialog(*exhibition);
    EXPECT_TRUE(dialog.OwnerBox().isEnabled());
    // Directory 24 has no katalogtype, as the '-' below shows, so the type box starts without
    // text.
    EXPECT_EQ(dialog.TypeBox()->currentText(), QString());
    dialog.NameEdit().setText(QStringLiteral("Utstillingen 2027"));
    dialog.ModeBox().setCurrentIndex(dialog.ModeBox().findText(QStringLiteral("Alle kan lese")));
    // A directory type the server does not know is refused after the name and the mode went.
    dialog.TypeBox()->addItem(QStringLiteral("UKJENT"), QStringLiteral("UKJENT"));
    // Selects the item that was just appended.
    dialog.TypeBox()->setCurrentIndex(dialog.TypeBox()->count() - 1);
    EXPECT_THROW(dialog.Apply(), Exception);
    // The failed Apply leaves no open transaction. Neither the committed row nor the object keeps
    // the new name, and the mode stays 1.
    EXPECT_FALSE(session->InTransaction());
    EXPECT_EQ(Committed("SELECT namn || ':' || modus || ':' || coalesce(katalogtype, '-') FROM nax_felles.lister__katalog "
                        "WHERE katalog_id = 24"),
              QStringLiteral("Utstillingen 2026:1:-"));
    EXPECT_EQ(exhibition->GetCaption(), QStringLiteral("Utstillingen 2026"));
    EXPECT_EQ(exhibition->GetRow().mode, 1);

    // Without the refused value the rest is written at once; an empty choice keeps the value.
    dialog.TypeBox()->setCurrentIndex(-1);
    dialog.Apply();
    EXPECT_EQ(Committed("SELECT namn || ':' || modus || ':' || coalesce(katalogtype, '-') FROM nax_felles.lister__katalog "
                        "WHERE katalog_id = 24"),
              QStringLiteral("Utstillingen 2027:3:-"));
}

// "Egenskaper" chosen in the popup menu of a right click on a list in the explorer: the
// dialog takes the click on its Ok as any dialog does.
TEST_F(DBExplorerObjectsTest, ThePropertiesOfARightClickedListTakeAClickOnOk)
{
    // The scope guard unregisters the dialog however the test ends, so later tests do not inherit
    // it.
    NaxRegisterSelectionPropertiesDialog(NaxShowSelectionProperties);
    const auto unregister = qScopeGuard([] { NaxRegisterSelectionPropertiesDialog({}); });
    // The root is built by hand on the suite session rather than through the fixture's Root, and
    // the directory controller takes it.
    auto* root = new TNaxDBRootDirectoryObject();
    root->SetMetaController(metaController);
    root->SetSession(session);
    root->EnsureSubDirectories();
    TNaxDirectoryController controller;
    controller.SetRootDirectory(root);
    TNaxDirectoryContentListViewer viewer;
    viewer.resize(400, 300);
    viewer.show();
    viewer.SetDirectoryController(&controller);
    // A host that leaves the commands to the objects.
    viewer.SetOnObjectOperation([](QObject*, TNaxDirectoryContentObject*, TNaxDirectoryOperation&, bool&) {});
    TNaxDBSelectionDirectoryObject* exhibition = Selections(*root).FindDirectoryById(24);
    ASSERT_TRUE(exhibition);
    viewer.SetDirectory(exhibition);
    auto* list = Content<TNaxDBSelectionObject>(*exhibition, QStringLiteral("Masker og trommer"));
    ASSERT_TRUE(list);

    // clickOk is run by a zero-delay timer, so it fires inside the modal dialog's own event loop,
    // which would otherwise block the test.
    bool closedByTheClick = false;
    const auto clickOk = [&] {
        auto* dialog = qobject_cast<TNaxDBPropertiesDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->NameEdit().setText(QStringLiteral("Masker og trommer 2"));
        QPushButton* ok = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            ok = button->text() == QLatin1String("Ok") ? button : ok;
        ASSERT_TRUE(ok);
        // Through the window, as the display hands a click over.
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, ok->mapTo(dialog, ok->rect().center()));
        // If the click did not close the dialog, reject ends its loop. The test then fails on the
        // expectation instead of hanging.
        closedByTheClick = !dialog->isVisible();
        if (!closedByTheClick)
            dialog->reject();
    };
    // The hook sees each popup before it is shown. For 'Egenskaper' it queues clickOk and triggers
    // the item, which opens the dialog modally. The previous hook is kept so it can be restored.
    const TNaxPopupMenuHook previous = SetNaxPopupMenuHook([&](QMenu& menu, const QPoint&) {
        for (QAction* item : menu.actions()) {
            if (item->text() == QLatin1String("Egenskaper")) {
                QTimer::singleShot(0, &viewer, clickOk);
                item->trigger();
            }
        }
    });
    // A right click: the press waits to see whether a drag begins, and the release ends the wait.
    QAbstractItemView& view = viewer.GetItemView();
    // Uses the centre of the list's row in column 0.
    const QPoint at = view.visualRect(viewer.GetModel().index(viewer.GetModel().RowOf(list), 0)).center();
    // The release is queued before the press, since mousePress does not return until the drag wait
    // ends. The zero-delay timer fires inside that wait.
    QTimer::singleShot(0, &view, [&] { QTest::mouseRelease(view.viewport(), Qt::RightButton, {}, at); });
    QTest::mousePress(view.viewport(), Qt::RightButton, {}, at);
    SetNaxPopupMenuHook(previous);

    EXPECT_TRUE(closedByTheClick);
    // The new name reaches the server only if the Ok click applied the dialog.
    EXPECT_EQ(Committed("SELECT namn FROM nax_felles.lister__liste WHERE liste_id = " + QString::number(list->GetRow().listId)),
              QStringLiteral("Masker og trommer 2"));
    // Under its name again for the suite's other tests.
    Connection(database().asSuperuser())
        .execute("UPDATE nax_felles.lister__liste SET namn = 'Masker og trommer' WHERE namn = 'Masker og trommer 2'");
}

} // namespace
