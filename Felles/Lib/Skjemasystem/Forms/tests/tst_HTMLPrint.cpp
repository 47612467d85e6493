/*
 * Tests PrintHTML, which loads an argument object's HTML into the shared form from
 * GetHTMLPrintForm and opens a print preview. SetUp swaps the preview's modal run for a hook that
 * counts previews and hands the dialog to the test's onPreview, so nothing waits for a user. The
 * tests check that the printer's orientation and the form's margins hold only during the preview
 * and come back afterwards, also when a load fails with an Exception. They also check that
 * pictures come over HTTP from a loopback PictureServer, that the form and its HTTP client are
 * reused, and that the print dialog's not-writable message is rewritten while a preview is open.
 */
#include "F_NAX_HTMLPrint.h"
#include "NaxException.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextDocument>

namespace {

// A web server on this machine with one picture; anything else is not found. It answers on
// the event loop that the fetch runs.
class PictureServer {
public:
    // Encodes a 7 by 5 red PNG once and listens on a loopback port the system picks; each
    // readyRead is taken as one whole request, which is recorded and answered, and then the
    // connection is closed.
    PictureServer()
    {
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&m_png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                requests << request;
                // The space after the path ends it, so only exactly /bilde.png gets the picture
                // and /borte.png gets the 404.
                const bool found = request.startsWith("GET /bilde.png ");
                socket->write(found ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                                          + QByteArray::number(m_png.size()) + "\r\nConnection: close\r\n\r\n" + m_png
                                    : QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
                socket->disconnectFromHost();
            });
        });
    }
    QString Url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path); }

    QList<QByteArray> requests;

private:
    QTcpServer m_server;
    QByteArray m_png;
};

class HTMLPrintTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Counts each preview and lets a test inspect or drive the open dialog through onPreview,
        // so PrintHTML returns without a user.
        TfrmHTMLPrint::SetModalRun([this](QPrintPreviewDialog& dialog) {
            ++previews;
            if (onPreview)
                onPreview(dialog);
        });
        // New arguments take their orientation from this shared printer, so each test starts from
        // portrait.
        NaxPrinter().setPageOrientation(QPageLayout::Portrait);
    }
    // Clears the hook, whose lambda captures this fixture, so no later print calls into a
    // destroyed test.
    void TearDown() override { TfrmHTMLPrint::SetModalRun({}); }

    // A top margin of 0.5 differs from the form's usual 1, so a test can tell when the arguments'
    // margin is in force.
    static std::shared_ptr<INaxHTMLPrintArgs> Args(const QString& html, QPageLayout::Orientation orientation)
    {
        auto args = CreateHTMLPrintArgs();
        args->SetHTML(html);
        args->SetOrientation(orientation);
        args->SetTopMargin(0.5);
        return args;
    }

    // Returns the Exception's message, or an empty string if PrintHTML returns normally; other
    // exception types pass through.
    static QString FailureOf(const std::shared_ptr<INaxHTMLPrintArgs>& args)
    {
        try {
            PrintHTML(args);
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }

    int previews = 0;
    std::function<void(QPrintPreviewDialog&)> onPreview;
};

} // namespace

TEST_F(HTMLPrintTest, NewArgumentsHaveTheirDefaults)
{
    // Set before the arguments are made, so their default orientation must come out landscape.
    NaxPrinter().setPageOrientation(QPageLayout::Landscape);
    const auto args = CreateHTMLPrintArgs();
    EXPECT_EQ(args->GetTopMargin(), 0.0);
    EXPECT_EQ(args->GetHTML(), QString());
    EXPECT_EQ(args->GetFromPage(), 1);
    EXPECT_EQ(args->GetToPage(), 9999);
    EXPECT_EQ(args->GetOrientation(), QPageLayout::Landscape);
}

TEST_F(HTMLPrintTest, ThePreviewLeavesThePrinterAndTheMarginAsTheyWereAlsoWhenTheLoadFails)
{
    QPageLayout::Orientation during = QPageLayout::Portrait;
    double topDuring = 0;
    onPreview = [&](QPrintPreviewDialog&) {
        during = NaxPrinter().pageLayout().orientation();
        topDuring = GetHTMLPrintForm().PrintMargins().top();
    };
    PrintHTML(Args(QStringLiteral("<p>Liggende</p>"), QPageLayout::Landscape));
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(during, QPageLayout::Landscape);
    EXPECT_EQ(topDuring, 0.5);
    EXPECT_EQ(NaxPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(GetHTMLPrintForm().PrintMargins(), QMarginsF(1, 1, 1, 1));

    // A page that names a local file: the file is not read, and nothing is shown.
    const QString failure = FailureOf(Args(QStringLiteral("<p><img src=\"file:///etc/hostname\"></p>"), QPageLayout::Landscape));
    // A file URL fails before any preview: the count stays at 1, and the printer and margins are
    // as they were.
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Problemer med å hente ressursen: file:///etc/hostname via HHTP\r\n\r\n")))
        << qPrintable(failure);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(NaxPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(GetHTMLPrintForm().PrintMargins(), QMarginsF(1, 1, 1, 1));
}

TEST_F(HTMLPrintTest, PicturesComeOverHttpAndAFailureNamesTheirAddress)
{
    PictureServer server;
    const QString picture = server.Url(QStringLiteral("bilde.png"));
    // The picture stays among the document's resources under its URL; the 7 by 5 size proves it is
    // the server's PNG, fetched once.
    PrintHTML(Args(QStringLiteral("<p>Bilde: <img src=\"%1\"></p>").arg(picture), QPageLayout::Portrait));
    const QImage image = GetHTMLPrintForm().Document().resource(QTextDocument::ImageResource, QUrl(picture)).value<QImage>();
    EXPECT_EQ(image.size(), QSize(7, 5));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].contains("\r\nAccept: text/html, */*\r\n"));

    const QString missing = server.Url(QStringLiteral("borte.png"));
    const QString failure = FailureOf(Args(QStringLiteral("<img src=\"%1\">").arg(missing), QPageLayout::Portrait));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Problemer med å hente ressursen: ") + missing + QStringLiteral(" via HHTP\r\n\r\n")))
        << qPrintable(failure);
    // Something follows the fixed prefix: a reason beyond the address.
    EXPECT_GT(failure.size(), (QStringLiteral("Problemer med å hente ressursen: ") + missing + QStringLiteral(" via HHTP\r\n\r\n")).size());
}

TEST_F(HTMLPrintTest, PreviewsShareOneHostAndALandscapeReportPrintsLandscapePages)
{
    // Kept to show that a second print uses the same form and the same HTTP client.
    TfrmHTMLPrint* host = &GetHTMLPrintForm();
    QNetworkAccessManager* client = &host->HttpClient();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("rapport.pdf"));
    // Makes the printer write a PDF and emits paintRequested as the dialog's print button would,
    // so the report is rendered into the file.
    onPreview = [&](QPrintPreviewDialog& dialog) {
        QPrinter& printer = NaxPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        emit dialog.paintRequested(&printer);
    };
    PrintHTML(Args(QStringLiteral("<table border=1><tr><td>Museumsnr.</td><td>Navn</td></tr></table>"), QPageLayout::Landscape));
    EXPECT_EQ(&GetHTMLPrintForm(), host);
    EXPECT_EQ(&GetHTMLPrintForm().HttpClient(), client);

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // MediaBox gives width, then height; [0 0 842 595] would pass as landscape, and [0 0 595 842]
    // would fail.
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(file.readAll()));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
    EXPECT_EQ(NaxPrinter().pageLayout().orientation(), QPageLayout::Portrait);
}

// The print dialog blames the permissions for any file it cannot open; while a preview is
// open its message says what failed: a missing folder, or the system's reason. Another
// message, or one about another dialog's file, stays as it is. The dialog and its message
// are shown without their own event loops, as the print dialog's check would show them.
TEST_F(HTMLPrintTest, APrintFileThatCannotBeWrittenIsToldWhatFailed)
{
    // Documents is never made under the temporary home, so a file in it fails for want of its
    // folder.
    const QTemporaryDir home;
    const QString missing = QDir(home.path()).filePath(QStringLiteral("Documents"));
    // A folder where no user, not even the administrator, makes a file.
    const QString closed = QStringLiteral("/proc/Rapport.pdf");
    // Built through the same translation context as Qt's print dialog, so it matches the text the
    // preview replaces.
    const auto notWritable = [](const QString& file) {
        return QCoreApplication::translate("QPrintDialog", "File %1 is not writable.\nPlease choose a different file name.")
            .arg(file);
    };
    // The missing folder gets a full message naming the file and the folder, /proc gets a prefix
    // that the system's reason follows, and any other text stays.
    const struct {
        QString file;
        QString text;
        QString told; // empty: the text stays
    } cases[] = {
        {QDir(missing).filePath(QStringLiteral("Rapport.pdf")), notWritable(QDir(missing).filePath(QStringLiteral("Rapport.pdf"))),
         QStringLiteral("Kunne ikke skrive filen \"%1\": mappen \"%2\" finnes ikke\nVelg et annet filnavn.")
             .arg(QDir(missing).filePath(QStringLiteral("Rapport.pdf")), missing)},
        {closed, notWritable(closed), QStringLiteral("Kunne ikke skrive filen \"%1\": ").arg(closed)},
        {QDir(missing).filePath(QStringLiteral("Rapport.pdf")), QStringLiteral("Noe annet"), QString()},
    };
    QStringList told;
    // Each case gets a print dialog under the open preview with its filename field set, then a
    // warning under the field's parent, where the dialog's own check puts it; the text read after
    // show is what the user sees.
    onPreview = [&](QPrintPreviewDialog& preview) {
        for (const auto& c : cases) {
            QPrintDialog dialog(&NaxPrinter(), &preview);
            auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(fileName, nullptr);
            fileName->setText(c.file);
            auto* box = new QMessageBox(QMessageBox::Warning, dialog.windowTitle(), c.text, QMessageBox::Ok,
                                        fileName->parentWidget());
            box->show();
            told << box->text();
            delete box;
        }
    };
    PrintHTML(Args(QStringLiteral("<p>Rapport</p>"), QPageLayout::Portrait));
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[0].toStdString(), cases[0].told.toStdString());
    EXPECT_TRUE(told[1].startsWith(cases[1].told)) << qPrintable(told[1]);
    // Longer than the prefix plus the closing line, so a nonempty reason stands between them.
    EXPECT_GT(told[1].size(), cases[1].told.size() + QStringLiteral("\nVelg et annet filnavn.").size()) << "the reason";
    EXPECT_EQ(told[2], QStringLiteral("Noe annet"));
    EXPECT_FALSE(QFileInfo::exists(missing)) << "nothing is made where the user did not ask";

    // Outside a preview the message is Qt's own.
    QPrintDialog dialog(&NaxPrinter());
    dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(cases[0].file);
    QMessageBox box(QMessageBox::Warning, QString(), cases[0].text, QMessageBox::Ok, &dialog);
    box.show();
    EXPECT_EQ(box.text(), cases[0].text);
}
