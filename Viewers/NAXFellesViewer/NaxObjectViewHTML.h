#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class INaxDBServices;
class QAction;
class QMenu;
class QPlainTextEdit;
class QPrintDialog;
class TNAX_MetaController;
class TNaxObjectViewHTML;
class TOracleQuery;

// A URL of the view: protocol "://" host "/" script "?" name=value parameters joined by
// "&". The host is not used. Values are percent-decoded.
struct TNaxHTMLViewURL {
    QString url;
    QString protocol;
    QString host;
    QString script;
    QList<QPair<QString, QString>> parameters;

    static TNaxHTMLViewURL Parse(const QString& url);
    QString Parameter(const QString& name, const QString& defaultValue = {}) const;
};

// The call a display.cgi link asks for: a function of a package with literal arguments.
struct TNaxHTMLViewCall {
    QString function;
    QStringList arguments;

    // Refuses (with the message) anything but name(literal, ...), literals being quoted
    // texts or numbers.
    static TNaxHTMLViewCall Parse(const QString& expression);
};

// The browser of the panel: what it asks for goes to the panel.
class TNaxHTMLBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TNaxHTMLBrowser(TNaxObjectViewHTML* panel);
    QVariant loadResource(int type, const QUrl& name) override;
    // The browser's own way back (Alt+Left, the mouse's back button) goes to the panel's.
    void backward() override;

private:
    TNaxObjectViewHTML* m_panel;
};

// The source window: every received document, between two lines of asterisks.
class TNaxObjectViewHTMLSource : public QWidget {
    Q_OBJECT
public:
    explicit TNaxObjectViewHTMLSource(QWidget* parent);
    void AddDocument(const QString& html);
    QPlainTextEdit* Memo() const { return m_memo; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* m_memo;
};

// Shows an object as the HTML page that the presentation package of its table's schema
// composes, in the viewer's session. Links of the page that name "internal://" are answered
// by PL/SQL of the session; they come from pages that carry users' texts, so what a link
// asks for is checked against the catalogue and passed as bind values, and nothing is
// spliced into a statement. Pictures of "http" links come through the print preview's HTTP
// client; other links go to the desktop's web-link opener.
class TNaxObjectViewHTML : public QWidget {
    Q_OBJECT
public:
    static inline const QString kDefaultRegistryKey = QStringLiteral("\\Software\\NAX\\Viewers\\NaxViewHTML");
    // The platform word the presentation packages know.
    static inline const QString kPlatform = QStringLiteral("QT");

    explicit TNaxObjectViewHTML(QWidget* parent = nullptr);
    ~TNaxObjectViewHTML() override;

    void SetDBServices(std::shared_ptr<INaxDBServices> services);
    void SetMetaController(TNAX_MetaController* controller) { m_metaController = controller; }
    void SetTableId(int tableId) { m_tableId = tableId; }
    // A new key shows its object; the same key again does nothing.
    void SetPrimaryKey(const QString& key);
    const QString& PrimaryKey() const { return m_primaryKey; }
    void ShowCurrentObject();

    // Shows the page before the last followed link; a new object starts a new history.
    void GoBack();
    bool CanGoBack() const { return !m_history.isEmpty(); }

    void PrintDocument();
    void SelectFont();
    // Applies the font chosen in the dialog: the defaults, a reload, the registry.
    void ApplyFont(const QString& name, int size, const QColor& color);

    // What the browser asks for: the HTML of a document request (a null variant leaves the
    // URL to the browser), the picture of an image request.
    QVariant DocumentRequest(const QString& url);
    QVariant ImageRequest(const QString& url);

    TNaxHTMLBrowser* Browser() const { return m_browser; }
    TNaxObjectViewHTMLSource* SourceWindow() const { return m_source; }
    QMenu* PopupMenu() const { return m_popup; }

    QString DefFontName = QStringLiteral("Arial");
    QString DefPreFontName = QStringLiteral("Courier New");
    int DefFontSize = 10;
    QColor DefFontColor;
    QColor DefBackground;
    QColor DefHotSpotColor = Qt::blue;
    QColor DefVisitedLinkColor = QColor(0x80, 0x00, 0x80);
    QColor DefOverLinkColor = Qt::blue;
    QString RegistryKey = kDefaultRegistryKey;
    bool ViewSourceOnPopup = true;
    void SetViewSource(bool visible);
    bool ViewSource() const;
    // Passes the defaults on to the browser.
    void ApplyDefaults();

    // Replaces the modal run of the print and font dialogs (tests); the print run returns
    // whether the user chose OK.
    using TPrintRun = std::function<bool(QPrintDialog& dialog)>;
    static void SetPrintRun(TPrintRun run);
    using TFontRun = std::function<void(QDialog& dialog)>;
    static void SetFontRun(TFontRun run);

private:
    void ReadFontSettings();
    void WriteFontSettings();
    // Runs the package's buffer protocol after its prepare block and returns the document.
    QString ReadDocument(const QString& package, const QString& prepare, const QStringList& arguments);
    QString ObjectViewerDocument(const TNaxHTMLViewURL& url);
    QString DisplayDocument(const TNaxHTMLViewURL& url);
    QByteArray InternalImage(const TNaxHTMLViewURL& url);
    QByteArray HttpImage(const TNaxHTMLViewURL& url);
    void OnAnchorClicked(const QUrl& link);
    // How a shown page changes the history: a followed link remembers the page it leaves.
    enum class TVisit { Object, Link, Back };
    void Visit(const QUrl& link, TVisit visit);
    void ShowPopup(const QPoint& position);

    TNaxHTMLBrowser* m_browser;
    TNaxObjectViewHTMLSource* m_source;
    TOracleQuery* m_query;
    QMenu* m_popup;
    QAction* m_printItem;
    QAction* m_sourceItem;
    QAction* m_backItem;
    QUrl m_currentUrl;
    QString m_currentHtml;
    QList<QUrl> m_history;
    std::shared_ptr<INaxDBServices> m_services;
    TNAX_MetaController* m_metaController = nullptr;
    int m_tableId = -1;
    QString m_primaryKey;
};
