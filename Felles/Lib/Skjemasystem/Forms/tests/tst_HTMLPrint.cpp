#include "F_NAX_HTMLPrint.h"
#include "NaxException.h"

#include <QBuffer>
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
        TfrmHTMLPrint::SetModalRun([this](QPrintPreviewDialog& dialog) {
            ++previews;
            if (onPreview)
                onPreview(dialog);
        });
        NaxPrinter().setPageOrientation(QPageLayout::Portrait);
    }
    void TearDown() override { TfrmHTMLPrint::SetModalRun({}); }

    static std::shared_ptr<INaxHTMLPrintArgs> Args(const QString& html, QPageLayout::Orientation orientation)
    {
        auto args = CreateHTMLPrintArgs();
        args->SetHTML(html);
        args->SetOrientation(orientation);
        args->SetTopMargin(0.5);
        return args;
    }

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
    PrintHTML(Args(QStringLiteral("<p>Bilde: <img src=\"%1\"></p>").arg(picture), QPageLayout::Portrait));
    const QImage image = GetHTMLPrintForm().Document().resource(QTextDocument::ImageResource, QUrl(picture)).value<QImage>();
    EXPECT_EQ(image.size(), QSize(7, 5));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(server.requests[0].contains("\r\nAccept: text/html, */*\r\n"));

    const QString missing = server.Url(QStringLiteral("borte.png"));
    const QString failure = FailureOf(Args(QStringLiteral("<img src=\"%1\">").arg(missing), QPageLayout::Portrait));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Problemer med å hente ressursen: ") + missing + QStringLiteral(" via HHTP\r\n\r\n")))
        << qPrintable(failure);
    EXPECT_GT(failure.size(), (QStringLiteral("Problemer med å hente ressursen: ") + missing + QStringLiteral(" via HHTP\r\n\r\n")).size());
}

TEST_F(HTMLPrintTest, PreviewsShareOneHostAndALandscapeReportPrintsLandscapePages)
{
    TfrmHTMLPrint* host = &GetHTMLPrintForm();
    QNetworkAccessManager* client = &host->HttpClient();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("rapport.pdf"));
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
    const QRegularExpressionMatch box =
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]")).match(QString::fromLatin1(file.readAll()));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_GT(box.captured(1).toDouble(), box.captured(2).toDouble());
    EXPECT_EQ(NaxPrinter().pageLayout().orientation(), QPageLayout::Portrait);
}
