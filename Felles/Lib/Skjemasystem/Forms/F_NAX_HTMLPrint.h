#pragma once

#include <QHash>
#include <QImage>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QPrintPreviewDialog;
class QPrinter;
class QTextDocument;

// What a preview shows and how: the HTML, the paper's orientation and the top margin in
// inches. The page range is carried for callers; the preview lets the user choose pages.
class INaxHTMLPrintArgs {
public:
    virtual ~INaxHTMLPrintArgs() = default;
    virtual double GetTopMargin() = 0;
    virtual void SetTopMargin(double margin) = 0;
    virtual QString GetHTML() = 0;
    virtual void SetHTML(const QString& html) = 0;
    virtual int GetFromPage() = 0;
    virtual void SetFromPage(int page) = 0;
    virtual int GetToPage() = 0;
    virtual void SetToPage(int page) = 0;
    virtual QPageLayout::Orientation GetOrientation() = 0;
    virtual void SetOrientation(QPageLayout::Orientation orientation) = 0;
};

// Top margin 0, no HTML, pages 1 to 9999, the program printer's current orientation.
std::shared_ptr<INaxHTMLPrintArgs> CreateHTMLPrintArgs();

// The program's one printer: the system's default printer where CUPS has one, otherwise a
// PDF file in the user's documents folder, or the home folder where there is none.
QPrinter& NaxPrinter();
// After a print: when it went to a file, the status line says which.
void NaxTellPrintedFile(const QPrinter& printer);

// Shows the HTML in the print preview of the one host.
void PrintHTML(const std::shared_ptr<INaxHTMLPrintArgs>& args);

// The host of the print preview, never shown itself: it holds the document the preview
// prints from and the HTTP client that fetches the document's pictures. One instance serves
// the program (GetHTMLPrintForm); it belongs to the application object.
class TfrmHTMLPrint : public QObject {
public:
    explicit TfrmHTMLPrint(QObject* parent = nullptr);
    ~TfrmHTMLPrint() override;

    // Loads the HTML (fetching its pictures), sets the printer's orientation and the top
    // margin for the time of the preview, and shows it modally; the printer and the margin
    // are as before afterwards, also when something failed.
    void PrintPreview(INaxHTMLPrintArgs& args);

    QTextDocument& Document() const { return *HTMLViewer1; }
    QNetworkAccessManager& HttpClient() const { return *IdHTTP1; }
    // All four in inches; the top one is the arguments' while a preview is up.
    const QMarginsF& PrintMargins() const { return m_printMargins; }
    // How long a picture may take.
    void SetFetchTimeout(int milliseconds) { m_fetchTimeout = milliseconds; }
    // The bytes at an http or https URL through the preview's HTTP client, within the
    // time-out; false and the cause when the fetch fails. Other views of server HTML fetch
    // their pictures here too, so that one client and one time-out serve the program.
    bool Fetch(const QUrl& url, QByteArray& bytes, QString& cause);

    // Replaces the modal run of the preview dialog (tests).
    using TModalRun = std::function<void(QPrintPreviewDialog& dialog)>;
    static void SetModalRun(TModalRun run);

private:
    void LoadHTML(const QString& html);
    // The picture at the URL over HTTP or HTTPS; raises the fetch message otherwise.
    QImage FetchImage(const QUrl& url);
    void Print(QPrinter& printer);

    QTextDocument* HTMLViewer1 = nullptr;
    QNetworkAccessManager* IdHTTP1 = nullptr;
    QMarginsF m_printMargins{1, 1, 1, 1};
    int m_fetchTimeout = 30000;
};

TfrmHTMLPrint& GetHTMLPrintForm();
