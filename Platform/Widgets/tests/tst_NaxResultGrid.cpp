#include "NaxGridExport.h"
#include "NaxStatusLine.h"
#include "NaxGridModel.h"
#include "NaxGridView.h"
#include "NaxGroupPanel.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "NaxProcessConditions.h"
#include "NaxSaveFile.h"
#include "OracleTestSupport.h"
#include "NaxTestWait.h"

#include <QBuffer>
#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QDir>
#include <QHeaderView>
#include <QPaintEvent>
#include <QStyledItemDelegate>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>
#include <map>
#include <gmock/gmock.h>

using namespace OracleTest;

namespace {

// Finds with a category (one without), numbers, dates, a two-line remark and a picture.
const char* const kSchema = R"SQL(
CREATE SCHEMA IF NOT EXISTS gridtest;
GRANT USAGE ON SCHEMA gridtest TO PUBLIC;
CREATE TABLE IF NOT EXISTS gridtest.funn (id integer PRIMARY KEY, navn varchar(40), kategori varchar(20),
                                          antall integer, vekt numeric(8,2), funnet date, registrert timestamp,
                                          merknad text, bilde bytea);
GRANT ALL ON ALL TABLES IN SCHEMA gridtest TO PUBLIC;
TRUNCATE gridtest.funn;
INSERT INTO gridtest.funn (id, navn, kategori, antall, vekt, funnet, registrert, merknad) VALUES
  (1, 'Øks', 'Verktøy', 2, 1.5, '2026-01-02', '2026-01-02 10:30:00', 'skaft av ask'),
  (2, 'Ause', 'Kar', NULL, NULL, NULL, NULL, NULL),
  (3, 'Bolle', 'Kar', 10, 0.25, '2025-05-06', '2025-05-06 08:00:00', E'to linjer\nhar den'),
  (4, 'Kniv', 'Verktøy', 1, 0.3, '2024-12-24', NULL, NULL),
  (5, 'Spann', 'Kar', 7, 2, NULL, NULL, 'tre & <fire>'),
  (6, 'Perle', NULL, 3, 0.01, '2023-03-03', NULL, NULL);
)SQL";

class NaxResultGridTest : public OracleDatabaseTest {
protected:
    void SetUp() override
    {
        OracleDatabaseTest::SetUp();
        Superuser().Query(QString::fromUtf8(kSchema));
        session = LogOn();
        dataSet.SetSession(session.get());
        dataSet.SetSQL("select id, navn, kategori, antall, vekt, funnet, registrert, merknad from gridtest.funn order by id");
        dataSet.Open();
        grid.resize(900, 400);
    }

    // The id column's texts of the rows, in the order given.
    QStringList Ids(const std::vector<int>& rows) const
    {
        QStringList ids;
        for (const int row : rows)
            ids << dataSet.RowText(row, *dataSet.FieldByName("id"));
        return ids;
    }

    // 200 rows "rad 1" … "rad 200" in a grid 150 pixels high, shown: more rows than the
    // viewport is high in pixels, as a search shows them before the rest have come.
    void ShowMoreRowsThanFitInSight()
    {
        dataSet.SetSQL("select g as id, 'rad ' || g as navn from generate_series(1, 200) g order by g");
        dataSet.Open();
        grid.AddDefaultColumns();
        grid.resize(900, 150);
        grid.show();
        QCoreApplication::processEvents();
    }

    // The texts of the top-level rows (group rows give their group text).
    QStringList TopRows() const
    {
        QStringList texts;
        const TNaxGridModel& model = *grid.Model();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, 0);
            texts << (model.IsGroupRow(index) ? index.data(TNaxGridModel::GroupTextRole) : index.data()).toString();
        }
        return texts;
    }

    void SelectRows(const QList<int>& positions)
    {
        for (const int position : positions)
            grid.View()->selectionModel()->select(grid.Model()->DataRowAt(position),
                                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    std::unique_ptr<TOracleSession> session;
    TOracleDataSet dataSet;
    TOracleDataSetModel rows{&dataSet};
    TNaxResultGrid grid{&rows};
};

QString ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// One part of a zip file, as unzip prints it.
QString ZipEntry(const QString& zip, const QString& entry)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", zip, entry});
    EXPECT_TRUE(unzip.waitForFinished());
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

} // namespace

TEST_F(NaxResultGridTest, ColumnsAreBoundToFieldsByNameAndKeepTheirShapeAcrossARefresh)
{
    // Five columns over the first five of eight fields, as a field layout gives them.
    const QStringList captions{"Nr.", "Navn", "Kategori", "Antall", "Vekt"};
    grid.BeginUpdate();
    for (int field = 0; field < 5; ++field)
        grid.AddColumn({.fieldName = dataSet.Fields(field)->FieldName(), .caption = captions[field], .width = 50 + field});
    grid.AddColumn({.fieldName = "merknad", .kind = TNaxGridColumnKind::Memo});
    grid.EndUpdate();

    ASSERT_EQ(grid.ColumnCount(), 6);
    const TNaxGridModel& model = *grid.Model();
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(model.Field(column), dataSet.Fields(column));
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), captions[column]);
        EXPECT_EQ(grid.Column(column).width, 50 + column);
    }
    EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), "MERKNAD");
    EXPECT_EQ(model.index(0, 1).data().toString(), "Øks");
    EXPECT_EQ(model.index(2, 5).data().toString(), "to linjer"); // a memo shows its first line
    EXPECT_EQ(grid.ColumnOfField("Vekt"), 4);

    grid.MoveColumn(4, 0);
    grid.SetColumnVisible(2, false);
    grid.SetColumnWidth(1, 120);
    EXPECT_EQ(grid.VisibleColumns(), QList<int>({4, 0, 1, 3, 5}));
    dataSet.Refresh();
    EXPECT_EQ(grid.VisibleColumns(), QList<int>({4, 0, 1, 3, 5}));
    EXPECT_EQ(grid.Column(1).width, 120);
    EXPECT_EQ(model.index(0, 1).data().toString(), "Øks");

    // A dataset opened on another select binds the columns again by name.
    dataSet.SetSQL("select merknad, navn from gridtest.funn order by id");
    dataSet.Open();
    EXPECT_EQ(model.index(0, 1).data().toString(), "Øks");
    EXPECT_EQ(model.Field(0), nullptr);
    EXPECT_EQ(model.index(0, 0).data(), QVariant());
}

// A search run anew lays its columns out again: the same columns leave the views as they
// are; anything that differs, also a width the user dragged, is shown as laid out.
TEST_F(NaxResultGridTest, TheSameColumnsShownAgainLeaveTheViewsAsTheyAre)
{
    struct Column {
        const char* field;
        const char* caption;
        int width;
    };
    const auto show = [&](const std::vector<Column>& columns) {
        grid.BeginUpdate();
        grid.ClearColumns();
        for (const Column& column : columns)
            grid.AddColumn({.fieldName = column.field, .caption = column.caption, .width = column.width});
        grid.EndUpdate();
    };
    const std::vector<Column> layout{{"ID", "Nr.", 40}, {"NAVN", "Navn", 0}, {"ANTALL", "Antall", 60}};
    struct Case {
        const char* name;
        std::function<void()> before;
        std::vector<Column> columns;
        bool reset;
    };
    const Case cases[] = {
        {"the same columns", [] {}, layout, false},
        {"another caption", [] {}, {{"ID", "Nummer", 40}, {"NAVN", "Navn", 0}, {"ANTALL", "Antall", 60}}, true},
        {"another width", [] {}, {{"ID", "Nr.", 41}, {"NAVN", "Navn", 0}, {"ANTALL", "Antall", 60}}, true},
        {"another field", [] {}, {{"ID", "Nr.", 40}, {"KATEGORI", "Navn", 0}, {"ANTALL", "Antall", 60}}, true},
        {"one column less", [] {}, {{"ID", "Nr.", 40}, {"NAVN", "Navn", 0}}, true},
        {"a width the user dragged", [&] { grid.View()->header()->resizeSection(2, 90); }, layout, true},
        {"a hidden column", [&] { grid.SetColumnVisible(1, false); }, layout, true},
        {"grouped", [&] { grid.SetGroupMode(true); grid.GroupByColumn(2); }, layout, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        show(layout);
        grid.SetGroupMode(false);
        grid.MoveColumn(2, 0);
        grid.View()->setCurrentIndex(grid.Model()->DataRowAt(3, 1));
        test.before();
        QSignalSpy resets(grid.Model(), &QAbstractItemModel::modelReset);
        show(test.columns);
        EXPECT_EQ(resets.count(), test.reset ? 1 : 0);
        const std::vector<Column>& shown = test.columns;
        ASSERT_EQ(grid.ColumnCount(), int(shown.size()));
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            EXPECT_EQ(grid.Model()->headerData(column, Qt::Horizontal).toString(), shown[size_t(column)].caption);
            EXPECT_EQ(grid.Column(column).width, shown[size_t(column)].width ? shown[size_t(column)].width
                                                                            : grid.View()->header()->defaultSectionSize());
            EXPECT_TRUE(grid.Column(column).visible);
        }
        EXPECT_FALSE(grid.Model()->Grouped());
        if (!test.reset) {
            EXPECT_EQ(grid.VisibleColumns(), QList<int>({2, 0, 1})) << "the order the user gave";
            EXPECT_EQ(grid.FocusedDataSetRow(), 3);
        }
    }
}

TEST_F(NaxResultGridTest, TheIdsOfTheSelectedRowsFollowTheDisplayOrderOrFallBackToTheFocusedRow)
{
    grid.AddDefaultColumns();
    grid.SetMultiSelect(true);
    grid.SortByColumn(grid.ColumnOfField("navn"), false);
    SelectRows({4, 0, 2}); // Spann, Ause, Kniv
    QStringList ids{"før"};
    EXPECT_EQ(grid.AddIDsOfSelectedRecords("ID", ids), 3);
    EXPECT_EQ(ids, QStringList({"før", "2", "4", "5"}));

    // A single-selection grid selects nothing: only the fallback gives the focused row.
    grid.SetMultiSelect(false);
    dataSet.SetRecNo(3);
    EXPECT_EQ(grid.FocusedDataSetRow(), 2);
    ids.clear();
    EXPECT_EQ(grid.AddIDsOfSelectedRecords("id", ids), 0);
    EXPECT_EQ(ids, QStringList());
    EXPECT_EQ(grid.AddIDsOfSelectedRecords("id", ids, TNaxFocusedRowFallback::WhenSingleSelect), 0);
    EXPECT_EQ(ids, QStringList({"3"}));
    EXPECT_THROW(grid.AddIDsOfSelectedRecords("finnes_ikke", ids), std::exception);

    // Moving in the grid moves the dataset.
    grid.View()->setCurrentIndex(grid.Model()->DataRowAt(0, 1));
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Ause");
}

TEST_F(NaxResultGridTest, HeaderClicksSortAndShiftClickAddsAColumnToTheSort)
{
    grid.AddDefaultColumns();
    grid.show();
    QHeaderView* header = grid.View()->header();
    const auto click = [&](const QString& field, Qt::KeyboardModifiers modifiers = {}) {
        const int column = grid.ColumnOfField(field);
        const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, centre);
    };
    click("kategori");
    click("antall", Qt::ShiftModifier);
    click("antall", Qt::ShiftModifier);
    EXPECT_EQ(grid.SortKeys(), QList<TOracleSortKey>({{"KATEGORI", Qt::AscendingOrder}, {"ANTALL", Qt::DescendingOrder}}));
    EXPECT_EQ(Ids(grid.DataSetRowsInDisplayOrder()), QStringList({"6", "3", "5", "2", "1", "4"}));
    EXPECT_EQ(grid.Model()->headerData(grid.ColumnOfField("antall"), Qt::Horizontal).toString(), "ANTALL ▼");

    click("kategori");
    EXPECT_EQ(grid.SortKeys(), QList<TOracleSortKey>({{"KATEGORI", Qt::AscendingOrder}}));
    click("kategori");
    EXPECT_EQ(grid.SortKeys(), QList<TOracleSortKey>({{"KATEGORI", Qt::DescendingOrder}}));
    EXPECT_EQ(Ids(grid.DataSetRowsInDisplayOrder()), QStringList({"1", "4", "2", "3", "5", "6"}));
}

TEST_F(NaxResultGridTest, TypingInASortedColumnFindsTheFirstRowThatBeginsWithTheText)
{
    grid.AddDefaultColumns();
    grid.show();
    const int navn = grid.ColumnOfField("navn");
    grid.View()->setCurrentIndex(grid.Model()->DataRowAt(0, navn));
    QTest::keyClicks(grid.View(), "sp");
    EXPECT_EQ(grid.FocusedDataSetRow(), 0); // not sorted by the column: typing searches nothing

    grid.SortByColumn(navn, false);
    QTest::keyClicks(grid.View(), "bx"); // x matches no row and is dropped
    EXPECT_EQ(grid.View()->SearchText(), "b");
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Bolle");
    QTest::keyClick(grid.View(), Qt::Key_Backspace);
    QTest::keyClicks(grid.View(), "SP");
    EXPECT_EQ(dataSet.FieldByName("navn")->AsString(), "Spann");
}

TEST_F(NaxResultGridTest, GroupModeGroupsAllRowsWithCountsAndWalksThemInDisplayOrder)
{
    grid.AddDefaultColumns();
    grid.SetMultiSelect(true);
    grid.show();
    EXPECT_FALSE(grid.GroupPanel()->isVisible());
    grid.SetGroupMode(true);
    EXPECT_TRUE(grid.GroupPanel()->isVisible());

    grid.SortByColumn(grid.ColumnOfField("navn"), false);
    grid.GroupByColumn(grid.ColumnOfField("kategori"));
    EXPECT_EQ(TopRows(), QStringList({"KATEGORI:  Antall: 1", "KATEGORI: Kar Antall: 3", "KATEGORI: Verktøy Antall: 2"}));
    // Within the groups the rows keep the grid's sort; every row of the dataset is there.
    EXPECT_EQ(Ids(grid.DataSetRowsInDisplayOrder()), QStringList({"6", "2", "3", "5", "4", "1"}));
    // The dataset's current record stays focused, its group opened.
    EXPECT_EQ(grid.FocusedDataSetRow(), dataSet.CurrentRow());

    // Selections survive a change of the sort within the groups.
    SelectRows({1, 2}); // Ause, Bolle
    grid.SortByColumn(grid.ColumnOfField("antall"), false);
    QStringList ids;
    grid.AddIDsOfSelectedRecords("id", ids);
    EXPECT_EQ(ids, QStringList({"2", "3"}));
    EXPECT_EQ(Ids(grid.DataSetRowsInDisplayOrder()), QStringList({"6", "2", "5", "3", "4", "1"}));

    // Two levels; the counts are per group.
    grid.GroupByColumn(grid.ColumnOfField("antall"));
    const TNaxGridModel& model = *grid.Model();
    const QModelIndex kar = model.index(1, 0);
    ASSERT_EQ(model.rowCount(kar), 3);
    EXPECT_EQ(model.index(0, 0, kar).data(TNaxGridModel::GroupTextRole).toString(), "ANTALL:  Antall: 1");
    EXPECT_EQ(model.index(2, 0, kar).data(TNaxGridModel::GroupTextRole).toString(), "ANTALL: 10 Antall: 1");
    EXPECT_FALSE(model.IsGroupRow(model.index(0, 0, model.index(2, 0, kar))));

    // The walk from the first row to the last passes every data row once, skipping groups,
    // whether their groups are open or not.
    grid.CollapseAll();
    grid.View()->setCurrentIndex(model.index(0, 0));
    QStringList walked;
    while (grid.MoveFocus(1))
        walked << dataSet.FieldByName("id")->AsString();
    EXPECT_EQ(walked, QStringList({"6", "2", "5", "3", "4", "1"}));
    EXPECT_FALSE(grid.MoveFocus(1));
    EXPECT_TRUE(grid.MoveFocus(-1));
    EXPECT_EQ(dataSet.FieldByName("id")->AsString(), "4");

    grid.UngroupColumn(grid.ColumnOfField("kategori"));
    EXPECT_EQ(grid.GroupedColumns(), QList<int>({grid.ColumnOfField("antall")}));
    grid.SetGroupMode(false);
    EXPECT_FALSE(grid.GroupPanel()->isVisible());
    EXPECT_EQ(grid.GroupedColumns(), QList<int>());
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_FALSE(model.IsGroupRow(model.index(0, 0)));
}

// Under a Norwegian locale a decimal number shows a decimal comma in the grid, every digit
// kept; whole numbers and texts are shown as stored, and what goes to a file keeps the point.
TEST_F(NaxResultGridTest, DecimalsShowTheLocalesDecimalSignOnScreenAndThePointInFiles)
{
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    grid.BeginUpdate();
    grid.AddColumn({.fieldName = "navn", .caption = "Navn"});
    grid.AddColumn({.fieldName = "antall", .caption = "Antall"});
    grid.AddColumn({.fieldName = "vekt", .caption = "Vekt"});
    grid.EndUpdate();
    const TNaxGridModel& model = *grid.Model();
    const QString stored = dataSet.RowText(2, *dataSet.FieldByName("vekt"));
    ASSERT_TRUE(stored.contains(u'.')) << stored.toStdString();

    EXPECT_EQ(model.index(2, 2).data().toString(), QString(stored).replace(u'.', u','));
    EXPECT_EQ(model.index(2, 2).data(TNaxGridModel::ValueRole).toString().toStdString(), stored.toStdString());
    EXPECT_EQ(model.index(2, 1).data().toString(), "10");
    EXPECT_EQ(model.index(1, 2).data().toString(), "");
    EXPECT_EQ(model.index(0, 0).data().toString(), "Øks");

    const QString text = NaxGridContentAsText(grid.ExportContent(true));
    EXPECT_TRUE(text.contains(stored)) << text.toStdString();
    EXPECT_FALSE(text.contains(QString(stored).replace(u'.', u','))) << text.toStdString();
}

TEST_F(NaxResultGridTest, HtmlExportWritesTheVisibleColumnsOfAllOrTheSelectedRows)
{
    grid.BeginUpdate();
    grid.AddColumn({.fieldName = "id", .caption = "Nr."});
    grid.AddColumn({.fieldName = "navn", .caption = "Navn"});
    grid.AddColumn({.fieldName = "kategori", .caption = "Kategori", .visible = false});
    grid.AddColumn({.fieldName = "antall", .caption = "Antall"});
    grid.AddColumn({.fieldName = "merknad", .caption = "Merknad <fritekst>", .kind = TNaxGridColumnKind::Memo});
    grid.EndUpdate();
    grid.MoveColumn(3, 1);
    grid.SetMultiSelect(true);
    SelectRows({4, 2});
    QTemporaryDir folder;
    const QString selected = folder.filePath("markerte.htm");
    const QString all = folder.filePath("alle.htm");
    ASSERT_TRUE(NaxWriteGridAsHTML(grid.ExportContent(false), selected));
    ASSERT_TRUE(NaxWriteGridAsHTML(grid.ExportContent(true), all));

    const QString head = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n</head>\n<body>\n"
                         "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n"
                         "<tr><th>Nr.</th><th>Antall</th><th>Navn</th><th>Merknad &lt;fritekst&gt;</th></tr>\n";
    const QString tail = "</table>\n</body>\n</html>\n";
    const QString row1 = "<tr><td align=\"right\">1</td><td align=\"right\">2</td><td>Øks</td><td>skaft av ask</td></tr>\n";
    const QString row2 = "<tr><td align=\"right\">2</td><td align=\"right\">&nbsp;</td><td>Ause</td><td>&nbsp;</td></tr>\n";
    const QString row3 = "<tr><td align=\"right\">3</td><td align=\"right\">10</td><td>Bolle</td><td>to linjer<br>har den</td></tr>\n";
    const QString row4 = "<tr><td align=\"right\">4</td><td align=\"right\">1</td><td>Kniv</td><td>&nbsp;</td></tr>\n";
    const QString row5 = "<tr><td align=\"right\">5</td><td align=\"right\">7</td><td>Spann</td><td>tre &amp; &lt;fire&gt;</td></tr>\n";
    const QString row6 = "<tr><td align=\"right\">6</td><td align=\"right\">3</td><td>Perle</td><td>&nbsp;</td></tr>\n";
    EXPECT_EQ(ReadFile(selected).toStdString(), (head.arg("markerte") + row3 + row5 + tail).toStdString());
    EXPECT_EQ(ReadFile(all).toStdString(), (head.arg("alle") + row1 + row2 + row3 + row4 + row5 + row6 + tail).toStdString());
}

TEST_F(NaxResultGridTest, ExcelExportWritesTypedCellsUnderABoldFrozenHeader)
{
    grid.BeginUpdate();
    for (const QString field : {"navn", "antall", "vekt", "funnet", "registrert", "merknad"})
        grid.AddColumn({.fieldName = field, .caption = field.toUpper(), .width = 80});
    grid.EndUpdate();
    grid.SetColumnWidth(0, 140);
    grid.SetMultiSelect(true);
    SelectRows({0, 2});
    QTemporaryDir folder;
    const QString path = folder.filePath("funn.xlsx");
    ASSERT_TRUE(NaxWriteGridAsExcel(grid.ExportContent(false), path));

    const QString sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
    const auto part = [&](const QString& from, const QString& to) {
        const qsizetype start = sheet.indexOf(from);
        return start < 0 ? QString() : sheet.mid(start, sheet.indexOf(to, start) + to.size() - start);
    };
    EXPECT_EQ(part("<sheetData>", "</sheetData>").toStdString(),
              "<sheetData>"
              "<row r=\"1\">"
              "<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>NAVN</t></is></c>"
              "<c r=\"B1\" s=\"1\" t=\"inlineStr\"><is><t>ANTALL</t></is></c>"
              "<c r=\"C1\" s=\"1\" t=\"inlineStr\"><is><t>VEKT</t></is></c>"
              "<c r=\"D1\" s=\"1\" t=\"inlineStr\"><is><t>FUNNET</t></is></c>"
              "<c r=\"E1\" s=\"1\" t=\"inlineStr\"><is><t>REGISTRERT</t></is></c>"
              "<c r=\"F1\" s=\"1\" t=\"inlineStr\"><is><t>MERKNAD</t></is></c></row>"
              "<row r=\"2\">"
              "<c r=\"A2\" t=\"inlineStr\"><is><t>Øks</t></is></c>"
              "<c r=\"B2\"><v>2</v></c><c r=\"C2\"><v>1.5</v></c>"
              "<c r=\"D2\" s=\"2\"><v>46024</v></c><c r=\"E2\" s=\"3\"><v>46024.4375</v></c>"
              "<c r=\"F2\" t=\"inlineStr\"><is><t>skaft av ask</t></is></c></row>"
              "<row r=\"3\">"
              "<c r=\"A3\" t=\"inlineStr\"><is><t>Bolle</t></is></c>"
              "<c r=\"B3\"><v>10</v></c><c r=\"C3\"><v>0.25</v></c>"
              "<c r=\"D3\" s=\"2\"><v>45783</v></c><c r=\"E3\" s=\"3\"><v>45783.33333333334</v></c>"
              "<c r=\"F3\" t=\"inlineStr\"><is><t>to linjer\nhar den</t></is></c></row>"
              "</sheetData>");
    EXPECT_TRUE(part("<pane", "/>").contains("ySplit=\"1\"")) << sheet.toStdString();
    // 140 pixels, as the sheet counts its widths.
    EXPECT_TRUE(part("<cols>", "</cols>").contains("<col min=\"1\" max=\"1\" width=\"20\" customWidth=\"1\"/>"))
        << part("<cols>", "</cols>").toStdString();
    EXPECT_TRUE(ZipEntry(path, "xl/styles.xml").contains("<b/>"));

    // A cancelled export leaves no file.
    const QString cancelled = folder.filePath("avbrutt.xlsx");
    EXPECT_FALSE(NaxWriteGridAsExcel(grid.ExportContent(true), cancelled, [](int, int) { return false; }));
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_FALSE(NaxWriteGridAsHTML(grid.ExportContent(true), cancelled, [](int, int) { return false; }));
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_THROW(NaxWriteGridAsHTML(grid.ExportContent(true), folder.filePath("mangler/funn.htm")), Exception);
}

// A strict reader takes the workbook as it is under every locale, the Norwegian one too,
// whose decimal comma must not reach the sheet's widths and margins.
TEST_F(NaxResultGridTest, ExcelExportOpensInAStrictReaderUnderTheUsersLocale)
{
    // The test program's own run under a Norwegian locale says which one it expects.
    if (const QByteArray expected = qgetenv("NAX_TEST_EXPECT_LOCALE"); !expected.isEmpty())
        ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), expected.constData());
    grid.BeginUpdate();
    for (const QString field : {"navn", "vekt", "funnet"})
        grid.AddColumn({.fieldName = field, .caption = field.toUpper(), .width = 90});
    grid.EndUpdate();
    QTemporaryDir folder;
    const QString path = folder.filePath("funn.xlsx");
    ASSERT_TRUE(NaxWriteGridAsExcel(grid.ExportContent(true), path));

    // The system's interpreter, whose module the bootstrap installs.
    QProcess reader;
    reader.start("/usr/bin/python3", {"-c", R"PY(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
print(sheet.column_dimensions["A"].width > 12, sheet.page_margins.left)
for row in sheet.iter_rows(min_row=2, max_row=3, values_only=True):
    print(*row, sep="|")
)PY", path});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).toStdString(),
              "True 0.7\n"
              "Øks|1.5|2026-01-02 00:00:00\n"
              "Ause|None|None\n");
}

// The sheet bears the file's name as far as a sheet's name may hold it.
TEST_F(NaxResultGridTest, ExcelExportNamesTheSheetAfterTheFile)
{
    grid.BeginUpdate();
    grid.AddColumn({.fieldName = "navn", .caption = "NAVN", .width = 80});
    grid.EndUpdate();
    QTemporaryDir folder;
    const struct {
        const char* file;
        const char* sheet;
    } cases[] = {
        {"Gjenstander i magasin.xlsx", "Gjenstander i magasin"},
        {"Funn [2025]: øks?.xlsx", "Funn 2025 øks"},
        {"'sitert'.xlsx", "sitert"},
        {"Gjenstander fra utgravningen på Åsen i 2025.xlsx", "Gjenstander fra utgravningen på"},
        {"[]*.xlsx", "Ark1"},
    };
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromUtf8(c.file));
        ASSERT_TRUE(NaxWriteGridAsExcel(grid.ExportContent(true), path)) << c.file;
        // Read under a plain name: unzip takes brackets and stars in its argument as patterns.
        const QString plain = folder.filePath("les.xlsx");
        ASSERT_TRUE(QFile::rename(path, plain));
        const QString workbook = ZipEntry(plain, "xl/workbook.xml");
        EXPECT_TRUE(workbook.contains(QStringLiteral("<sheet name=\"%1\"").arg(QString::fromUtf8(c.sheet))))
            << workbook.toStdString();
        QFile::remove(plain);
    }
}

// The export asks for the file in the user's documents folder, or in the home folder where
// there is none, and a cancelled question writes nothing.
TEST_F(NaxResultGridTest, ExportsAskForTheFileInTheUsersDocuments)
{
    for (const bool withDocuments : {true, false}) {
        QTemporaryDir home;
        if (withDocuments)
            ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
        const QByteArray homeBefore = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        const auto restoreHome = qScopeGuard([&homeBefore] { qputenv("HOME", homeBefore); });
        QString folder;
        QTimer::singleShot(0, [&folder] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            dialog->reject();
        });
        EXPECT_FALSE(NaxSaveGridAsHTML(grid, true));
        EXPECT_EQ(folder, QDir(withDocuments ? home.filePath(QStringLiteral("Documents")) : home.path()).absolutePath());
        EXPECT_EQ(NaxUserDocumentsFolder(), folder) << "where a report printed to a file goes too";
    }
}

// The status line as the grid reaches it: what the main window's reporter was told in passing.
class ToldInPassing : public INaxStatusLine {
public:
    ToldInPassing() : m_before(NaxSetStatusLine(this)) {}
    ~ToldInPassing() override { NaxSetStatusLine(m_before); }
    void TellInPassing(const QString& message) override { told << message; }

    QStringList told;

private:
    INaxStatusLine* m_before;
};

// Each export says in passing on the status line the main window installs which file it wrote.
TEST_F(NaxResultGridTest, AnExportNamesItsFileOnTheStatusLine)
{
    ToldInPassing statusLine;
    QTemporaryDir folder;
    const struct {
        bool (*save)(const TNaxResultGrid&, bool);
        const char* file;
    } cases[] = {{NaxSaveGridAsHTML, "funn.htm"}, {NaxSaveGridAsExcel, "funn.xlsx"}};
    QStringList expected;
    for (const auto& c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        QTimer::singleShot(0, [&path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        ASSERT_TRUE(c.save(grid, true)) << c.file;
        ASSERT_TRUE(QFile::exists(path)) << c.file;
        expected << QStringLiteral("Lagret i filen ") + path;
    }
    EXPECT_EQ(statusLine.told, expected);
}

// The sheet's date cells start at 1 March 1900, the first day every spreadsheet shows alike;
// an older date (a collection's nineteenth-century ones) is ISO text, which shows as written
// and sorts as the dates do. A text too long for a cell is cut with a marker, never left out.
TEST_F(NaxResultGridTest, ExportsWriteDatesBeforeMarch1900AsTextAndCutOverlongTexts)
{
    Superuser().Query("INSERT INTO gridtest.funn (id, navn, funnet, registrert, merknad) VALUES "
                      "(7, 'Trommestikke', '1850-06-01', '1880-10-12 12:00', repeat('abcdefghij', 4000)), "
                      "(8, 'Skje', '1899-12-29', '1900-01-01 06:00', 'kort'), "
                      "(9, 'Kniv', '1900-02-28', '1900-03-01 12:00', 'kort'), "
                      "(10, 'Sag', '1900-03-01', '0999-02-03', 'kort')");
    dataSet.Refresh();
    grid.BeginUpdate();
    for (const QString field : {"funnet", "registrert", "merknad"})
        grid.AddColumn({.fieldName = field, .caption = field.toUpper(), .width = 80});
    grid.EndUpdate();
    grid.SetMultiSelect(true);
    SelectRows({6, 7, 8, 9});
    QTemporaryDir folder;
    const QString path = folder.filePath("gamle.xlsx");
    ASSERT_TRUE(NaxWriteGridAsExcel(grid.ExportContent(false), path));

    const QString sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
    const auto text = [](const QString& cell, const QString& value) {
        return "<c r=\"" + cell + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    };
    // Days counted from 1 January 1900 as day 1, 29 February 1900 among them, in a date style.
    const auto date = [](const QString& cell, const QString& days) {
        return "<c r=\"" + cell + "\" s=\"[23]\"><v>" + QRegularExpression::escape(days) + "</v></c>";
    };
    for (const QString& cell : {QRegularExpression::escape(text("A2", "1850-06-01")),
                                QRegularExpression::escape(text("B2", "1880-10-12 12:00:00")),
                                QRegularExpression::escape(text("A3", "1899-12-29")),
                                QRegularExpression::escape(text("B3", "1900-01-01 06:00:00")),
                                QRegularExpression::escape(text("A4", "1900-02-28")), date("B4", "61.5"), date("A5", "61"),
                                QRegularExpression::escape(text("B5", "0999-02-03"))})
        EXPECT_TRUE(sheet.contains(QRegularExpression(cell))) << cell.toStdString();
    const QString cut = QString("abcdefghij").repeated(4000).left(32767 - 6) + " [...]";
    EXPECT_TRUE(sheet.contains(text("C2", cut)));

    // A strict reader takes the texts as texts and the dates as dates.
    QProcess reader;
    reader.start("/usr/bin/python3", {"-c", R"PY(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.iter_rows(min_row=2, max_row=5, max_col=2):
    print(*(f"{cell.is_date} {cell.value}" for cell in row), sep="|")
)PY", path});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).toStdString(),
              "False 1850-06-01|False 1880-10-12 12:00:00\n"
              "False 1899-12-29|False 1900-01-01 06:00:00\n"
              "False 1900-02-28|True 1900-03-01 12:00:00\n"
              "True 1900-03-01 00:00:00|False 0999-02-03\n");
}

// Dates the client has no date for (before year 1, after 9999, infinity) show in the grid as
// the server's ISO text, never empty, and every export writes them so, the sheet as text.
// The HTML table and the copied text write every date as the grid shows it, in the user's
// format, old ones too.
TEST_F(NaxResultGridTest, ExportsWriteDatesAsTheGridShowsThem)
{
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
    Superuser().Query("INSERT INTO gridtest.funn (id, navn, funnet, registrert) VALUES "
                      "(7, 'Mynt', '0044-03-15 BC', '10000-01-01 12:00'), "
                      "(8, 'Stein', 'infinity', '-infinity'), "
                      "(9, 'Trommestikke', '1850-06-01', '1880-10-12 12:00')");
    dataSet.Refresh();
    grid.BeginUpdate();
    for (const QString field : {"navn", "funnet", "registrert"})
        grid.AddColumn({.fieldName = field, .caption = field.toUpper(), .width = 80});
    grid.EndUpdate();
    grid.SetMultiSelect(true);
    SelectRows({6, 7, 8});
    const QStringList shownRows[] = {{"Mynt", "0044-03-15 BC", "10000-01-01 12:00:00"},
                                     {"Stein", "infinity", "-infinity"},
                                     {"Trommestikke", "01.06.1850", "12.10.1880 12:00"}};
    QString html;
    QString text;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QModelIndex cell = grid.Model()->index(6 + row, column);
            const auto* cells = qobject_cast<const QStyledItemDelegate*>(grid.View()->itemDelegateForIndex(cell));
            ASSERT_TRUE(cells);
            EXPECT_EQ(cells->displayText(cell.data(), QLocale()), shownRows[row][column]);
        }
        html += "<tr><td>" + shownRows[row].join("</td><td>") + "</td></tr>\n";
        text += shownRows[row].join('\t') + "\r\n";
    }
    QTemporaryDir folder;
    const QString htmlPath = folder.filePath("datoer.htm");
    ASSERT_TRUE(NaxWriteGridAsHTML(grid.ExportContent(false), htmlPath));
    EXPECT_TRUE(ReadFile(htmlPath).contains(html)) << ReadFile(htmlPath).toStdString();
    EXPECT_EQ(NaxGridContentAsText(grid.ExportContent(false)).toStdString(), text.toStdString());

    const QString xlsx = folder.filePath("datoer.xlsx");
    ASSERT_TRUE(NaxWriteGridAsExcel(grid.ExportContent(false), xlsx));
    const QString sheet = ZipEntry(xlsx, "xl/worksheets/sheet1.xml");
    for (const auto& [cell, value] : {std::pair {"B2", "0044-03-15 BC"}, {"C2", "10000-01-01 12:00:00"},
                                      {"B3", "infinity"}, {"C3", "-infinity"}, {"B4", "1850-06-01"}})
        EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>").arg(cell, value)))
            << cell;
}

// The export is written beside its target: a cancel, or a disk that fills up, leaves an
// earlier file byte for byte and nothing else, and a failure names the file and the reason.
TEST_F(NaxResultGridTest, AnExportThatIsCancelledOrFailsLeavesTheEarlierFileAsItWas)
{
    // Enough text that does not pack small, so that the capped disk fills up.
    Superuser().Query("INSERT INTO gridtest.funn (id, navn, merknad) SELECT 100 + n, 'Prøve', "
                      "(SELECT string_agg(md5(n::text || i::text), '') FROM generate_series(1, 100) AS i) "
                      "FROM generate_series(1, 50) AS n");
    dataSet.Refresh();
    grid.BeginUpdate();
    grid.AddColumn({.fieldName = "merknad", .caption = "MERKNAD", .width = 80});
    grid.EndUpdate();
    QTemporaryDir folder;
    const struct {
        const char* name;
        bool (*write)(const TNaxGridExportContent&, const QString&, const TNaxExportProgress&);
    } formats[] = {{"funn.xlsx", &NaxWriteGridAsExcel}, {"funn.htm", &NaxWriteGridAsHTML}};
    const QByteArray earlier("den gamle filen\n");
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        const QString path = folder.filePath(format.name);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(earlier);
        old.close();

        EXPECT_FALSE(format.write(grid.ExportContent(true), path, [](int, int) { return false; }));
        EXPECT_EQ(ReadFile(path).toUtf8(), earlier);
        {
            NaxTest::FileSizeCap cap(4096);
            EXPECT_THAT([&] { format.write(grid.ExportContent(true), path, {}); },
                        ::testing::ThrowsMessage<Exception>(::testing::AllOf(
                            ::testing::HasSubstr(QStringLiteral("Kunne ikke skrive filen \"%1\": ").arg(path).toStdString()),
                            ::testing::HasSubstr("File too large"))));
        }
        EXPECT_EQ(ReadFile(path).toUtf8(), earlier);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(format.name)});
        QFile::remove(path);
    }
}

TEST_F(NaxResultGridTest, PictureColumnsShowThePictureScaledToTheRowHeight)
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    Superuser().Query("UPDATE gridtest.funn SET bilde = decode('" + QString::fromLatin1(png.toHex()) + "', 'hex') WHERE id = 1");
    dataSet.SetSQL("select id, bilde from gridtest.funn order by id");
    dataSet.Open();
    grid.AddColumn({.fieldName = "bilde", .width = 200, .kind = TNaxGridColumnKind::Picture});
    grid.show();

    const QRect cell = grid.View()->visualRect(grid.Model()->DataRowAt(0));
    const QImage shown = grid.View()->viewport()->grab().toImage();
    const int height = cell.height() - 2;
    EXPECT_EQ(shown.pixelColor(cell.left() + 2 + 2 * height - 1, cell.center().y()), QColor(Qt::red));
    EXPECT_NE(shown.pixelColor(cell.left() + 2 + 2 * height + 2, cell.center().y()), QColor(Qt::red));
    EXPECT_EQ(grid.Model()->DataRowAt(0).data().toString(), "");
}

TEST_F(NaxResultGridTest, TextCellsLookAsTheStyleDrawsThem)
{
    // Texts that fit and that are cut, long and short, numbers to the right, empty cells, a
    // two-line remark, a tab, letters beyond Latin-1, a text that fits but for its trailing
    // spaces, a text of thousands of characters and a column too narrow for an ellipsis; in
    // rows selected and not, in a window active and not.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid.View()) + 1;
    const int fitsButForItsSpaces = grid.View()->fontMetrics().horizontalAdvance("mellomrom") + 2 * margin + 1;
    struct Case {
        const char* name;
        const char* sql;
        std::map<int, int> widths;
    };
    const Case cases[] = {
        {"finds", "select id, navn, kategori, antall, vekt, funnet, registrert, merknad from gridtest.funn order by id",
         {{1, 30}, {7, 70}}},
        {"texts",
         "select * from (values (1, 'kort', 'en lang tekst som blir kuttet langt før slutten av cella', 12345.5),"
         " (2, 'mellomrom   ', 'tab' || chr(9) || 'inni og mer', -7), (3, 'Čoavddáš ŋ', 'Påsydde perler i flere farger.', 0),"
         " (4, 'lang', rpad('en tekst lengre enn det som kan vises ', 5000, 'og mer '), 1))"
         " t(id, navn, tekst, tall)",
         {{1, fitsButForItsSpaces}, {2, 90}, {3, 6}}},
    };
    QAbstractItemDelegate* own = grid.View()->itemDelegate();
    QStyledItemDelegate styled;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        dataSet.SetSQL(test.sql);
        dataSet.Open();
        grid.BeginUpdate();
        grid.ClearColumns();
        grid.AddDefaultColumns();
        grid.EndUpdate();
        for (const auto& [column, width] : test.widths)
            grid.View()->setColumnWidth(column, width);
        grid.View()->selectionModel()->clearSelection();
        SelectRows({1, 2});
        grid.show();
        for (const bool active : {true, false}) {
            SCOPED_TRACE(active ? "active" : "inactive");
            if (active)
                grid.activateWindow();
            else
                QApplication::setActiveWindow(nullptr);
            grid.View()->setItemDelegate(own);
            const QImage shown = grid.View()->viewport()->grab().toImage();
            grid.View()->setItemDelegate(&styled);
            const QImage byStyle = grid.View()->viewport()->grab().toImage();
            EXPECT_TRUE(shown == byStyle);
        }
        grid.View()->setItemDelegate(own);
    }
}

TEST_F(NaxResultGridTest, RowsReplacedInPlacePaintTheRowsInSightAgain)
{
    // More rows than the viewport is high in pixels (fewer than a search shows before the rest
    // have come), then the same number of rows with other values: the focus stays on the first
    // row and nothing scrolls, and the rows in sight, from the top of the viewport to its bottom,
    // are painted again.
    ShowMoreRowsThanFitInSight();

    struct TPaints : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } paints;
    grid.View()->viewport()->installEventFilter(&paints);
    // A search run anew: the rows shown go and the new ones come as one change.
    bool opened = false;
    dataSet.OpenInThread("select g as id, 'ny ' || g as navn from generate_series(1, 200) g order by g",
                         [&](std::exception_ptr) { opened = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, NaxTest::kHungAfterMs));
    QCoreApplication::processEvents();
    grid.View()->viewport()->removeEventFilter(&paints);

    EXPECT_EQ(grid.View()->indexAt(QPoint(1, 1)).siblingAtColumn(1).data().toString(), "ny 1");
    const QRegion unpainted =
        QRegion(0, 0, grid.View()->columnWidth(0), grid.View()->viewport()->height()) - paints.painted;
    EXPECT_TRUE(unpainted.isEmpty()) << "unpainted from y " << unpainted.boundingRect().top() << " to "
                                     << unpainted.boundingRect().bottom();
}

TEST_F(NaxResultGridTest, RowsReplacedInPlaceTakeTheFirstRowsHeightScrolledOrNot)
{
    // Every row is as high as the first, as the first search sets it; a search run anew with
    // the grid scrolled down sets it from its own first row as well.
    ShowMoreRowsThanFitInSight();
    grid.View()->scrollToBottom();
    QCoreApplication::processEvents();
    const QModelIndex last = grid.Model()->DataRowAt(199);
    const int oneLine = grid.View()->visualRect(last).height();

    bool opened = false;
    dataSet.OpenInThread("select g as id, case g when 1 then 'to' || chr(10) || 'linjer' else 'ny ' || g end as navn "
                         "from generate_series(1, 200) g order by g",
                         [&](std::exception_ptr) { opened = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, NaxTest::kHungAfterMs));
    QCoreApplication::processEvents();

    EXPECT_GT(grid.View()->visualRect(grid.Model()->DataRowAt(199)).height(), oneLine);
}

TEST_F(NaxResultGridTest, DraggingRowsHandsTheSelectedRowsToTheHook)
{
    grid.AddDefaultColumns();
    grid.SetMultiSelect(true);
    grid.show();
    std::vector<int> dragged;
    grid.SetRowDragStart([&](const std::vector<int>& rows) { dragged = rows; });
    SelectRows({1, 3});
    QWidget* viewport = grid.View()->viewport();
    const QPoint from = grid.View()->visualRect(grid.Model()->DataRowAt(3)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    // The first move starts dragging, the next one far enough away hands the drag over.
    for (const QPoint to : {from + QPoint(0, 2), from + QPoint(0, 30)}) {
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    EXPECT_EQ(Ids(dragged), QStringList({"2", "4"}));
}
