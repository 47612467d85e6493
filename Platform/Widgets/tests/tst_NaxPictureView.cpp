#include "NaxPictureView.h"
#include "NaxRaises.h"
#include "NaxTestPictures.h"
#include "TiffPages.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gmock/gmock.h>
#include <tiffio.h>

using NaxTest::JpegClaiming;
using NaxTest::Raises;
using NaxTest::RaisesWith;

namespace {

QImage Filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// A TIFF document of the pages, grey or in colour, in deflated strips as a scanner writes them
// (Qt writes only single pages, and none deflated).
QByteArray TiffOf(const QString& fileName, const QList<QImage>& pages)
{
    TIFF* tiff = TIFFOpen(QFile::encodeName(fileName).constData(), "w");
    for (const QImage& page : pages) {
        const bool grey = page.format() == QImage::Format_Grayscale8;
        const QImage rows = grey ? page : page.convertToFormat(QImage::Format_RGB888);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(rows.width()));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(rows.height()));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(grey ? 1 : 3));
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
        for (int y = 0; y < rows.height(); ++y)
            TIFFWriteScanline(tiff, const_cast<uchar*>(rows.constScanLine(y)), uint32_t(y), 0);
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QImage Grey(QSize size)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(0x80);
    return image;
}

// A figure of the process's memory, in bytes, from its status ("VmRSS:", "VmHWM:").
qint64 ProcessMemory(const char* field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    file.open(QIODevice::ReadOnly);
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong() * 1024;
    ADD_FAILURE() << "no " << field;
    return 0;
}

// The memory the process holds, however it was taken (from the heap, or mapped for a picture).
qint64 ResidentMemory()
{
    return ProcessMemory("VmRSS:");
}

// How far the process's resident memory rose above where it was while the work ran: the peak
// is reset first, so that what earlier work took hides nothing.
qint64 PeakResidentGrowth(const std::function<void()>& work)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    EXPECT_TRUE(reset.open(QIODevice::WriteOnly) && reset.write("5") == 1) << "the peak cannot be reset";
    reset.close();
    const qint64 before = ResidentMemory();
    work();
    return ProcessMemory("VmHWM:") - before;
}

class PictureViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.setFrameShape(QFrame::NoFrame);
        view.resize(200, 100);
        view.show();
    }

    TNaxPictureView view;
    QTemporaryDir folder;
};

} // namespace

TEST(PictureViewZoom, StepsAreRoundedHalfToEven)
{
    struct Case {
        int from, in, out;
    };
    for (const Case& c : {Case{100, 125, 80}, Case{90, 112, 72}, Case{110, 138, 88}, Case{125, 156, 100},
                          Case{3, 4, 2}, Case{1, 2, 1}}) {
        EXPECT_EQ(TNaxPictureView::ZoomedIn(c.from), c.in) << c.from;
        EXPECT_EQ(TNaxPictureView::ZoomedOut(c.from), c.out) << c.from;
    }
}

TEST_F(PictureViewTest, LoadsAPictureFittedAndZoomsAtFullSize)
{
    ASSERT_TRUE(view.LoadFromMemory(Encoded(Filled({400, 100}, Qt::blue), "jpeg")));
    EXPECT_EQ(view.PageCount(), 1);
    EXPECT_EQ(view.Picture().size(), QSize(400, 100));
    EXPECT_EQ(view.FitMethod(), TNaxPictureView::TFitMethod::FitWindow);
    EXPECT_EQ(view.ZoomLevel(), 50);
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);

    view.FullSize();
    EXPECT_EQ(view.ZoomLevel(), 100);
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0) << "the full page is wider than the view";
    view.ZoomOut();
    EXPECT_EQ(view.ZoomLevel(), 80);

    view.FitToWindow();
    view.resize(100, 100);
    EXPECT_EQ(view.ZoomLevel(), 25) << "a fitted page follows the window's size";
}

// A photograph larger than the window is read only as large as it is fitted; what is shown,
// fitted and zoomed in, and what Picture gives must still be the whole page, turned as its
// file says.
TEST_F(PictureViewTest, ShowsALargePhotographFittedAndInFullWhenZoomedIn)
{
    // Red left, blue right, an 8-pixel black stripe down the middle: a detail only the full
    // picture shows.
    QImage picture = Filled({1600, 800}, Qt::red);
    QPainter(&picture).fillRect(800, 0, 800, 800, Qt::blue);
    QPainter(&picture).fillRect(796, 0, 8, 800, Qt::black);
    const auto isColour = [](QColor colour, QColor expected) {
        return std::abs(colour.red() - expected.red()) < 60 && std::abs(colour.green() - expected.green()) < 60
            && std::abs(colour.blue() - expected.blue()) < 60;
    };
    struct Case {
        QImageIOHandler::Transformation turn;
        QSize shownPage;
        QPoint redPoint, bluePoint, stripePoint; // in the page as shown
    };
    const Case cases[] = {
        {QImageIOHandler::TransformationNone, {1600, 800}, {400, 400}, {1200, 400}, {800, 400}},
        {QImageIOHandler::TransformationRotate90, {800, 1600}, {400, 400}, {400, 1200}, {400, 800}},
    };
    for (const Case& c : cases) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setTransformation(c.turn);
        ASSERT_TRUE(writer.write(picture));

        ASSERT_TRUE(view.LoadFromMemory(jpeg)) << c.turn;
        EXPECT_EQ(view.PictureSize(), c.shownPage) << c.turn;
        // Fitted, and fitted again into a window made larger than the page was read for.
        for (const QSize window : {QSize(200, 100), QSize(600, 300)}) {
            view.resize(window);
            const double fitted = view.ZoomLevel() / 100.0;
            const QPoint shown(qRound(c.shownPage.width() * fitted), qRound(c.shownPage.height() * fitted));
            const QPoint origin = (QPoint(window.width(), window.height()) - shown) / 2;
            const QImage screen = view.viewport()->grab().toImage();
            EXPECT_TRUE(isColour(screen.pixelColor(origin + c.redPoint * fitted), Qt::red)) << c.turn << window.width();
            EXPECT_TRUE(isColour(screen.pixelColor(origin + c.bluePoint * fitted), Qt::blue)) << c.turn << window.width();
        }
        view.resize(200, 100);

        view.FullSize();
        view.CenterOn(c.stripePoint);
        const QImage screen = view.viewport()->grab().toImage();
        EXPECT_TRUE(isColour(screen.pixelColor(100, 50), Qt::black)) << c.turn << " the stripe in full";
        ASSERT_EQ(view.Picture().size(), c.shownPage) << c.turn;
        EXPECT_TRUE(isColour(view.Picture().pixelColor(c.stripePoint), Qt::black)) << c.turn;
        view.FitToWindow();
    }
}

// A page read whole is the picture its file holds, pixel for pixel and in the same format,
// with its resolution, colour space and texts, whatever its kind; pages of one size read whole
// one after the other (a camera's photographs paged through at their own size) each show
// their own pixels.
TEST_F(PictureViewTest, APageReadWholeIsThePictureItsFileHolds)
{
    const auto made = [](QColor left, QImage::Format format, const char* kind) {
        QImage picture = Filled({300, 200}, left);
        QPainter(&picture).fillRect(150, 0, 150, 200, QColor(20, 200, 90));
        picture.setDotsPerMeterX(11811);
        picture.setDotsPerMeterY(5906);
        picture.setColorSpace(QColorSpace::SRgb);
        picture.setText(QStringLiteral("Description"), QStringLiteral("Benk"));
        return Encoded(picture.convertToFormat(format), kind);
    };
    struct Case {
        const char* name;
        QByteArray content;
    };
    const Case cases[] = {
        {"colour JPEG", made(Qt::red, QImage::Format_RGB32, "jpeg")},
        {"colour JPEG of the same size", made(Qt::blue, QImage::Format_RGB32, "jpeg")},
        {"grey JPEG", made(Qt::gray, QImage::Format_Grayscale8, "jpeg")},
        {"colour JPEG after a grey one", made(Qt::yellow, QImage::Format_RGB32, "jpeg")},
        {"PNG", made(Qt::cyan, QImage::Format_RGB32, "png")},
    };
    view.FullSize();
    for (const Case& c : cases) {
        ASSERT_TRUE(view.LoadFromMemory(c.content)) << c.name;
        const QImage expected = QImage::fromData(c.content);
        const QImage& shown = view.Picture();
        EXPECT_EQ(shown.format(), expected.format()) << c.name;
        EXPECT_TRUE(shown == expected) << c.name;
        EXPECT_EQ(shown.dotsPerMeterX(), expected.dotsPerMeterX()) << c.name;
        EXPECT_EQ(shown.dotsPerMeterY(), expected.dotsPerMeterY()) << c.name;
        EXPECT_EQ(shown.colorSpace(), expected.colorSpace()) << c.name;
        EXPECT_EQ(shown.text(), expected.text()) << c.name;
    }
}

// A file of a few hundred bytes may claim a picture of gigabytes, and a decoder may take memory
// for all of it before the first pixel (a progressive JPEG's coefficients, even when it is read
// scaled). Past the pixel limit a page of any kind is refused from its header: fitted or zoomed,
// it takes less memory than a photograph shown whole, and the view says why in words.
TEST_F(PictureViewTest, APagePastThePixelLimitIsRefusedFromItsHeader)
{
    const QImage small = Filled({16, 16}, Qt::darkGreen);
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(small));
    }
    struct Case {
        const char* name;
        QByteArray content;
        QSize claim;
    };
    const Case cases[] = {
        {"progressive JPEG", JpegClaiming(progressive, {20000, 20000}), {20000, 20000}},
        {"baseline JPEG", JpegClaiming(Encoded(small, "jpeg"), {30000, 30000}), {30000, 30000}},
        {"TIFF", TiffPages({QSize(12000, 9000)}, false), {12000, 9000}},
    };
    // A photograph of 24 megapixels read whole.
    constexpr qint64 kPhotograph = 6000LL * 4000 * 4;
    for (const Case& c : cases) {
        const QString refusal = QStringLiteral("Bildet er for stort til å vises: %1x%2 punkter, mer enn 100000000")
                                    .arg(c.claim.width())
                                    .arg(c.claim.height());
        view.FitToWindow();
        const qint64 peak = PeakResidentGrowth([&] {
            EXPECT_FALSE(view.LoadFromMemory(c.content)) << c.name;
            view.FullSize();
            view.SetZoomLevel(3200);
            view.FitToWindow();
        });
        EXPECT_LT(peak, kPhotograph) << c.name;
        EXPECT_FALSE(view.HasPicture()) << c.name;
        EXPECT_EQ(view.PageCount(), 1) << c.name;
        EXPECT_EQ(view.LoadError(), refusal) << c.name;
        EXPECT_EQ(view.Notice(), refusal) << c.name;
        EXPECT_THAT([&] { view.SaveImage(folder.filePath("kopi.jpg")); }, Raises("Ingen bilde å lagre")) << c.name;
    }
}

// A museum's scan of 35 million pixels (a deflate TIFF) and a PNG of 42 million, both of which
// the server takes: each is shown fitted and, zoomed in, at its own pixels, and saved and
// printed whole, never as the smaller picture that was read to show it fitted.
TEST_F(PictureViewTest, APictureTheServerTakesIsShownSavedAndPrintedWhole)
{
    struct Case {
        const char* name;
        QSize size;
        QByteArray content;
    };
    // Red left, blue right, a 4-pixel black stripe down the middle: a detail only the whole
    // picture shows.
    const auto made = [](QSize size) {
        QImage picture = Filled(size, Qt::red);
        QPainter painter(&picture);
        painter.fillRect(size.width() / 2, 0, size.width() / 2, size.height(), Qt::blue);
        painter.fillRect(size.width() / 2 - 2, 0, 4, size.height(), Qt::black);
        return picture;
    };
    Case cases[] = {{"deflate TIFF", {7000, 5000}, {}}, {"PNG", {7000, 6000}, {}}};
    cases[0].content = TiffOf(folder.filePath("skann.tif"), {made(cases[0].size)});
    cases[1].content = Encoded(made(cases[1].size), "png");
    view.resize(700, 500);
    for (const Case& c : cases) {
        view.FitToWindow();
        ASSERT_TRUE(view.LoadFromMemory(c.content)) << c.name << ": " << view.LoadError().toStdString();
        EXPECT_EQ(view.PictureSize(), c.size) << c.name;
        EXPECT_EQ(view.Notice(), "") << c.name;
        QImage screen = view.viewport()->grab().toImage();
        EXPECT_EQ(screen.pixelColor(200, 250), QColor(Qt::red)) << c.name;
        EXPECT_EQ(screen.pixelColor(500, 250), QColor(Qt::blue)) << c.name;

        for (const int zoom : {100, 3200}) {
            view.SetZoomLevel(zoom);
            view.CenterOn(QPointF(c.size.width() / 2.0, c.size.height() / 2.0));
            screen = view.viewport()->grab().toImage();
            EXPECT_EQ(screen.pixelColor(350, 250), QColor(Qt::black)) << c.name << " at " << zoom << " %";
            EXPECT_EQ(view.Notice(), "") << c.name;
        }

        view.FitToWindow();
        view.SaveImage(folder.filePath("kopi.jpg"));
        EXPECT_EQ(QImageReader(folder.filePath("kopi.jpg")).size(), c.size) << c.name;
    }
    const QString pdf = folder.filePath("utskrift.pdf");
    {
        QPdfWriter writer(pdf);
        view.PrintImage(writer);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/Width 7000")) << "the picture printed at its own pixels";
}

// A page no reader can read, or one past the pixel limit, is told as the view's own refusals
// are, and leaves the document's other pages to be shown.
TEST_F(PictureViewTest, ARefusedPageLeavesTheOtherPagesAndSaysWhy)
{
    QList<TTiffPage> pages(998, TTiffPage{QSize(8, 6)});
    pages.append(TTiffPage{QSize(400, 300), false});
    pages.append(TTiffPage{QSize(20000, 20000), false});
    ASSERT_TRUE(view.LoadFromMemory(TiffDocument(pages)));
    ASSERT_EQ(view.PageCount(), 1000);
    struct Case {
        int page;
        const char* refusal;
    };
    for (const Case& c : {Case{1000, "Bildet er for stort til å vises: 20000x20000 punkter, mer enn 100000000"},
                          Case{999, "Bildet er skadet og kan ikke leses"}, Case{500, ""}}) {
        view.SetPage(c.page);
        EXPECT_EQ(view.Page(), c.page);
        EXPECT_EQ(view.PageCount(), 1000) << c.page;
        EXPECT_EQ(view.HasPicture(), QString(c.refusal).isEmpty()) << c.page;
        EXPECT_EQ(view.LoadError(), c.refusal) << c.page;
        EXPECT_EQ(view.Notice(), c.refusal) << c.page;
    }
    EXPECT_EQ(view.Picture().size(), QSize(8, 6));
}

// A page read whole goes with it: the next one, shown fitted, holds only what it is read at.
TEST_F(PictureViewTest, APageShownFittedAfterOneReadWholeHoldsNoWholePicture)
{
    const QByteArray first = Encoded(Filled({3000, 2000}, Qt::red), "jpeg");
    const QByteArray next = Encoded(Filled({3000, 2000}, Qt::blue), "jpeg");
    constexpr qint64 kWhole = 3000LL * 2000 * 4;
    ASSERT_TRUE(view.LoadFromMemory(next)); // the readers are set up before the count
    const qint64 before = ResidentMemory();
    view.FullSize();
    ASSERT_TRUE(view.LoadFromMemory(first));
    ASSERT_GT(ResidentMemory() - before, kWhole / 2) << "read whole at its own size";
    view.FitToWindow();
    ASSERT_TRUE(view.LoadFromMemory(next));
    EXPECT_LT(ResidentMemory() - before, kWhole / 4);
}

TEST_F(PictureViewTest, ShowsEveryPageOfATiffDocument)
{
    const QByteArray tiff = TiffOf(folder.filePath("to.tif"), {Grey({40, 30}), Grey({20, 60})});
    ASSERT_TRUE(view.LoadFromMemory(tiff));
    EXPECT_EQ(view.Page(), 1);
    EXPECT_EQ(view.PageCount(), 2);
    EXPECT_EQ(view.Picture().size(), QSize(40, 30));

    view.SetPage(2);
    EXPECT_EQ(view.Picture().size(), QSize(20, 60));
    EXPECT_THAT([&] { view.SetPage(3); }, Raises("Siden finnes ikke: 3 av 2"));
    EXPECT_THAT([&] { view.SetPage(0); }, Raises("Siden finnes ikke: 0 av 2"));
    EXPECT_EQ(view.Page(), 2);

    ASSERT_TRUE(view.LoadFromFile(folder.filePath("to.tif"), false));
    EXPECT_EQ(view.PageCount(), 1) << "only the first page of a file loaded as one page";
}

TEST_F(PictureViewTest, ContentNoReaderUnderstandsLeavesThePlaceholderAndItsReason)
{
    ASSERT_TRUE(view.LoadFromMemory(Encoded(Filled({10, 10}, Qt::red), "png")));
    struct Case {
        QByteArray content;
        const char* reason;
    };
    for (const Case& c : {Case{QByteArray(), "Ingen bildedata"}, Case{QByteArray("ikke et bilde"), "Ukjent bildeformat"}}) {
        EXPECT_FALSE(view.LoadFromMemory(c.content));
        EXPECT_FALSE(view.HasPicture()) << "the last picture is not left standing";
        EXPECT_EQ(view.PageCount(), 0);
        EXPECT_EQ(view.LoadError(), c.reason);
        EXPECT_EQ(view.Notice(), c.reason);
    }
    EXPECT_FALSE(view.LoadFromFile(folder.filePath("finnes-ikke.jpg"), true));
    EXPECT_EQ(view.LoadError(), "Bildefilen finnes ikke: " + folder.filePath("finnes-ikke.jpg"));
    EXPECT_THAT([&] { view.SaveImage(folder.filePath("x.jpg")); }, Raises("Ingen bilde å lagre"));
}

TEST(PictureViewPanWindow, GoesBesideAMagnifierItWouldOverlapOrTouch)
{
    const QRect magnifier(10, 10, 100, 50); // right edge 110, bottom edge 60
    struct Case {
        QRect pan;
        int x;
    };
    for (const Case& c : {Case{{0, 0, 160, 120}, 112}, Case{{110, 20, 40, 40}, 112}, Case{{50, 60, 40, 40}, 112},
                          Case{{111, 20, 40, 40}, 111}, Case{{50, 61, 40, 40}, 50}, Case{{0, 0, 9, 9}, 0}}) {
        const QRect placed = TNaxPictureView::PanWindowPlacement(magnifier, c.pan);
        EXPECT_EQ(placed.x(), c.x) << c.pan.x() << "," << c.pan.y();
        EXPECT_EQ(placed.y(), c.pan.y());
        EXPECT_EQ(placed.size(), c.pan.size());
    }
}

TEST_F(PictureViewTest, MagnifierPopsUpWhileTheButtonIsHeldOrFloatsWithTheMouse)
{
    view.resize(400, 300);
    ASSERT_TRUE(view.LoadFromMemory(Encoded(Filled({400, 300}, Qt::green), "png")));
    QWidget* viewport = view.viewport();
    const auto magnifierShown = [&] {
        for (QWidget* child : viewport->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->geometry() == view.MagnifierGeometry())
                return child->isVisible();
        return false;
    };

    QTest::mouseMove(viewport, QPoint(200, 150));
    EXPECT_FALSE(magnifierShown());
    view.SetMagnifier(TNaxPictureView::TMagnifier::Popup);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_TRUE(magnifierShown());
    EXPECT_EQ(view.MagnifierGeometry().center(), QPoint(200, 150));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_FALSE(magnifierShown());

    view.SetMagnifier(TNaxPictureView::TMagnifier::Floating);
    QTest::mouseMove(viewport, QPoint(100, 100));
    EXPECT_TRUE(magnifierShown());
    EXPECT_EQ(view.MagnifierGeometry().center(), QPoint(100, 100));

    // The pan window comes up beside the magnifier, whose edge is at x 180.
    view.SetPanWindowGeometry(QRect(0, 0, 160, 120));
    view.SetPanWindowVisible(true);
    EXPECT_EQ(view.PanWindowGeometry().x(), view.MagnifierGeometry().x() + view.MagnifierGeometry().width() + 2);

    view.SetMagnifier(TNaxPictureView::TMagnifier::None);
    EXPECT_FALSE(magnifierShown());
}

TEST_F(PictureViewTest, PanWindowMovesTheView)
{
    ASSERT_TRUE(view.LoadFromMemory(Encoded(Filled({1000, 1000}, Qt::white), "png")));
    view.FullSize();
    view.resize(400, 300);
    view.SetPanWindowGeometry(QRect(0, 0, 104, 104)); // the page at a tenth, inside a 1 + 2 pixel border
    view.SetPanWindowVisible(true);
    QWidget* panWindow = view.viewport()->childAt(view.PanWindowGeometry().center());
    ASSERT_NE(panWindow, nullptr);
    QTest::mouseClick(panWindow, Qt::LeftButton, {}, QPoint(52, 52));
    EXPECT_NEAR(view.VisiblePictureRect().center().x(), 500, 6);
    EXPECT_NEAR(view.VisiblePictureRect().center().y(), 500, 6);
}

TEST_F(PictureViewTest, SavesTheShownPageAsJpegOrTiff)
{
    ASSERT_TRUE(view.LoadFromMemory(Encoded(Filled({64, 48}, Qt::darkCyan), "png")));
    for (const char* name : {"kopi.jpg", "kopi.tif"}) {
        view.SaveImage(folder.filePath(name));
        QImageReader reader(folder.filePath(name));
        EXPECT_EQ(reader.format(), QByteArray(name).endsWith("jpg") ? "jpeg" : "tiff");
        EXPECT_EQ(reader.read().size(), QSize(64, 48)) << name;
    }
    EXPECT_THAT([&] { view.SaveImage(folder.filePath("kopi.gif")); }, RaisesWith("bare lagres som JPEG"));
    EXPECT_THAT([&] { view.SaveImage(folder.filePath("mangler/kopi.jpg")); }, RaisesWith("Klarte ikke lagre bildet"));
}

TEST_F(PictureViewTest, PrintsThePageOntoThePrintableArea)
{
    ASSERT_TRUE(view.LoadFromMemory(Encoded(Filled({300, 200}, Qt::magenta), "png")));
    const QString pdf = folder.filePath("utskrift.pdf");
    {
        QPdfWriter writer(pdf);
        view.PrintImage(writer);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("%PDF"));
    EXPECT_TRUE(content.contains("/Subtype /Image")) << "the page holds the picture";
}
