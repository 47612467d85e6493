/*
 * Tests the image loader, the single image viewer window and the medium-size image window against
 * a test database. The suite creates one media object holding five files, with content in the
 * database, content in a store file, no content, content that is no picture, and a header past the
 * pixel limit, and keeps their ids in a static shared by all tests. Each test gets a fresh curator
 * connection, and TearDown deletes any viewer windows left open, since the viewer is reused within
 * the process. The tests drive the windows through their actions, buttons and public calls, and
 * check picture sizes, status lines and placement.
 */
#include "F_ImageViewer.h"
#include "F_MediumBildeViser.h"
#include "NAX_DatabaseConnection.h"
#include "NAX_ImageLoader.h"
#include "NaxCuratorConnection.h"
#include "NaxMessageRecorder.h"
#include "NaxPictureView.h"
#include "NaxRaises.h"
#include "NaxTestConnection.h"
#include "NaxTestDatabase.h"
#include "NaxTestPictures.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gmock/gmock.h>

using NaxTest::Raises;
using NaxTest::RaisesWith;

namespace {

// Calls back when the object receives an event of the type.
class TEventRecorder : public QObject {
public:
    // The recorder is not a child of the watched object, so it must stay alive as long as the
    // events it should see.
    TEventRecorder(QObject* watched, QEvent::Type type, std::function<void()> record)
        : m_type(type), m_record(std::move(record))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false lets the event go on to the watched object, so recording never changes
        // what the window does.
        if (event->type() == m_type)
            m_record();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_record;
};

// The service name the suite writes a service file for and each test connects through.
const QString kService = QStringLiteral("nax_foto_test");

// Returns the picture as file bytes in the named format, or an empty array if writing fails.
QByteArray Encoded(QSize size, QColor colour, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// Media files of one photograph: a JPEG in the database, a PNG from a store file, one
// without content, one whose content is no picture and one whose header claims a picture of
// 20000 x 20000.
struct TMediaFiles {
    // A 40x30 JPEG and a 20x10 PNG; the tests tell which file was shown by these sizes.
    QByteArray jpeg = Encoded({40, 30}, Qt::blue, "jpeg");
    QByteArray png = Encoded({20, 10}, Qt::red, "png");
    // Filled in by SetUpTestSuite; zero until then.
    qint64 inDatabase = 0, inStore = 0, empty = 0, broken = 0, pastLimit = 0;
};

class ImageViewersTest : public NaxTest::DatabaseTest {
public:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        // The service file lets each test's connection log on as the curator by service name; it
        // is removed again before the base suite teardown.
        serviceFile = std::make_unique<NaxTest::ServiceFile>(kService, database().as(NaxTest::kCurator));
        NaxTest::Connection superuser(database().asSuperuser());
        // One statement creates a group, a recording in it and a media object in that, each insert
        // feeding the next its id, and returns the object's id.
        const QString objectId = superuser.value(
            "WITH g AS (INSERT INTO nax_felles.felles__mediagruppe_enhet (tittel) VALUES ('Prøvebilde') "
            "RETURNING mediagruppe_enhets_id), "
            "o AS (INSERT INTO nax_felles.felles__opptak (mediagruppe_enhets_id) SELECT mediagruppe_enhets_id FROM g "
            "RETURNING opptaks_id) "
            "INSERT INTO nax_felles.felles__media_objekt (opptaks_id) SELECT opptaks_id FROM o RETURNING media_objekt_id");
        // Inserts a media file of the object with the given image expression and returns the new
        // id.
        const auto addFile = [&](const QString& image) {
            return superuser.value(QStringLiteral("INSERT INTO nax_felles.felles__media_fil (media_objekt_id, bilde) "
                                                  "VALUES (%1, %2) RETURNING mediafil_id")
                                       .arg(objectId, image))
                .toLongLong();
        };
        // Builds an ordimage row literal: the content expression and the source name go into its
        // source part, everything else stays NULL.
        const auto image = [](const QString& content, const QString& sourceName) {
            return QStringLiteral("ROW(ROW(%1, NULL, NULL, %2, NULL, 1), "
                                  "NULL, NULL, NULL, NULL, NULL, NULL, NULL)::ordsys.ordimage")
                .arg(content, sourceName);
        };
        // Creates a server large object from the bytes written as hex; e.g. the bytes 0x01 0xff
        // become '\x01ff'.
        const auto largeObject = [](const QByteArray& content) {
            return QStringLiteral("lo_from_bytea(0, '\\x%1')").arg(QString::fromLatin1(content.toHex()));
        };
        // A written store file, readable as the media store leaves its files.
        const QString storeObject = superuser.value(
            "INSERT INTO nax_felles.mediearkiv (navn, format_id, tabell_id, innhold, storrelse, skrevet) "
            "VALUES ('mediearkiv/prove/1', 1, 1, " + largeObject(files.png) + ", " + QString::number(files.png.size())
            + ", localtimestamp) RETURNING innhold");
        // The store row's content oid is granted for reading to both roles, so sessions with those
        // roles can read the store file's content.
        superuser.execute("GRANT SELECT ON LARGE OBJECT " + storeObject + " TO naxr_samling_les, naxr_etnografisk_rediger");
        files.inDatabase = addFile(image(largeObject(files.jpeg), "NULL"));
        // No content of its own, only the store name, so the loader must fetch it from the store
        // row above.
        files.inStore = addFile(image("NULL", "'mediearkiv/prove/1'"));
        // The whole image is NULL, not just its content.
        files.empty = addFile("NULL");
        files.broken = addFile(image(largeObject("ikke et bilde"), "NULL"));
        // A small JPEG whose header claims 20000x20000 points.
        files.pastLimit = addFile(image(largeObject(NaxTest::JpegClaiming(files.jpeg, {20000, 20000})), "NULL"));
    }
    static void TearDownTestSuite()
    {
        // Removed first, the reverse of the setup order.
        serviceFile.reset();
        DatabaseTest::TearDownTestSuite();
    }

protected:
    // A new curator connection per test; the file ids come from the suite.
    void SetUp() override { services = NaxTest::NewCuratorConnection(kService); }
    void TearDown() override
    {
        // Deleting a window deletes its menus, which are top-level widgets too.
        QList<QPointer<QWidget>> windows;
        // Collected first as QPointers: a QPointer to a widget already deleted along with another
        // window turns null, and deleting null does nothing.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmImageViewer*>(window) || qobject_cast<TfrmMediumBildeViser*>(window))
                windows.append(window);
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }

    // Each id followed by '#', the form ShowMediaFileList takes; e.g. {5, 7} gives "5#7#".
    QString IdList(std::initializer_list<qint64> ids)
    {
        QString list;
        for (qint64 id : ids)
            list += QString::number(id) + '#';
        return list;
    }

    static inline std::unique_ptr<NaxTest::ServiceFile> serviceFile;
    static inline TMediaFiles files;
    std::shared_ptr<TNAXDatabaseConnection> services;
};

} // namespace

TEST_F(ImageViewersTest, TheLoaderReadsEachFileWhereItsContentLies)
{
    // The database file is found there and the store file not, which decides where the loader
    // reads.
    EXPECT_TRUE(IsMediaFileInDatabase(*services, files.inDatabase));
    EXPECT_FALSE(IsMediaFileInDatabase(*services, files.inStore));

    struct Case {
        qint64 id;
        QByteArray content;
    };
    // The empty file and an id the suite never created both stand for loads that must fail.
    for (const Case& c : {Case{files.inDatabase, files.jpeg}, Case{files.inStore, files.png}, Case{files.empty, {}},
                          Case{999999, {}}}) {
        // The buffer starts with other bytes; for files with content the read must equal the
        // content exactly, while for the failing ids only the false result is checked.
        QByteArray read("rest fra forrige");
        QBuffer stream(&read);
        stream.open(QIODevice::ReadWrite);
        // The loader returns true exactly for the two files with content, in the database or in
        // the store.
        EXPECT_EQ(GetImageLoader().LoadMediaFileToStream(*services, c.id, stream), !c.content.isEmpty()) << c.id;
        if (!c.content.isEmpty()) {
            EXPECT_EQ(read, c.content) << c.id;
        }
    }
}

TEST_F(ImageViewersTest, TheViewerPagesThroughAnIdList)
{
    // GetImageViewer returns the process's one viewer; later calls with false get the same window.
    TfrmImageViewer* viewer = GetImageViewer(true);
    ASSERT_EQ(viewer->windowTitle(), "Bildefremviser");
    auto* previous = viewer->findChild<QToolButton*>("btnPrevPage");
    auto* next = viewer->findChild<QToolButton*>("btnNextPage");
    auto* previousAction = viewer->findChild<QAction*>("acPrevPhoto");

    // Three files, from the database, the store and the broken one; the first shown is the 40x30
    // JPEG, so back is disabled and forward enabled.
    viewer->ShowMediaFileList(services, IdList({files.inDatabase, files.inStore, files.broken}));
    EXPECT_EQ(viewer->MediaFileIds(), QList<qint64>({files.inDatabase, files.inStore, files.broken}));
    EXPECT_EQ(viewer->PictureView()->Picture().size(), QSize(40, 30));
    // The paging action is visible because the list holds more than one file.
    EXPECT_TRUE(previousAction->isVisible());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    viewer->findChild<QAction*>("acNextPhoto")->trigger();
    EXPECT_EQ(viewer->CurrentMediaFileIndex(), 1);
    EXPECT_EQ(viewer->PictureView()->Picture().size(), QSize(20, 10)) << "from the store";
    next->click();
    // The broken file shows the placeholder instead of leaving the PNG up, and reaching the end of
    // the list disables forward.
    EXPECT_FALSE(viewer->PictureView()->HasPicture()) << "the placeholder, not the last picture";
    EXPECT_FALSE(next->isEnabled());
    // Index 3 is past three files and -1 is negative; both raise and leave the index at 2.
    EXPECT_THAT([&] { viewer->ShowMediaFileAt(3); }, RaisesWith("For stor fCurrentMediaFileIndex"));
    EXPECT_THAT([&] { viewer->ShowMediaFileAt(-1); }, RaisesWith("Negativ fCurrentMediaFileIndex"));
    EXPECT_EQ(viewer->CurrentMediaFileIndex(), 2);

    // The free function reuses the open viewer with a one-file list, which hides paging.
    ShowMediaFile(services, files.inStore);
    EXPECT_EQ(GetImageViewer(false), viewer) << "one viewer per process";
    EXPECT_FALSE(previousAction->isVisible()) << "no page buttons for one picture";
    EXPECT_EQ(viewer->PictureView()->Picture().size(), QSize(20, 10));

    // An empty list raises a general message; a list with a non-number names that entry, and the
    // previous list stays.
    EXPECT_THAT([&] { viewer->ShowMediaFileList(services, ""); },
                Raises("Mystisk intern feil i forbindelse med visning av etnokort"));
    EXPECT_THAT([&] { viewer->ShowMediaFileList(services, "12#x#"); }, RaisesWith("'x'"));
    EXPECT_EQ(viewer->MediaFileIds(), QList<qint64>({files.inStore})) << "a bad list changes nothing";
}

// A window manager places a window where it is when it is first shown, and puts its frame
// around it a while later: the viewer is on the screen, frame and status line included, from the
// moment it is shown, and a file opened while it is open brings it in front of the window it was
// opened from.
TEST_F(ImageViewersTest, TheViewerOpensWhollyOnTheScreenAndComesToTheFront)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QMainWindow main;
    // A main window filling most of the screen, for the viewer to come in front of later.
    main.setGeometry(available.adjusted(10, 30, -10, -10));
    main.show();
    TfrmImageViewer* viewer = GetImageViewer(false);
    QList<QRect> shownAt;
    // Records the frame geometry at the moment of the Show event, before a window manager can
    // adjust it.
    TEventRecorder shows(viewer, QEvent::Show, [&] { shownAt.append(viewer->frameGeometry()); });
    // Moved near the bottom-right corner, so a window left where it was would run off the screen.
    viewer->move(available.bottomRight() - QPoint(100, 100));

    ShowMediaFile(services, files.inDatabase);
    // Exactly one Show event, and at that moment the frame is already within the available area.
    ASSERT_EQ(shownAt.size(), 1);
    EXPECT_TRUE(available.contains(shownAt.first())) << "shown over the edge of " << available.width() << "x"
                                                      << available.height();
    EXPECT_TRUE(available.contains(viewer->frameGeometry()));
    EXPECT_TRUE(viewer->statusBar()->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(viewer));

    // A picture larger than the screen shown in the open window leaves it on the screen.
    ASSERT_TRUE(viewer->PictureView()->LoadFromMemory(Encoded(available.size() * 3, Qt::green, "png")));
    // The picture just loaded is three times the screen in each direction; any resize it asks for
    // takes effect before the check.
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(viewer->frameGeometry()));

    // The user goes back to the main window and opens another file there.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // The main window is active before this call, so an active viewer afterwards shows the second
    // file raised it.
    ShowMediaFile(services, files.inStore);
    EXPECT_TRUE(QTest::qWaitForWindowActive(viewer)) << "the viewer left behind the main window";
    EXPECT_EQ(viewer->PictureView()->PictureSize(), QSize(20, 10));
}

TEST_F(ImageViewersTest, TheViewerSavesACopyAndPrints)
{
    TfrmImageViewer* viewer = GetImageViewer(true);
    viewer->ShowMediaFile(services, files.inDatabase);
    QTemporaryDir folder;
    for (const char* filter : {"JPEG (*.jpg)", "TIF (*.tif)"}) {
        // SaveCopy blocks in a modal dialog, so the zero-timer runs once its event loop starts and
        // acts as the user: it picks the filter, announces the choice, names the file and accepts.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(), QStringList({"JPEG (*.jpg)", "TIF (*.tif)"}));
            dialog->selectNameFilter(filter);
            emit dialog->filterSelected(filter);
            // The name lacks an extension; the files read back as kopi.jpg and kopi.tif show the
            // viewer adds the one of the chosen filter.
            dialog->selectFile(folder.filePath("kopi"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        viewer->SaveCopy();
    }
    for (const char* name : {"kopi.jpg", "kopi.tif"}) {
        QImageReader reader(folder.filePath(name));
        // Both copies hold the 40x30 picture; the reader's error is printed if one does not.
        EXPECT_EQ(reader.read().size(), QSize(40, 30)) << name << ": " << reader.errorString().toStdString();
    }

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("bilde.pdf"));
    // Printing into a PDF file; an image object in it shows the picture was drawn.
    viewer->PrintImageTo(printer);
    QFile pdf(folder.filePath("bilde.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().contains("/Subtype /Image"));

    // A CUPS server that is not there has no printers.
    qputenv("CUPS_SERVER", QFile::encodeName(folder.filePath("ingen-cups.sock")));
    // The variable points at a socket path in the temporary folder where nothing listens.
    EXPECT_THAT([&] { viewer->PrintImage(); }, Raises("Ingen printer tilgjengelig"));
    // Reached even when the expectation fails, since EXPECT_THAT does not return early.
    qunsetenv("CUPS_SERVER");
}

// The status line says in words why a picture is not shown: past the server's pixel limit (the
// limit the view keeps), or no picture at all.
TEST_F(ImageViewersTest, TheViewerSaysWhyAPictureIsNotShown)
{
    // The curator's server limit and the view's constant must agree, since the status line quotes
    // the limit.
    EXPECT_EQ(NaxTest::Connection(database().as(NaxTest::kCurator)).value("SELECT ordsys.pixel_limit()"),
              QString::number(TNaxPictureView::kPixelLimit));
    TfrmImageViewer* viewer = GetImageViewer(true);
    struct Case {
        qint64 id;
        const char* status;
    };
    // 20000x20000 is 400,000,000 points, past 100,000,000; the JPEG shows with an empty status
    // line; the broken and empty files each get their own message.
    for (const Case& c : {Case{files.pastLimit, "Bildet er for stort til å vises: 20000x20000 punkter, mer enn 100000000"},
                          Case{files.inDatabase, ""}, Case{files.broken, "Ukjent bildeformat"}, Case{files.empty, "Ingen bildedata"}}) {
        viewer->ShowMediaFile(services, c.id);
        // A picture is shown exactly when the status line is empty.
        EXPECT_EQ(viewer->PictureView()->HasPicture(), QString(c.status).isEmpty()) << c.id;
        EXPECT_EQ(viewer->statusBar()->currentMessage(), c.status) << c.id;
    }
}

// A plain test without the database: the check runs on a list of formats alone.
TEST(ImageViewerReaders, AMissingReaderIsNamedWhenTheViewerIsMade)
{
    // Qt's full list of supported formats passes.
    EXPECT_NO_THROW(CheckImageReaders(QImageReader::supportedImageFormats()));
    // With only jpeg and png, the message names TIFF as the missing reader.
    EXPECT_THAT([] { CheckImageReaders({"jpeg", "png"}); },
                Raises("Klarte ikke opprette bildefremviser. Muligens er ikke denne installert eller registert på "
                       "maskinen?\r\n\r\nException: Ingen bildeleser for TIFF"));
}

TEST_F(ImageViewersTest, TheMediumWindowShowsThePlaceholderForWhatItCannotLoad)
{
    // The first call creates the medium window; later calls reuse it.
    ShowMediumImage(*services, files.inDatabase);
    TfrmMediumBildeViser* window = MediumImageWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Medium bilde");
    EXPECT_EQ(window->Image()->pixmap().size(), QSize(40, 30));

    // The store PNG is shown first each time, so matching the placeholder proves the bad file
    // replaced a real picture instead of leaving it.
    for (qint64 id : {files.broken, files.empty}) {
        ShowMediumImage(*services, files.inStore);
        ShowMediumImage(*services, id);
        EXPECT_EQ(MediumImageWindow(), window);
        EXPECT_EQ(window->Image()->pixmap().toImage(), window->Placeholder()->pixmap().toImage()) << id;
    }

    // Records the messages shown while the back action runs.
    NaxTest::MessageRecorder messages;
    auto* back = window->findChild<QAction*>("acTilbake");
    ASSERT_NE(back, nullptr);
    // F5 triggers back, which only shows a message.
    EXPECT_EQ(back->shortcut(), QKeySequence(Qt::Key_F5));
    back->trigger();
    EXPECT_EQ(messages.texts, QStringList({"Ikke støttet for ny type foto-applikasjon ennå."}));
}
