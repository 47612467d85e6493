#include "NAX_DBExplorer.h"
#include "NAX_DBSelection.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_MetaData.h"
#include "NAX_TableObjectsDrag.h"
#include "NaxDBDirectoryTest.h"
#include "NaxException.h"

#include <functional>

using namespace NaxTest;

namespace {

// The curator has neither navigator nor recently used directory; the standard navigator
// holds a search-form shortcut twice; two directories point at each other.
const char* const kCases = R"(
SET search_path = nax_felles;
DELETE FROM lister__katalog WHERE katalog_id IN (12, 22);
INSERT INTO lister__liste (liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id, snarvegtype)
  VALUES (27, 5, 'Personer', 'NAXADMIN', 1, 3, 30, 'SOKJESKJEMA');
INSERT INTO lister__katalog (katalog_id, forelder_id, namn, usr, modus) VALUES
  (901, 901, 'Sløyfe A', 'KURATOR', 0), (902, 901, 'Sløyfe B', 'KURATOR', 0), (903, 2, 'Tom', 'KURATOR', 0);
UPDATE lister__katalog SET forelder_id = 902 WHERE katalog_id = 901;
)";

class DBSelectionTest : public NaxTest::DBDirectoryTest {
public:
    static void SetUpTestSuite() { SetUpLists(QStringLiteral("nax_dbselection_test"), QString::fromUtf8(kCases)); }

protected:
    // The directories and the contents, by name.
    static QStringList Captions(TNaxDirectoryObject& directory)
    {
        QStringList captions = SubDirectoryCaptions(directory) + Contents(directory);
        captions.sort();
        return captions;
    }
};

TEST_F(DBSelectionTest, TheCuratorMakesDirectoriesListsAndShortcutsThatAreCommitted)
{
    TNaxDBSelectionRootDirectoryObject& selections = Selections(session);
    EXPECT_EQ(selections.GetCaption(), QStringLiteral("Utvalg"));
    EXPECT_EQ(Captions(selections), (QStringList{"Felles", "Sigrid Bakken"}));
    TNaxDBSelectionDirectoryObject* own = selections.FindDirectoryById(2);
    ASSERT_TRUE(own);
    ASSERT_TRUE(own->GetWritable());

    TNaxDBSelectionDirectoryObject* made = selections.FindDirectoryById(own->CreateDirectory());
    ASSERT_TRUE(made);
    made->Rename(QStringLiteral("Konservering"));
    TNaxDBSelectionObject* list = made->CreateList(1, nullptr);
    list->Rename(QStringLiteral("Til konservator"));
    made->CreateListShortcut(1);
    made->CreateDirectoryShortcut(6);
    made->CreateSearchFormShortcut(30);
    EXPECT_EQ(Committed(QStringLiteral("SELECT string_agg(coalesce(snarvegtype, '-') || ':' || namn, ', ' ORDER BY liste_id) "
                                       "FROM nax_felles.lister__liste WHERE katalog_id = %1")
                            .arg(made->GetDirectoryId())),
              QStringLiteral("-:Til konservator, LISTE:Masker og trommer, KATALOG:Magasinrevisjonen, SOKJESKJEMA:Person"));
    EXPECT_EQ(list->GetDetails().first(), QStringLiteral("Gjenstand"));

    // A list made in an empty directory stays through the views' loading.
    TNaxDBSelectionDirectoryObject* empty = selections.FindDirectoryById(903);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetContentCount(), 0);
    TNaxDBSelectionObject* kept = empty->CreateList(0, nullptr);
    empty->EnsureContents();
    ASSERT_EQ(empty->GetContentCount(), 1);
    EXPECT_EQ(empty->GetContent(0), kept);
    EXPECT_EQ(kept->GetDetails().first(), QStringLiteral("Ukjent tabelltype"));

    // A creation that fails half-way leaves nothing, in the tree or on the server.
    const QStringList bad{QStringLiteral("1"), QStringLiteral("x")};
    EXPECT_THROW(empty->CreateList(1, &bad), Exception);
    EXPECT_EQ(empty->GetContentCount(), 1);
    EXPECT_EQ(Committed(QStringLiteral("SELECT count(*) FROM nax_felles.lister__liste WHERE katalog_id = 903")),
              QStringLiteral("1"));

    // A path caught in a cycle does not end at the top: not found.
    EXPECT_EQ(selections.FindDirectoryById(901), nullptr);
    EXPECT_EQ(selections.FindListById(3)->GetCaption(), QStringLiteral("Til konservering"));
}

TEST_F(DBSelectionTest, DropsFollowTheRights)
{
    TNaxDBSelectionRootDirectoryObject& selections = Selections(session);
    TNaxDBSelectionDirectoryObject* own = selections.FindDirectoryById(2);
    TNaxDBSelectionDirectoryObject* exhibition = selections.FindDirectoryById(24);
    TNaxDBSelectionDirectoryObject* shared = selections.FindDirectoryById(4);
    ASSERT_TRUE(own && exhibition && shared);
    const auto metaData = metaController->GetMetaData();

    // One drag lives at a time: a new drag object frees the one before.
    const auto objects = [&] {
        auto* drag = new TNaxTableObjectsDragObject(nullptr, metaData->FindTableByID(30));
        drag->GetObjectIDs() << QStringLiteral("3");
        return drag;
    };
    const auto dragging = [](TNaxDirectoryObject* directory) {
        auto* drag = new TNaxDirectoryObjectDragObject(nullptr);
        drag->Objects.Add(directory->GetInterface());
        return drag;
    };

    exhibition->EnsureContents();
    auto* objectList = dynamic_cast<TNaxDBSelectionObject*>(selections.FindListById(1));
    auto* multiList = dynamic_cast<TNaxDBSelectionObject*>(selections.FindListById(21));
    ASSERT_TRUE(objectList && multiList);
    const struct {
        const char* what;
        TNaxDirectoryContentObject* target;
        std::function<QObject*()> source;
        bool accepted;
    } cases[] = {
        {"objects on an own directory", own, objects, true},
        {"objects on a directory everybody only reads", shared, objects, false},
        {"a directory into its own subtree", exhibition, [&] { return dragging(own); }, false},
        {"a directory where it is", own, [&] { return dragging(exhibition); }, false},
        {"a directory into another", shared, [&] { return dragging(exhibition); }, false},
        {"persons on a list of objects", objectList, objects, false},
        {"persons on a list of several tables", multiList, objects, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.target->CanDrop(c.source(), 0), c.accepted) << c.what;

    QObject* persons = objects();
    TNaxDirectoryOperations offered;
    own->BuildDropOperations(offered, TNaxDropped(persons), 0);
    ASSERT_EQ(offered.Count(), 1);
    own->ExecuteDropOperation(nullptr, *offered.GetItem(0), TNaxDropped(persons));
    delete persons;
    EXPECT_EQ(Committed(QStringLiteral("SELECT l.tabell_id || ':' || count(d.objekt_id) FROM nax_felles.lister__liste l "
                                       "LEFT JOIN nax_felles.lister__listedata d USING (liste_id) "
                                       "WHERE l.liste_id = (SELECT max(liste_id) FROM nax_felles.lister__liste) GROUP BY l.tabell_id")),
              QStringLiteral("30:1"));
}

TEST_F(DBSelectionTest, TheNavigatorAndRecentDirectoryAreMadeOnceAndFilledOnce)
{
    TNaxDBSelectionRootDirectoryObject& selections = Selections(session);
    TNaxDBSelectionDirectoryObject* recent = selections.GetRecentDirectory();
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->GetCaption(), QStringLiteral("Sist brukt"));
    TNaxDBSelectionDirectoryObject* navigator = dynamic_cast<TNaxDBSelectionDirectoryObject*>(recent->GetParent());
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->GetDirectoryType(), QStringLiteral("NAVIGATOR"));
    // Every standard shortcut, the two equal rows once.
    EXPECT_EQ(Captions(*navigator),
              (QStringList{"Felles: Magasinrevisjonen", "Gjenstander", "Hendelser", "Innkomster", "Magasinrevisjon", "Materialer",
                           "Personer", "Sist brukt", "Steder", "Utvalgte masker", "Varianter"}));

    // The shortcuts made at the first start stand where loading puts them, the newest first,
    // so that the next start shows them in the same order.
    const QStringList firstStart = Contents(*navigator);
    EXPECT_EQ(firstStart.join(", "),
              Committed(QStringLiteral("SELECT string_agg(namn, ', ' ORDER BY liste_id DESC) FROM nax_felles.lister__liste "
                                       "WHERE katalog_id = %1")
                            .arg(navigator->GetDirectoryId())));

    // Found again, and a refresh copies nothing twice.
    TNaxDBSelectionRootDirectoryObject& again = Selections(session);
    EXPECT_EQ(again.GetRecentDirectory()->GetDirectoryId(), recent->GetDirectoryId());
    TNaxDBSelectionDirectoryObject* found = again.GetNavigatorDirectory();
    EXPECT_EQ(Contents(*found), firstStart);
    found->RefreshNavigator(true);
    EXPECT_EQ(Committed(QStringLiteral("SELECT count(*) FROM nax_felles.lister__liste WHERE katalog_id = %1")
                            .arg(found->GetDirectoryId())),
              QStringLiteral("10"));

    // A list shortcut in the recently used directory is touched; a newer one comes first.
    TNaxDBSelectionDirectoryObject* recentAgain = again.GetRecentDirectory();
    TNaxDBSelectionObject* used = recentAgain->CreateListShortcut(1);
    TNaxDBSelectionObject* newer = recentAgain->CreateSearchFormShortcut(1);
    EXPECT_EQ(Contents(*recentAgain).mid(0, 2), QStringList({newer->GetCaption(), used->GetCaption()}));
    const QDateTime before = used->GetChanged();
    used->Touch();
    EXPECT_GT(used->GetChanged(), before);
    EXPECT_EQ(Committed(QStringLiteral("SELECT endra FROM nax_felles.lister__liste WHERE liste_id = %1").arg(used->GetListId())),
              used->GetChanged().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

TEST_F(DBSelectionTest, TheGuestSeesSharedListsAndChangesNothing)
{
    TOracleSession* guest = LogOnAs(QStringLiteral("nax_dbselection_test"), kGuest);
    TNaxDBSelectionRootDirectoryObject& selections = Selections(guest);
    EXPECT_EQ(Captions(selections), (QStringList{"Felles", "Gjestebruker"}));
    TNaxDBSelectionDirectoryObject* own = selections.FindDirectoryById(3);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->GetWritable());
    auto controller = own->GetContentController();
    EXPECT_EQ(controller->GetOperations().Count(), 0);
    bool renamable = true;
    controller->SetObjectFlag(own, renamable);
    EXPECT_FALSE(renamable);
    TNaxDirectoryOperations& operations = own->GetOperations();
    EXPECT_FALSE(operations.GetItem(operations.IndexOfName(NaxDirectoryOperationDelete))->GetEnabled());
    // The guest's navigator holds the standard shortcuts whose targets the guest may read,
    // and is left as it is.
    TNaxDBSelectionDirectoryObject* navigator = selections.GetNavigatorDirectory();
    ASSERT_TRUE(navigator);
    EXPECT_EQ(Captions(*navigator),
              (QStringList{"Gjenstander", "Hendelser", "Innkomster", "Magasinrevisjon", "Materialer", "Personer", "Steder",
                           "Utvalgte masker", "Varianter"}));
}

// The curator's navigator (12) was last refreshed after every standard shortcut of the
// demo was made, when the curator was in groups 1 and 2 (with a stray word in the
// register); since then the standard navigator has had a shortcut changed after it, and has
// old ones of a group new to the curator, of no group and of group 1.
const char* const kRefreshCases = R"(
SET search_path = nax_felles;
UPDATE lister__katalog SET endra = '2099-01-01' WHERE katalog_id = 12;
INSERT INTO lister__grupper (gruppe_id, gruppe) VALUES (3, 'Utstillinger');
INSERT INTO lister__liste (liste_id, katalog_id, namn, usr, gruppe_id, modus, tabell_id, snarvegtype,
                           snarveg_til_katalog_id, oppretta, endra) VALUES
  (31, 5, 'Endret etter navigatoren', 'NAXADMIN', 1, 3, 12, 'SOKJESKJEMA', NULL, '2025-01-01', '2099-06-01'),
  (32, 5, 'Gammel i ny gruppe', 'NAXADMIN', 3, 3, 13, 'SOKJESKJEMA', NULL, '2025-01-01', '2025-01-01'),
  (33, 5, 'Gammel uten gruppe', 'NAXADMIN', NULL, 3, NULL, 'KATALOG', 24, '2025-01-01', '2025-01-01'),
  (34, 5, 'Gammel i kjent gruppe', 'NAXADMIN', 1, 3, 14, 'SOKJESKJEMA', NULL, '2025-01-01', '2025-01-01');
INSERT INTO lister__brukar_gruppe (gruppe_id, usr) VALUES (3, 'KURATOR');
INSERT INTO pk_register.egenskap (bruker, nokkel, verdi)
  VALUES ('kurator', 'naxexplorerdbnavigatorprevgroups', '1, x,2');
)";

class NavigatorRefreshTest : public NaxTest::DBDirectoryTest {
public:
    static void SetUpTestSuite() { SetUpLists(QStringLiteral("nax_navigator_refresh_test"), QString::fromUtf8(kRefreshCases)); }
};

TEST_F(NavigatorRefreshTest, ARefreshCopiesWhatChangedSinceTheNavigatorOrBelongsToANewGroup)
{
    TNaxDBSelectionDirectoryObject* navigator = Selections(session).GetNavigatorDirectory();
    ASSERT_TRUE(navigator);
    EXPECT_EQ(navigator->GetDirectoryId(), 12);
    QStringList contents = Contents(*navigator);
    contents.sort();
    EXPECT_EQ(contents, (QStringList{"Endret etter navigatoren", "Gammel i ny gruppe", "Masker og trommer"}));
    // The groups of this refresh are kept for the next.
    EXPECT_EQ(Committed(QStringLiteral("SELECT pk_register.readasstring('naxexplorerdbnavigatorprevgroups')")),
              QStringLiteral("1,2,3"));
}

// The reports cannot be read: a column they are read by is gone.
class UnreadableReportsTest : public NaxTest::DBDirectoryTest {
public:
    static void SetUpTestSuite()
    {
        SetUpLists(QStringLiteral("nax_unreadable_reports_test"),
                   QStringLiteral("ALTER TABLE nax_felles.rapporter__rapport RENAME COLUMN skjema_navn TO skjema_navn_borte;"));
    }
};

TEST_F(UnreadableReportsTest, ADirectoryKeepsItsSubDirectoriesWhenItsContentsCannotBeRead)
{
    // The contents go with the sub-directories; their failure is their own, raised when they
    // are loaded, as it was when each was read alone.
    TNaxDBSelectionDirectoryObject* own = Selections(session).FindDirectoryById(2);
    ASSERT_TRUE(own);
    QStringList subDirectories = SubDirectoryCaptions(*own);
    subDirectories.sort();
    EXPECT_EQ(subDirectories, (QStringList{"Navigator", "Sist brukt", "Utstillingen 2026"}));
    EXPECT_THROW(own->EnsureContents(), std::exception);
}

} // namespace
