/*
 * Tests the report menu and the running of reports against a curator model whose database holds
 * the demo's reports plus the extra rows of kCases. The fixture installs a hook on the print
 * preview's modal run, so a report that would show a preview only records it in shown. The record
 * holds how many previews there were, their plain text, the printer's orientation and the form's
 * top margin at that moment. Rows supplies the marked or all ids that a menu entry runs for, and
 * Run builds a table's report menu, triggers the entry with a given caption and returns the
 * messages shown meanwhile. NaxReportSQL's placeholder substitution is tested on its own, without
 * the database.
 */
#include "F_NAX_HTMLPrint.h"
#include "NAX_MetaDataTable.h"
#include "NAX_ReportAction.h"
#include "NAX_Reports_Imp.h"
#include "NAX_TableObjects.h"
#include "NaxCuratorModelTest.h"
#include "NaxMessageRecorder.h"

#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <gmock/gmock.h>

namespace {

// Table ids handed to FindTableByID. Per the menu test, kObjects has three report formats,
// kObjectView the two reports of kCases, and kNoReports none.
constexpr int kObjects = 1;
constexpr int kObjectView = 2;
constexpr int kPersons = 30;
constexpr int kNoReports = 6;

// The odd cases beside the demo's reports: a second format of the object list that is not
// XHTML, and on the object view a report without a stylesheet that writes its HTML itself
// (placeholders in other cases, one of them twice) and one whose stylesheet has no row.
const QString kCases = QStringLiteral(R"SQL(
SET search_path = nax_metadata;
INSERT INTO rapport__format VALUES ('PDF', 20);
INSERT INTO rapport__rapport_med_format VALUES ('GJENSTANDSLISTE', 'PDF', 'GJENSTANDSLISTE');
INSERT INTO rapport__rapport VALUES
  ('T_UTEN_STIL', 'Uten stil', 'begin
  [%resultatobjekt%].resultatbuffer := ''<p>'' || [%OBJEKTTYPEID%] || '':'' || cardinality([%objektidliste%])
    || '':'' || array_to_string([%ObjektIdListe%], '','') || ''</p>'';
end;'),
  ('T_MANGLER', 'Mangler stil', 'begin nax_rapport.gjenstandsliste([%ObjektIDListe%], [%Resultatobjekt%]); end;');
INSERT INTO rapport__rapport_objekttype VALUES ('T_UTEN_STIL', 2), ('T_MANGLER', 2);
INSERT INTO rapport__stylesheet VALUES ('EKSTRA', NULL, 'rapport/ekstra.xsl', NULL);
INSERT INTO rapport__rapport_med_format VALUES ('T_UTEN_STIL', 'XHTML', NULL), ('T_MANGLER', 'XHTML', 'MANGLER');
INSERT INTO nax_etno_gjenstand_o.gjenstand (gjenstandid, museumsnr, gjenstandsbeskrivelse)
  VALUES (990001, 'T-1', 'Kniv <stor> & skarp'), (990002, 'T-2', 'Skje'), (990003, 'T-3', 'Gaffel');
)SQL");

// The rows a report runs for: the marked ones, or all.
class Rows final : public INaxTableObjectIteratorProvider {
public:
    // The table may be null where a test only reads the menu's captions and never triggers an
    // entry.
    Rows(TNaxMetaData_Table* table, QStringList marked, QStringList all)
        : m_table(table)
        , m_marked(std::move(marked))
        , m_all(std::move(all))
    {
    }
    // A selection kind of zero gives the marked ids and any other value gives all of them. Each
    // call builds a fresh iterator that holds the ids in list order, so a report sees them in the
    // order the test gave; the report test relies on this when it finds T-3 before T-1.
    std::shared_ptr<INaxTableObjectIterator> GetTableObjectIterator(int selectionKind) override
    {
        auto iterator = std::make_shared<TNaxSimpleTableObjectIterator>();
        for (const QString& id : selectionKind ? m_all : m_marked)
            iterator->AddObject(m_table, id);
        return iterator;
    }

private:
    TNaxMetaData_Table* m_table;
    QStringList m_marked;
    QStringList m_all;
};

// What the preview showed, instead of showing it.
struct Shown {
    // Incremented by each preview; a test compares it with the number of reports it expected to
    // reach the preview.
    int count = 0;
    // Overwritten by each preview, so after several runs it holds only the last report's text.
    QString text;
    // Read from the printer while the preview runs, so it is the orientation the report imposed
    // and not the one restored afterwards.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // The print form's top margin during the preview; the report test expects 0.5 there and 1.0
    // once the preview has ended.
    double topMargin = 0;
};

// One curator model is shared by the whole suite; each test starts with a fresh preview hook and a
// portrait printer.
class ReportsTest : public NaxTest::CuratorModelTest {
public:
    static void SetUpTestSuite()
    {
        // Reports are installed first, then the model's database is set up under the test's
        // service name with the rows of kCases.
        NaxInstallReports();
        SetUpCuratorModel(QStringLiteral("nax_reports_test"), -1, kCases);
    }
    static void TearDownTestSuite()
    {
        // Empties the metadata service factories before the base class tears the model down, so
        // none of them outlives the suite.
        NaxMetaDataServiceFactories() = {};
        CuratorModelTest::TearDownTestSuite();
    }

protected:
    void SetUp() override
    {
        // While this hook is installed, no preview dialog is ever shown modally. The lambda
        // captures the document, orientation and margin at the moment the preview would appear,
        // which is the only moment a report's own page settings are in force.
        TfrmHTMLPrint::SetModalRun([this](QPrintPreviewDialog&) {
            ++shown.count;
            shown.text = GetHTMLPrintForm().Document().toPlainText();
            shown.orientation = NaxPrinter().pageLayout().orientation();
            shown.topMargin = GetHTMLPrintForm().PrintMargins().top();
        });
        // Tests change the printer's orientation, and the printer outlives each test; resetting it
        // here gives every test the same portrait starting point.
        NaxPrinter().setPageOrientation(QPageLayout::Portrait);
    }
    // Clears the hook so that no later code calls into a finished fixture.
    void TearDown() override { TfrmHTMLPrint::SetModalRun({}); }

    // Runs a statement as superuser and gives its first value as text.
    static QString ServerValue(const QString& sql) { return NaxTest::Connection(database().asSuperuser()).value(sql); }

    // Adds the table's reports to the menu and returns all of the menu's actions in order,
    // separators included.
    static QList<QAction*> Menu(int tableId, QMenu& menu, const std::shared_ptr<INaxTableObjectIteratorProvider>& rows)
    {
        AddReportMenuItems(metaData->FindTableByID(tableId)->GetReports(), menu, rows);
        return menu.actions();
    }

    // Runs the entry of the menu that has the caption; the messages it gave.
    QStringList Run(int tableId, const QString& caption, const QStringList& marked, const QStringList& all = {})
    {
        // The menu only has to live while the entry runs; the triggered action does its work
        // synchronously.
        QMenu menu;
        // The recorder is created before the trigger, so it catches each message the report shows;
        // its texts are copied out before it goes.
        NaxTest::MessageRecorder messages;
        for (QAction* action : Menu(tableId, menu, std::make_shared<Rows>(metaData->FindTableByID(tableId), marked, all))) {
            if (action->text() == caption) {
                // Only the first entry with the caption is triggered.
                action->trigger();
                return messages.texts;
            }
        }
        // An unknown caption fails the test and returns an empty list, so a caller checking for no
        // messages does not pass by accident.
        ADD_FAILURE() << "no entry " << qPrintable(caption);
        return {};
    }

    Shown shown;
};

} // namespace

// Placeholder names match in any letter case. The id list and the result object become bind
// variables spelled :ObjektIDListe and :ResultatObjekt, while the object type id is written in as
// its number, even inside quotes, as the fourth case's '17' shows. An unknown placeholder such as
// [%Ukjent%] is left exactly as written.
TEST(ReportSql, PlaceholdersAreReplacedInAnyCaseEverywhere)
{
    struct Case {
        const char* implementation;
        const char* sql;
    } cases[] = {
        {"begin p([%ObjektIDListe%], [%Resultatobjekt%]); end;", "begin p(:ObjektIDListe, :ResultatObjekt); end;"},
        {"begin p([%objektidliste%], [%RESULTATOBJEKT%]); end;", "begin p(:ObjektIDListe, :ResultatObjekt); end;"},
        {"[%ObjektIDListe%] [%objektIDliste%] [%ObjektTypeID%]=[%objekttypeid%]", ":ObjektIDListe :ObjektIDListe 17=17"},
        {"'[%ObjektTypeID%]' [%Ukjent%]", "'17' [%Ukjent%]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NaxReportSQL(QString::fromUtf8(c.implementation), 17), QString::fromUtf8(c.sql));
}

// The kObjects table has three report formats, so the menu holds three entries ending in
// "(markerte)", a separator and the same three ending in "(alle)".
TEST_F(ReportsTest, TheMenuHasTheMarkedRowsBlockASeparatorAndTheAllRowsBlock)
{
    QMenu menu;
    // The menu is hidden beforehand, so the visibility check below shows that adding reports makes
    // it visible.
    menu.menuAction()->setVisible(false);
    const QList<QAction*> actions = Menu(kObjects, menu, std::make_shared<Rows>(nullptr, QStringList(), QStringList()));
    EXPECT_TRUE(menu.menuAction()->isVisible());
    // 3 marked entries + 1 separator + 3 "all" entries = 7.
    ASSERT_EQ(actions.size(), 7);
    EXPECT_TRUE(actions[3]->isSeparator());
    QStringList marked;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(actions[i]->text().endsWith(QStringLiteral("]  (markerte)")));
        // Chopping the ten characters of "(markerte)" leaves the caption with its two trailing
        // blanks; the matching "(alle)" entry four places further on must be that same text plus
        // "(alle)".
        marked << actions[i]->text().chopped(int(qstrlen("(markerte)")));
        EXPECT_EQ(actions[i + 4]->text(), marked.last() + QStringLiteral("(alle)"));
    }
    EXPECT_THAT(marked, testing::UnorderedElementsAre(QStringLiteral("Gjenstandsliste  [Liste, liggende, XHTML]  "),
                                                      QStringLiteral("Gjenstandsliste  [Liste, liggende, PDF]  "),
                                                      QStringLiteral("Katalogkort  [Kort, stående, XHTML]  ")));
    // The formats of a report come in their order.
    EXPECT_LT(marked.indexOf(QStringLiteral("Gjenstandsliste  [Liste, liggende, XHTML]  ")),
              marked.indexOf(QStringLiteral("Gjenstandsliste  [Liste, liggende, PDF]  ")));

    // Without a stylesheet row the caption names the format's stylesheet as it stands.
    QMenu odd;
    QStringList captions;
    for (QAction* action : Menu(kObjectView, odd, std::make_shared<Rows>(nullptr, QStringList(), QStringList())))
        captions << action->text();
    // The empty QString is the separator's text. T_UTEN_STIL has no stylesheet, so nothing stands
    // before the comma, while T_MANGLER shows MANGLER even though no stylesheet row of that name
    // exists.
    EXPECT_THAT(captions, testing::UnorderedElementsAre(QStringLiteral("Uten stil  [, XHTML]  (markerte)"),
                                                        QStringLiteral("Mangler stil  [MANGLER, XHTML]  (markerte)"),
                                                        QString(), QStringLiteral("Uten stil  [, XHTML]  (alle)"),
                                                        QStringLiteral("Mangler stil  [MANGLER, XHTML]  (alle)")));

    QMenu none;
    none.menuAction()->setVisible(false);
    // For a table without reports no action is added and the hidden menu stays hidden.
    EXPECT_TRUE(Menu(kNoReports, none, std::make_shared<Rows>(nullptr, QStringList(), QStringList())).isEmpty());
    EXPECT_FALSE(none.menuAction()->isVisible());
}

// The catalogue is the one of the current reports; names are looked up without regard to letter
// case, and each answer, hit or miss, is kept.
TEST_F(ReportsTest, AStylesheetNameIsAskedOfTheServerOnce)
{
    INaxReportStylesheets& stylesheets = *GetCurrentReports()->GetStylesheets();
    // This first miss for Ny_Stil is what is remembered, so the insert below must not change the
    // next answer.
    EXPECT_EQ(stylesheets.FindStylesheet(QStringLiteral("Ny_Stil")), nullptr);
    ASSERT_TRUE(NaxTest::Connection(database().asSuperuser())
                    .execute(QStringLiteral("INSERT INTO nax_metadata.rapport__stylesheet VALUES ('NY_STIL', 'Ny', 'x', '1')"))
                    .error.isEmpty());
    // The miss is kept: the row added since is not seen by this catalogue.
    EXPECT_EQ(stylesheets.FindStylesheet(QStringLiteral("ny_stil")), nullptr);
    // A hit keeps the name as first asked; LANDSKAP null is portrait.
    const auto found = stylesheets.FindStylesheet(QStringLiteral("Ekstra"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetName(), QStringLiteral("Ekstra"));
    EXPECT_EQ(found->GetURL(), QStringLiteral("rapport/ekstra.xsl"));
    EXPECT_FALSE(found->IsLandscape());
    // Asking again in another case returns the same object, not a second copy.
    EXPECT_EQ(stylesheets.FindStylesheet(QStringLiteral("EKSTRA")), found);
}

// Runs the landscape object list for marked and for all rows, then the portrait catalogue card,
// checking each preview's content and page settings.
TEST_F(ReportsTest, AReportShowsExactlyItsRowsInTheOrientationOfItsStylesheet)
{
    const QString list = QStringLiteral("Gjenstandsliste  [Liste, liggende, XHTML]  ");
    // Two of the three rows are marked, in reverse order, so a report that used the whole list or
    // sorted the ids would fail the checks below.
    EXPECT_TRUE(Run(kObjects, list + QStringLiteral("(markerte)"), {QStringLiteral("990003"), QStringLiteral("990001")},
                    {QStringLiteral("990001"), QStringLiteral("990002"), QStringLiteral("990003")})
                    .isEmpty());
    ASSERT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Antall gjenstander: 2")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("T-3")) && shown.text.contains(QStringLiteral("T-1")));
    EXPECT_FALSE(shown.text.contains(QStringLiteral("T-2")));
    EXPECT_LT(shown.text.indexOf(QStringLiteral("T-3")), shown.text.indexOf(QStringLiteral("T-1")));
    // Text stays text through the XML and the stylesheet.
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Kniv <stor> & skarp")));
    // The stylesheet makes the list landscape, although SetUp left the printer portrait.
    EXPECT_EQ(shown.orientation, QPageLayout::Landscape);
    // 0.5 is the margin during the preview; the check below shows the form's margin back at 1.0
    // afterwards.
    EXPECT_EQ(shown.topMargin, 0.5);
    // The printer is as it was after the preview.
    EXPECT_EQ(NaxPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(GetHTMLPrintForm().PrintMargins().top(), 1.0);

    // With selection "(alle)" the report takes the all list, ignoring the empty marked list.
    Run(kObjects, list + QStringLiteral("(alle)"), {}, {QStringLiteral("990001"), QStringLiteral("990002"), QStringLiteral("990003")});
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Antall gjenstander: 3")) && shown.text.contains(QStringLiteral("T-2")));
    // An id holding a quote is a value like any other: it matches nothing.
    Run(kObjects, list + QStringLiteral("(markerte)"), {QStringLiteral("1' or '1'='1"), QStringLiteral("990002")});
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Antall gjenstander: 1")));
    // No rows: the report still runs.
    Run(kObjects, list + QStringLiteral("(markerte)"), {});
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Antall gjenstander: 0")));
    // One preview per run so far: marked, all, the quoted id and the empty list make 4.
    EXPECT_EQ(shown.count, 4);

    // The printer is set landscape so that the portrait catalogue card shows its stylesheet
    // overriding it, and the check afterwards shows the printer's own setting restored.
    NaxPrinter().setPageOrientation(QPageLayout::Landscape);
    Run(kObjects, QStringLiteral("Katalogkort  [Kort, stående, XHTML]  (markerte)"), {QStringLiteral("990002")});
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Katalogkort T-2")));
    EXPECT_EQ(shown.orientation, QPageLayout::Portrait);
    EXPECT_EQ(NaxPrinter().pageLayout().orientation(), QPageLayout::Landscape);
}

// Without a stylesheet nothing sets the orientation, so the preview keeps whatever the printer
// had.
TEST_F(ReportsTest, WithoutAStylesheetTheServersTextIsShownInThePrintersOrientation)
{
    // The person with the lowest aktorid and that person's name, both read in the same order so
    // they belong to the same row.
    const QString person = ServerValue(QStringLiteral("SELECT aktorid FROM nax_felles.person ORDER BY aktorid LIMIT 1"));
    const QString name = ServerValue(QStringLiteral("SELECT navn FROM nax_felles.person ORDER BY aktorid LIMIT 1"));
    NaxPrinter().setPageOrientation(QPageLayout::Landscape);
    EXPECT_TRUE(Run(kPersons, QStringLiteral("Adresseliste  [Identitet, XHTML]  (markerte)"), {person}).isEmpty());
    EXPECT_TRUE(shown.text.contains(name)) << qPrintable(shown.text);
    EXPECT_EQ(shown.orientation, QPageLayout::Landscape);

    NaxPrinter().setPageOrientation(QPageLayout::Portrait);
    // By kCases, T_UTEN_STIL writes object type, list length and ids joined by commas. Run for all
    // rows on kObjectView with ids 990002 and 7, that gives "2:2:990002,7". Id 7 is passed even
    // though the report never looks it up.
    Run(kObjectView, QStringLiteral("Uten stil  [, XHTML]  (alle)"), {}, {QStringLiteral("990002"), QStringLiteral("7")});
    EXPECT_EQ(shown.text, QStringLiteral("2:2:990002,7"));
    EXPECT_EQ(shown.orientation, QPageLayout::Portrait);
    EXPECT_EQ(shown.count, 2);
}

// Both failures come as a single message each, and neither reaches the preview, as the count of 0
// at the end confirms.
TEST_F(ReportsTest, UnsupportedFormatsAndMissingStylesheetsAreReported)
{
    EXPECT_EQ(Run(kObjects, QStringLiteral("Gjenstandsliste  [Liste, liggende, PDF]  (markerte)"), {QStringLiteral("990001")}),
              QStringList(QStringLiteral("Rapportsystemet er ikke ferdig i denne versjonen av applikasjonen, formatet: PDF er "
                                         "ennå ikke støttet. Muligens hjelper det å oppgradere til nyere versjon av applikasjonen.")));
    EXPECT_EQ(Run(kObjectView, QStringLiteral("Mangler stil  [MANGLER, XHTML]  (markerte)"), {QStringLiteral("990001")}),
              QStringList(QStringLiteral("Intern feil, fant ikke stylesheet for denne rapporten: MANGLER")));
    EXPECT_EQ(shown.count, 0);
}
