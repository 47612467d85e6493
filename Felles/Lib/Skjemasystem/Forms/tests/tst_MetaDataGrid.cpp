/*
 * Tests the NaxExpressGrid helpers that tie a result grid to table metadata. These helpers make
 * columns from a stored field layout or from a single field, pick a column kind, give columns
 * captions and widths from a table, decode picture cells and read the ids of selected rows. Each
 * test calls Open, which runs a select on the fixture's connection and stacks a data set, a model
 * over it and a grid over the model with default columns; the helpers then change the grid's
 * columns. Tables are reached by id through Table(), and StoredLayout reads a saved layout from
 * the database onto a fresh node tree.
 */
#include "NAX_FieldLayoutManager.h"
#include "NAX_FieldLayouts.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaData_ExpressGrid.h"
#include "NAX_TableNodes.h"
#include "NAX_TableObjects.h"
#include "NaxException.h"
#include "NaxFormsTest.h"
#include "NaxGridModel.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"

#include <QBuffer>
#include <QScopeGuard>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

namespace {

// Table ids of the metadata, passed to Table() and StoredLayout().
const int kObjects = 1;
const int kPlaces = 4;
const int kEvents = 5;
const int kPhotographs = 32;
const int kMediaFiles = 33;

// A grid over the rows of a select on the curator's connection.
class MetaDataGridTest : public NaxTest::FormsTest {
protected:
    void Open(const QString& sql)
    {
        // Each call replaces the data set, the model and the grid, so a test can open a second
        // select on the same fixture.
        dataSet = connection->OpenDataSet(sql);
        rows = std::make_unique<TOracleDataSetModel>(dataSet.get());
        grid = std::make_unique<TNaxResultGrid>(rows.get());
        grid->resize(800, 300);
        // The grid starts with default columns; tests that build their own columns clear them
        // first.
        grid->AddDefaultColumns();
    }

    // Field name, caption and width of every column.
    QStringList Columns() const
    {
        QStringList columns;
        for (int column = 0; column < grid->ColumnCount(); ++column)
            columns << QStringLiteral("%1 %2 %3")
                           .arg(grid->Column(column).fieldName, grid->Model()->headerData(column, Qt::Horizontal).toString(),
                                QString::number(grid->Column(column).width));
        return columns;
    }

    void SelectRows(const QList<int>& positions)
    {
        // Positions are places in the display; DataRowAt maps each to its model row, and Select
        // adds rows to the selection without clearing it.
        for (const int position : positions)
            grid->View()->selectionModel()->select(grid->Model()->DataRowAt(position),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The stored layout of the table so named, read onto a new tree of the table.
    static std::shared_ptr<TNaxMetaData_FieldLayout> StoredLayout(int tableId, const QString& name)
    {
        TNaxMetaData_OracleFieldLayoutManager manager(connection);
        QStringList names;
        QList<qint64> ids;
        // Fills names and ids side by side, so a name's index gives its layout id.
        manager.GetLayoutList(tableId, names, ids);
        EXPECT_TRUE(names.contains(name));
        auto layout = TNaxMetaData_FieldLayout::Create(metaData);
        layout->SetRootNode(TNaxTableNode::CreateRoot(Table(tableId)));
        TNaxTableNodes nodes;
        // The tree is built before the XML is loaded, since the layout's fields are read onto it.
        layout->GetRootNode()->BuildTree(nodes, 1);
        layout->LoadFromXML(manager.LoadLayout(int(ids.at(names.indexOf(name)))).LayoutXML);
        return layout;
    }

    // Declared in this order so that destruction runs grid, then model, then data set: each goes
    // before what it shows.
    std::unique_ptr<TOracleDataSet> dataSet;
    std::unique_ptr<TOracleDataSetModel> rows;
    std::unique_ptr<TNaxResultGrid> grid;
};

QByteArray PngOf(const QImage& picture)
{
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    return png.data();
}

} // namespace

// The objects' standard layout has five fields, the condition's name through its key; the
// select has a sixth, the key, which the search window reads but does not show.
TEST_F(MetaDataGridTest, ColumnsFromALayoutAreBoundToTheFirstFieldsOfTheDataSetWithTheFieldsCaptionsAndWidths)
{
    Open("SELECT G.MUSEUMSNR, G.UNR, G.GJENSTANDSBESKRIVELSE, G.CURRENTPLACE, T.TILSTAND, G.GJENSTANDID "
         "FROM NAX_ETNO_GJENSTAND_O.GJENSTAND G LEFT JOIN NAX_ETNO_GJENSTAND_O.V_TILSTANDSKODE T "
         "ON T.TILSTANDSKODE = G.TILSTANDSKODE ORDER BY G.GJENSTANDID");
    const auto layout = StoredLayout(kObjects, "Standard");
    ASSERT_EQ(layout->GetFieldsInLayout()->GetCount(), 5);

    NaxExpressGrid_CreateColumnsFromLayout(grid.get(), *layout->GetFieldsInLayout());

    EXPECT_EQ(Columns(), QStringList({"MUSEUMSNR Museumsnr. 90", "UNR Undernr. 60", "GJENSTANDSBESKRIVELSE Beskrivelse 250",
                                      "CURRENTPLACE Nåværende plassering 200", "TILSTAND Tilstand 120"}));
    // Columns are bound by position: column n to the data set's field n.
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(grid->Model()->Field(column), dataSet->Fields(column));
    EXPECT_EQ(grid->Model()->index(0, 0).data().toString(), dataSet->Fields(0)->AsString());

    // A select with fewer fields than the layout cannot be shown by it.
    Open("SELECT G.MUSEUMSNR, G.UNR FROM NAX_ETNO_GJENSTAND_O.GJENSTAND G");
    EXPECT_THROW(NaxExpressGrid_CreateColumnsFromLayout(grid.get(), *layout->GetFieldsInLayout()), EAssertionFailed);
}

TEST_F(MetaDataGridTest, ImageFieldsGetPictureColumnsAndLongTextsMemoColumns)
{
    // Image fields of both tables give Picture columns, HAS_NOTE gives a Memo column, and a text
    // field and a key field give Plain ones.
    const struct {
        int table;
        const char* field;
        TNaxGridColumnKind kind;
    } cases[] = {
        {kPhotographs, "FRIMERKEBILDE", TNaxGridColumnKind::Picture},
        {kMediaFiles, "BILDE", TNaxGridColumnKind::Picture},
        {kEvents, "HAS_NOTE", TNaxGridColumnKind::Memo},
        {kPhotographs, "TITTEL", TNaxGridColumnKind::Plain},
        {kObjects, "GJENSTANDID", TNaxGridColumnKind::Plain},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NaxExpressGrid_ColumnKindForField(Table(c.table)->MustFindFieldByName(c.field)), c.kind) << c.field;
}

// The select names an image by its large object, as the query builder selects image fields.
TEST_F(MetaDataGridTest, APictureColumnDecodesTheLargeObjectOfTheImageWithTheFrameworksPictureLoader)
{
    QImage drawn(8, 6, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    // The lowest id; the select below reads this row and the two after it.
    const QString photo = NaxTest::Connection(database().asSuperuser())
                              .value("SELECT min(mediagruppe_enhets_id) FROM nax_felles.felles__mediagruppe_enhet");
    // Writes the PNG into large objects and stores them as the image of the row with that id and
    // of the next row.
    const auto stored = NaxTest::Connection(database().asSuperuser()).execute(
        "UPDATE nax_felles.felles__mediagruppe_enhet SET frimerkebilde = "
        "ROW(ROW(lo_from_bytea(0, decode($1, 'hex')), NULL, NULL, NULL, NULL, 1), 6, 8, NULL, 'PNG', NULL, NULL, "
        "'image/png')::ordsys.ordimage WHERE mediagruppe_enhets_id IN ($2::integer, $2::integer + 1)",
        {QString::fromLatin1(PngOf(drawn).toHex()), photo});
    ASSERT_TRUE(stored.error.isEmpty()) << stored.error.toStdString();
    // The second photograph's content is no picture.
    NaxTest::Connection(database().asSuperuser())
        .execute("SELECT lo_put(((frimerkebilde).source).localdata, 0, 'ingen bilde') "
                 "FROM nax_felles.felles__mediagruppe_enhet WHERE mediagruppe_enhets_id = $1::integer + 1",
                 {photo});

    Open("SELECT T.MEDIAGRUPPE_ENHETS_ID, T.TITTEL, T.FRIMERKEBILDE.GetBFile() FRIMERKEBILDE "
         "FROM NAX_FELLES.FELLES__MEDIAGRUPPE_ENHET T WHERE T.MEDIAGRUPPE_ENHETS_ID BETWEEN " + photo + " AND " + photo
         + " + 2 ORDER BY 1");
    grid->ClearColumns();
    const int column = NaxExpressGrid_CreateColumnForField(
        grid.get(), Table(kPhotographs)->MustFindFieldByName("FRIMERKEBILDE"), "FRIMERKEBILDE");
    const TNaxGridColumn picture = grid->Column(column);
    ASSERT_EQ(picture.kind, TNaxGridColumnKind::Picture);
    // The loader takes the cell of the given display row in the picture column.
    const auto pictureOfRow = [&](int row) {
        return picture.pictureLoader(grid->Model()->DataRowAt(row, column));
    };

    const QImage shown = pictureOfRow(0);
    EXPECT_EQ(shown.size(), QSize(8, 6));
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_TRUE(pictureOfRow(1).isNull()); // unreadable: nothing shown, nothing raised
    EXPECT_TRUE(pictureOfRow(2).isNull()); // no picture
}

// A picture cell may hold the picture's bytes: they are read as the class that the owner's
// event chooses for the cell (the search window's is the class of the content); without an
// event, or for a field kept as bitmaps, as a bitmap.
TEST_F(MetaDataGridTest, BytesInAPictureCellAreReadAsTheClassTheOwnerChooses)
{
    QImage drawn(8, 6, QImage::Format_RGB32);
    drawn.fill(Qt::blue);
    // Hex of the blue picture saved in the given format, for use in a bytea literal.
    const auto encoded = [&](const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        drawn.save(&buffer, format);
        return QString::fromLatin1(bytes.toHex());
    };
    // Row 1 holds PNG bytes, row 2 holds BMP bytes and row 3 holds none.
    Open(QStringLiteral("SELECT 1 N, '\\x%1'::bytea FRIMERKEBILDE FROM dual UNION ALL SELECT 2, '\\x%2'::bytea FROM dual "
                        "UNION ALL SELECT 3, ''::bytea FROM dual ORDER BY 1")
             .arg(encoded("PNG"), encoded("BMP")));
    TNaxMetaData_Field* field = Table(kPhotographs)->MustFindFieldByName("FRIMERKEBILDE");
    // Rebuilds the picture column with the given class event and returns each row's decoded size;
    // a null picture has size 0 by 0.
    const auto pictures = [&](const TNaxGraphicClassEvent& graphicClass) {
        grid->ClearColumns();
        const int column = NaxExpressGrid_CreateColumnForField(grid.get(), field, "FRIMERKEBILDE", graphicClass);
        QList<QSize> sizes;
        for (int row = 0; row < 3; ++row)
            sizes << grid->Column(column).pictureLoader(grid->Model()->DataRowAt(row, column)).size();
        return sizes;
    };
    const QSize shown(8, 6);
    const QSize none(0, 0); // a null picture
    // Reading the class from the content decodes both formats; the empty row stays null.
    EXPECT_EQ(pictures(GetGraphicClassOfGraphicCell), (QList<QSize>{shown, shown, none}));
    EXPECT_EQ(pictures({}), (QList<QSize>{none, shown, none})) << "PNG bytes are no bitmap";
    // An event that always answers png decodes only the PNG row.
    EXPECT_EQ(pictures([](const QModelIndex&) { return TGraphicClass("png"); }), (QList<QSize>{shown, none, none}));

    // A field whose pictures are kept as bitmaps takes no event.
    const auto format = [&](const char* name) {
        const auto row = connection->OpenDataSet(
            QStringLiteral("SELECT '%1' FORMAT, 160 MAKS_BREDDE, 120 MAKS_HOYDE FROM dual").arg(QLatin1String(name)));
        field->GetImageInfo()->LoadFromDataset(*row);
    };
    format("bmp");
    // Sets JPEG back when the test leaves, also on an early return, so later tests do not see a
    // bitmap field.
    const auto jpegAgain = qScopeGuard([&] { format("JPEG"); });
    // Kept as bitmaps, the field ignores the event, and only the BMP row decodes.
    EXPECT_EQ(pictures(GetGraphicClassOfGraphicCell), (QList<QSize>{none, shown, none}));
}

TEST_F(MetaDataGridTest, CaptionsAndWidthsFromTheTableGoToTheColumnsOfItsFields)
{
    Open("SELECT ROWID, STED.* FROM NAX_ETNO_GJENSTAND_O.STED");
    // The width a default column gets, read before the columns are cleared.
    const int defaultWidth = grid->Column(grid->ColumnOfField("STEDID")).width;
    grid->ClearColumns();

    // A grid without columns gets one for every field first.
    NaxExpressGrid_ApplyTableToColumns(grid.get(), Table(kPlaces));
    // One column for each field of the select, ROWID included.
    EXPECT_EQ(grid->ColumnCount(), dataSet->FieldCount());
    const TNaxGridModel& model = *grid->Model();
    EXPECT_EQ(model.headerData(grid->ColumnOfField("STEDTEKST"), Qt::Horizontal).toString(), "Sted");
    EXPECT_EQ(grid->Column(grid->ColumnOfField("STEDTEKST")).width, 200);
    EXPECT_EQ(model.headerData(grid->ColumnOfField("STEDID"), Qt::Horizontal).toString(), "Steds-ID");
    EXPECT_EQ(grid->Column(grid->ColumnOfField("STEDID")).width, defaultWidth); // no width in the metadata

    // Fields without a column are passed over.
    grid->ClearColumns();
    // Only STEDSTYPE has a column; applying the table fills in its caption and width and adds no
    // column for the other fields.
    grid->AddColumn({.fieldName = "STEDSTYPE"});
    NaxExpressGrid_ApplyTableToColumns(grid.get(), Table(kPlaces));
    EXPECT_EQ(Columns(), QStringList({"STEDSTYPE Stedstype 80"}));
}

TEST_F(MetaDataGridTest, IdsOfTheSelectedRowsAndTheirObjectsFollowTheDisplayOrder)
{
    Open("SELECT S.STEDID, S.STEDTEKST FROM NAX_ETNO_GJENSTAND_O.STED S ORDER BY S.STEDID");
    const auto idAt = [&](int position) {
        return grid->Model()->DataRowAt(position).data().toString();
    };

    // Single select with a focused row: nothing selected, no fallback to the focused row.
    grid->View()->setCurrentIndex(grid->Model()->DataRowAt(1));
    QStringList ids;
    EXPECT_EQ(NaxExpressGrid_AddIDsOfSelectedRecords(grid.get(), "STEDID", ids), 0);
    EXPECT_TRUE(ids.isEmpty());

    grid->SetMultiSelect(true);
    // Selected out of order, yet the ids come back in display order 0, 2, 4; the lower-case stedid
    // still finds STEDID.
    SelectRows({4, 0, 2});
    EXPECT_EQ(NaxExpressGrid_AddIDsOfSelectedRecords(grid.get(), "stedid", ids), 3);
    EXPECT_EQ(ids, QStringList({idAt(0), idAt(2), idAt(4)}));

    // Walks the same rows as table objects, each of the places table, in the same order as the
    // ids.
    const auto objects = NaxExpressGrid_SelectedTableObjects(grid.get(), Table(kPlaces), "STEDID");
    QStringList walked;
    for (bool more = objects->First(); more; more = objects->Next()) {
        EXPECT_EQ(objects->GetCurrentTable(), Table(kPlaces));
        walked << objects->GetObjectID();
    }
    EXPECT_EQ(walked, ids);
    EXPECT_EQ(objects->GetCommonTable(), Table(kPlaces));

    // An unknown field is an Exception naming it here, but an assertion in SelectedTableObjects.
    EXPECT_THAT([&] { NaxExpressGrid_AddIDsOfSelectedRecords(grid.get(), "FINNESIKKE", ids); },
                ThrowsMessage<Exception>(HasSubstr("'FINNESIKKE' not found")));
    EXPECT_THROW(NaxExpressGrid_SelectedTableObjects(grid.get(), Table(kPlaces), "FINNESIKKE"), EAssertionFailed);

    // A grid whose rows are gone.
    rows.reset();
    grid->setObjectName("grdResultat");
    EXPECT_THAT([&] { NaxExpressGrid_AddIDsOfSelectedRecords(grid.get(), "STEDID", ids); },
                ThrowsMessage<Exception>(HasSubstr("Grid 'grdResultat' must have Datasource<>nil before calling the "
                                                   "NaxExpressGrid_AddIDsOfSelectedRecords routine.")));
}
