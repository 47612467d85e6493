/*
 * Tests graphic symbols, the image lists that hold their pictures for each format, and the table
 * icon lists. It works first on bare providers, then on the demo model built over the installed
 * services with an extra 24x24 format and a picture row without content. Symbols are found by name
 * without regard to case, and their ids come from one count shared by all providers, so the first
 * test must run first. An image list belongs to a named format and takes only pictures of that
 * format's size. TdmNaxMetadata appends the tables' icons after its built-in ones and gives each
 * table its index.
 */
#include "D_NAX_MetaData.h"
#include "NAX_GraphicSymbols_Imp.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "NaxInstalledServicesTest.h"
#include "NaxMessageRecorder.h"
#include "NaxRaises.h"

#include <QBuffer>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <gmock/gmock.h>


namespace {

using NaxTest::RaisesWith;

// Border colour of every test picture; the tree view test counts pixels of it to find any
// background left visible.
const QColor kBackground(255, 0, 255);

// A square of the colour on the background that the lower-left pixel gives.
QImage Picture(int size, const QColor& colour)
{
    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(kBackground);
    // The 2-pixel border stays background: for size 16 the colour covers 2 to 13 on both axes, so
    // (0, 15) is background and (8, 8) is the colour.
    QPainter(&picture).fillRect(2, 2, size - 4, size - 4, colour);
    return picture;
}

// Builds an ordsys.ordimage SQL expression holding the picture. The BMP bytes go into a new large
// object decoded from hex, the width is used for both width and height, which holds only for the
// square pictures made here, and the byte count follows.
QString BitmapLiteral(const QImage& picture)
{
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return QStringLiteral("ROW(ROW(lo_from_bytea(0, decode('%1', 'hex')), NULL, NULL, NULL, NULL, 1), %2, %2, %3, "
                          "'BMP', NULL, NULL, 'image/bmp')::ordsys.ordimage")
        .arg(QString::fromLatin1(bitmap.toHex()))
        .arg(picture.width())
        .arg(bitmap.size());
}

// A pixel counts as transparent only when its alpha is exactly 0.
bool IsTransparentAt(const QPixmap& pixmap, int x, int y)
{
    return pixmap.toImage().pixelColor(x, y).alpha() == 0;
}

} // namespace

// Runs before any other test of the program makes a symbol.
TEST(GraphicSymbols, TheFirstSymbolOfTheRunHasId1AndNoIdIsGivenTwice)
{
    TNaxGraphicSymbolProvider provider;
    const auto first = provider.GetSymbol("Metabasen#Soek");
    EXPECT_EQ(first->GetID(), 1);
    // Names match without case: the upper-case and lower-case forms return the same object, whose
    // name keeps the spelling of the first request.
    EXPECT_EQ(provider.GetSymbol("METABASEN#SOEK"), first);
    EXPECT_EQ(provider.FindSymbol("metabasen#soek", true), first);
    EXPECT_EQ(first->GetName(), "Metabasen#Soek");
    EXPECT_EQ(provider.GetSymbol("Metabasen#Info")->GetID(), 2);
    TNaxGraphicSymbolProvider another;
    // A second provider goes on from 3 instead of starting again, so ids stay unique across
    // providers.
    EXPECT_EQ(another.GetSymbol("Metabasen#Soek")->GetID(), 3);

    // With false, an unknown name gives nullptr; with true, it throws.
    EXPECT_EQ(provider.FindSymbol("Finnes ikke", false), nullptr);
    EXPECT_THAT([&] { provider.FindSymbol("Finnes ikke", true); },
                RaisesWith("Klarte ikke finne grafisk symbol med navn: Finnes ikke"));
}

TEST(GraphicSymbols, AnImageListKeepsTheLaterPictureOfASymbolTransparentAndRefusesOtherSizes)
{
    TNaxGraphicSymbolProvider provider;
    provider.AddGraphicFormat("16x16", 16, 16);
    // Registering a format does not create its list. FindImageList sees a list only after
    // GetImageList, and GetImageList refuses a format that was never registered, as 32x32 is here.
    EXPECT_EQ(provider.FindImageList("16x16", false), nullptr);
    EXPECT_THAT([&] { provider.FindImageList("16x16", true); }, RaisesWith("Klarte ikke å finne imagelist med navn: 16x16"));
    EXPECT_THAT([&] { provider.GetImageList("32x32"); },
                RaisesWith("Klarte ikke finne \"grafikk-format\" med navn: 32x32"));
    // Format names match without case, so 16X16 and 16x16 give one list.
    const auto list = provider.GetImageList("16X16");
    EXPECT_EQ(provider.GetImageList("16x16"), list);
    EXPECT_EQ(provider.FindGraphicFormat("16X16", true)->GetWidth(), 16);

    const auto place = provider.GetSymbol("Tre#Sted");
    EXPECT_EQ(list->FindImageIndex(place, false), -1);
    EXPECT_THAT([&] { list->FindImageIndex(place, true); },
                RaisesWith("Klarte ikke finne imageindex for: Tre#Sted i formatet: 16x16"));
    // Both pictures of the symbol stay in the list, at 0 and 1, and the symbol then finds index 1,
    // the later one.
    list->AddImage(place, Picture(16, Qt::red));
    list->AddImage(place, Picture(16, Qt::blue));
    EXPECT_EQ(list->FindImageIndex(place, true), 1);
    const QPixmap& shown = list->GetImageList().Pixmap(1);
    // The lower-left corner was background, so it is transparent; the centre keeps its blue.
    EXPECT_TRUE(IsTransparentAt(shown, 0, 15));
    EXPECT_FALSE(IsTransparentAt(shown, 8, 8));
    EXPECT_EQ(shown.toImage().pixelColor(8, 8), QColor(Qt::blue));

    // A 20x20 picture does not fit the 16x16 list. It throws, and the count and the symbol's index
    // stay as they were.
    EXPECT_THAT([&] { list->AddImage(place, Picture(20, Qt::red)); },
                ::testing::ThrowsMessage<Exception>(::testing::StrEq(
                    "Metadata problem med å legge til ikon: Tre#Sted\r\n\r\nBildet er 20x20 punkter, men bildelisten "
                    "har bilder på 16x16 punkter.")));
    EXPECT_EQ(list->GetImageList().Count(), 2);
    EXPECT_EQ(list->FindImageIndex(place, true), 1);
}

TEST(GraphicSymbols, AMappingAnswersMinusOneForKeysNeverSet)
{
    // GetValue gives -1 for keys never set, whether below or above the set ones (4, 100); a set 0
    // stays apart from unset, and a negative key fails an assertion.
    TNaxIntToIntMapping mapping;
    EXPECT_EQ(mapping.GetValue(0), -1);
    mapping.SetValue(5, 9);
    mapping.SetValue(1, 0);
    EXPECT_EQ(mapping.GetValue(5), 9);
    EXPECT_EQ(mapping.GetValue(1), 0);
    EXPECT_EQ(mapping.GetValue(4), -1);
    EXPECT_EQ(mapping.GetValue(100), -1);
    EXPECT_THROW(mapping.GetValue(-1), EAssertionFailed);
}

namespace {

class GraphicSymbolsTest : public NaxTest::InstalledServicesTest {
public:
    static void SetUpTestSuite()
    {
        // A third format with one picture, and a picture row without content.
        SetUpSuite(QStringLiteral("INSERT INTO nax_metadata.nax__image_format VALUES ('24x24', 24, 24);"
                                  "INSERT INTO nax_metadata.nax__image VALUES ('Tre#Sted', '24x24', %1), "
                                  "('Tom', '16x16', NULL);")
                       .arg(BitmapLiteral(Picture(24, Qt::green))));
        // Messages issued while the demo is built are caught here and kept in demoMessages for the
        // first test.
        NaxTest::MessageRecorder recorder;
        demo = Build(-1);
        demoMessages = recorder.texts;
    }
    static void TearDownTestSuite()
    {
        // The model is released before the base class tears the suite down.
        demo.reset();
        InstalledServicesTest::TearDownTestSuite();
    }

protected:
    // Building another model, as Build(2) does below, makes its provider the global one, so each
    // test starts by putting the demo's back.
    void SetUp() override { SetNaxGraphicSymbolProvider(demo->GetGraphicSymbolProvider()); }

    // Lookups that throw when the format or symbol is missing.
    static std::shared_ptr<INaxImageList> List(const QString& format)
    {
        return demo->GetGraphicSymbolProvider()->FindImageList(format, true);
    }
    static std::shared_ptr<INAXGraphicSymbol> Symbol(const QString& name)
    {
        return demo->GetGraphicSymbolProvider()->FindSymbol(name, true);
    }

    static inline std::shared_ptr<TNAXMetaData> demo;
    static inline QStringList demoMessages;
};

} // namespace

TEST_F(GraphicSymbolsTest, TheModelLoadsOneSymbolPerNameWithAPictureInTheListOfEachFormat)
{
    EXPECT_EQ(NaxGraphicSymbolProvider(), demo->GetGraphicSymbolProvider());
    // Eight named pictures in both formats, and the table icons: four small, five large.
    EXPECT_EQ(List("16x16")->GetImageList().Count(), 12);
    EXPECT_EQ(List("32x32")->GetImageList().Count(), 13);
    EXPECT_EQ(List("24x24")->GetImageList().Count(), 1);

    // A lower-case lookup of a loaded name. The symbol has pictures in the 16 and 32 lists but
    // none in 24x24, which holds only Tre#Sted.
    const auto search = Symbol("metabasen#soek");
    const int small = List("16x16")->FindImageIndex(search, true);
    EXPECT_EQ(List("32x32")->GetImageList().Bitmap(List("32x32")->FindImageIndex(search, true)).width(), 32);
    EXPECT_EQ(List("24x24")->FindImageIndex(search, false), -1);
    // Loaded pictures get the same lower-left transparency as added ones.
    EXPECT_TRUE(IsTransparentAt(List("16x16")->GetImageList().Pixmap(small), 0, 15));
    EXPECT_EQ(List("24x24")->FindImageIndex(Symbol("Tre#Sted"), true), 0);
    for (const char* name : {"Metabasen#Info", "Tre#Mappe", "Tre#Magasin", "Tre#Gjenstand", "Tre#Hendelse",
                             "Tre#Gjenstander"})
        EXPECT_GE(List("16x16")->FindImageIndex(Symbol(name), false), 0) << name;

    // The picture row without content is reported, and the load goes on without it.
    EXPECT_EQ(demoMessages, QStringList("Intern feil: Ikke noe bilde for bilderaden: Tom i tabellen NAX__Image"));
    // The row without content yields no symbol at all.
    EXPECT_EQ(demo->GetGraphicSymbolProvider()->FindSymbol("Tom", false), nullptr);
}

TEST_F(GraphicSymbolsTest, TableIconsAreSymbolsOfTheApplicationsTables)
{
    // Table 1's icon is a symbol under the table's own symbol name, with pictures in both formats;
    // the person table has only a large one.
    const auto object = Symbol(demo->FindTableByID(1)->GetSymbolName());
    EXPECT_GE(List("16x16")->FindImageIndex(object, false), 0);
    EXPECT_GE(List("32x32")->FindImageIndex(object, false), 0);
    const auto person = Symbol("ObjectType:NAX_FELLES.PERSON");
    EXPECT_EQ(List("16x16")->FindImageIndex(person, false), -1);
    EXPECT_GE(List("32x32")->FindImageIndex(person, false), 0);

    // The storage application has no person table, so no icon of it either.
    NaxTest::MessageRecorder recorder;
    // A model of application 2, built inside the test, takes over the global provider; SetUp puts
    // the demo's back for the next test.
    const auto storage = Build(2);
    EXPECT_EQ(NaxGraphicSymbolProvider(), storage->GetGraphicSymbolProvider());
    EXPECT_EQ(storage->GetGraphicSymbolProvider()->FindSymbol("ObjectType:NAX_FELLES.PERSON", false), nullptr);
    EXPECT_NE(storage->GetGraphicSymbolProvider()->FindSymbol(demo->FindTableByID(1)->GetSymbolName(), false), nullptr);
}

TEST_F(GraphicSymbolsTest, TablesWithAnIconGetAnIndexOfTheirOwnInBothTableIconLists)
{
    TdmNaxMetadata module;
    TNaxPlatformImageList& small = module.metaTableSmallImages();
    TNaxPlatformImageList& large = module.metaTableLargeImages();
    // A new module holds 9 built-in icons in each list. Loading the demo's table icons adds 5 to
    // each, one per table with an icon, so the small list gets a slot even for a table with only a
    // large icon.
    ASSERT_EQ(small.Count(), 9);
    ASSERT_EQ(large.Count(), 9);
    module.LoadTableIcons(*demo);
    EXPECT_EQ(small.Count(), 14);
    EXPECT_EQ(large.Count(), 14);

    const int object = demo->FindTableByID(1)->GetImageIndex();
    EXPECT_GE(object, 9);
    const auto objectSymbol = Symbol(demo->FindTableByID(1)->GetSymbolName());
    EXPECT_EQ(small.Bitmap(object),
              List("16x16")->GetImageList().Bitmap(List("16x16")->FindImageIndex(objectSymbol, true)));

    // Only a large icon: the small list has a copy of the default table icon there.
    const int person = demo->FindTableByID(30)->GetImageIndex();
    EXPECT_GE(person, 9);
    // The person table has no small picture, so its small slot repeats the default table icon.
    EXPECT_EQ(small.Bitmap(person), small.Bitmap(TdmNaxMetadata::kDefaultTableImageIndex));
    EXPECT_EQ(large.Bitmap(person),
              List("32x32")->GetImageList().Bitmap(List("32x32")->FindImageIndex(Symbol("ObjectType:NAX_FELLES.PERSON"), true)));
    EXPECT_NE(large.Bitmap(person), large.Bitmap(TdmNaxMetadata::kDefaultTableImageIndex));

    // A table without an icon keeps the default index instead of getting a slot of its own.
    EXPECT_EQ(demo->FindTableByID(2)->GetImageIndex(), TdmNaxMetadata::kDefaultTableImageIndex);
}

TEST_F(GraphicSymbolsTest, ATreeViewShowsATableIconAndANodeSymbolWithTheirBackgroundsTransparent)
{
    TdmNaxMetadata module;
    module.LoadTableIcons(*demo);
    const auto symbols = List("16x16");
    QStandardItemModel model;
    // Table 1's icon from the module's small list is on the row, and the Tre#Sted picture is on
    // its child.
    auto* table = new QStandardItem(module.metaTableSmallImages().Icon(demo->FindTableByID(1)->GetImageIndex()),
                                    "Gjenstand");
    auto* node = new QStandardItem(
        symbols->GetImageList().Icon(symbols->FindImageIndex(Symbol("Tre#Sted"), true)), "Magasin A");
    table->appendRow(node);
    model.appendRow(table);

    QTreeView view;
    view.setIconSize(QSize(16, 16));
    view.setModel(&model);
    view.expandAll();
    view.resize(240, 120);
    view.show();
    // Waits until the view is on screen, so the grab below shows painted icons.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QImage shown = view.viewport()->grab().toImage();
    // Counts pixels of the background colour and of two colours from the shown pictures. No
    // background pixel, and more than 10 of each colour, means both icons were drawn with their
    // borders transparent.
    int background = 0, vase = 0, pin = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor colour = shown.pixelColor(x, y);
            background += colour == kBackground;
            vase += colour == QColor(215, 120, 60);
            pin += colour == QColor(215, 50, 40);
        }
    }
    EXPECT_EQ(background, 0) << "the pictures' background shows";
    EXPECT_GT(vase, 10);
    EXPECT_GT(pin, 10);
}
