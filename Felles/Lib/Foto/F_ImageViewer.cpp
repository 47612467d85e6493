/*
 * Implements one shared image viewer window that pages through a list of media files loaded from
 * the database. GetImageViewer creates the window on first use, after checking that TIFF and JPEG
 * readers exist, and keeps it in a guarded pointer that goes null once the window is deleted on
 * close; the free ShowMediaFile functions show that window and pass the ids on. ShowMediaFileList
 * parses a '#'-separated id list, stores the services and the ids, and goes to the first file.
 * ShowMediaFileAt updates the Previous/Next actions and loads the file into the picture view.
 * Zoom, page and notice signals from the view keep the tool bar and status bar in step.
 * ShowOnScreen together with event() keeps the whole window on its screen even though the frame
 * size only becomes known later.
 */
#include "F_ImageViewer.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_ImageLoader.h"
#include "NaxException.h"
#include "NaxPictureView.h"
#include "NaxSaveFile.h"
#include "ZyDebugWindow.h"
#include "ZyStrings.h"
#include "ZyWidgets.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

const QString kJpegFilter = QStringLiteral("JPEG (*.jpg)");
const QString kTiffFilter = QStringLiteral("TIF (*.tif)");

// QPointer turns null when the window deletes itself on close, so the next GetImageViewer builds a
// fresh window instead of using a dangling one.
QPointer<TfrmImageViewer>& ImageViewerInstance()
{
    static QPointer<TfrmImageViewer> viewer;
    return viewer;
}

// Each margin is the distance between the outer frame rectangle and the client rectangle; all four
// are zero while the window has no frame yet.
QMargins FrameMargins(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// The frame the window manager puts around the window. It is known once the window manager has
// put it there, which on X11 is a while after the window is first shown; until then the frame of
// another window it shows is the best guess.
QMargins ExpectedFrameMargins(const QWidget* window)
{
    const QMargins own = FrameMargins(window);
    if (!own.isNull())
        return own;
    // Borrows the frame of any other visible top-level window that already has one; when there is
    // none, the zero margins are returned.
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->windowType() == Qt::Window && !FrameMargins(other).isNull())
            return FrameMargins(other);
    return own;
}

} // namespace

TfrmImageViewer::TfrmImageViewer(QWidget* parent)
    : QMainWindow(parent), m_view(new TNaxPictureView)
{
    setObjectName(QStringLiteral("frmImageViewer"));
    setWindowTitle(QStringLiteral("Bildefremviser"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_view->setObjectName(QStringLiteral("pnlViewer"));
    setCentralWidget(m_view);

    QToolBar* toolBar = addToolBar(QStringLiteral("Verktøy"));
    toolBar->setMovable(false);
    // Whatever does not fit a narrow window goes to the tool bar's overflow menu.
    toolBar->setSizePolicy(QSizePolicy::Ignored, toolBar->sizePolicy().verticalPolicy());
    // Every tool bar action falls back to its caption as tooltip when no hint is given.
    const auto add = [&](const QString& caption, const QString& hint, auto slot) {
        QAction* action = toolBar->addAction(caption, this, slot);
        action->setToolTip(hint.isEmpty() ? caption : hint);
        return action;
    };
    add(QStringLiteral("+"), QStringLiteral("Zoom inn"), [this] { m_view->ZoomIn(); });
    add(QStringLiteral("-"), QStringLiteral("Zoom ut"), [this] { m_view->ZoomOut(); });
    txtZoomLevel = new QLineEdit;
    txtZoomLevel->setObjectName(QStringLiteral("txtZoomLevel"));
    txtZoomLevel->setReadOnly(true);
    txtZoomLevel->setMaximumWidth(50);
    toolBar->addWidget(txtZoomLevel);
    add(QStringLiteral("Tilpass størrelse"), {}, [this] { m_view->FitToWindow(); });
    add(QStringLiteral("Full størrelse"), {}, [this] { m_view->FullSize(); });
    toolBar->addSeparator();
    add(QStringLiteral("No Magnify"), {}, [this] { m_view->SetMagnifier(TNaxPictureView::TMagnifier::None); });
    add(QStringLiteral("PopupMagnify"), {}, [this] { m_view->SetMagnifier(TNaxPictureView::TMagnifier::Popup); });
    add(QStringLiteral("Floating Mag"), {}, [this] { m_view->SetMagnifier(TNaxPictureView::TMagnifier::Floating); });
    add(QStringLiteral("Pan"), {}, [this] { ShowPanWindow(); });
    toolBar->addSeparator();
    add(QStringLiteral("Lagre kopi"), {}, [this] { SaveCopy(); });
    add(QStringLiteral("Utskrift"), QStringLiteral("Skriver bildet direkte ut på skriver. Ingen print-setup dialog først."),
        [this] { PrintImage(); });
    toolBar->addSeparator();

    acPrevPhoto = new QAction(QStringLiteral("Forrige"), this);
    acPrevPhoto->setObjectName(QStringLiteral("acPrevPhoto"));
    connect(acPrevPhoto, &QAction::triggered, this, [this] { ShowMediaFileAt(fCurrentMediaFileIndex - 1); });
    acNextPhoto = new QAction(QStringLiteral("Neste"), this);
    acNextPhoto->setObjectName(QStringLiteral("acNextPhoto"));
    connect(acNextPhoto, &QAction::triggered, this, [this] { ShowMediaFileAt(fCurrentMediaFileIndex + 1); });
    // The page buttons lead the tool bar, so that a narrow window never folds them away.
    QAction* first = toolBar->actions().value(0);
    toolBar->insertActions(first, {acPrevPhoto, acNextPhoto});
    toolBar->insertSeparator(first);
    toolBar->widgetForAction(acPrevPhoto)->setObjectName(QStringLiteral("btnPrevPage"));
    toolBar->widgetForAction(acNextPhoto)->setObjectName(QStringLiteral("btnNextPage"));

    // The pages of a document (a TIFF file may hold several).
    txtPageCount = new QLineEdit;
    txtPageCount->setObjectName(QStringLiteral("txtPageCount"));
    txtPageCount->setReadOnly(true);
    txtPageCount->setMaximumWidth(70);
    spnPage = new QSpinBox;
    spnPage->setObjectName(QStringLiteral("spnPage"));
    spnPage->setPrefix(QStringLiteral("Side "));
    auto* pagePanel = new QWidget;
    auto* pageLayout = new QHBoxLayout(pagePanel);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(spnPage);
    pageLayout->addWidget(txtPageCount);
    m_pageAction = toolBar->addWidget(pagePanel);
    // The check against the view's current page keeps a programmatic spin box change from
    // reloading the page the view already shows.
    connect(spnPage, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_view->Page() && page >= 1)
            m_view->SetPage(page);
    });

    connect(m_view, &TNaxPictureView::ZoomLevelChanged, this,
            [this](int percent) { txtZoomLevel->setText(QString::number(percent)); });
    connect(m_view, &TNaxPictureView::PageChanged, this, [this](int page, int pageCount) {
        txtPageCount->setText(QStringLiteral("%1 av %2").arg(page).arg(pageCount));
        // Signals are blocked while the spin box is updated, so setting its range and value here
        // does not feed back into SetPage.
        const QSignalBlocker blocker(spnPage);
        // With zero pages the range is 0..0; otherwise it runs from 1 to pageCount. The page
        // widgets are shown only when there is more than one page.
        spnPage->setRange(std::min(1, pageCount), pageCount);
        spnPage->setValue(page);
        m_pageAction->setVisible(pageCount > 1);
    });
    // Why a picture is not shown, or shown coarser than asked.
    connect(m_view, &TNaxPictureView::NoticeChanged, statusBar(),
            [this](const QString& notice) { statusBar()->showMessage(notice); });
    // Hidden until the first PageChanged signal reports more than one page.
    m_pageAction->setVisible(false);
    UpdatePageControls();
    resize(1024, 700);
}

TfrmImageViewer::~TfrmImageViewer() = default;

void TfrmImageViewer::ShowMediaFileList(std::shared_ptr<INaxDBServices> services, const QString& idList)
{
    QStringList parts;
    // A list that splits into no parts throws before any state changes, so the previous list stays
    // shown.
    if (ZySplitString(parts, idList, QLatin1Char('#')) == 0)
        throw Exception(QStringLiteral("Mystisk intern feil i forbindelse med visning av etnokort"));
    QList<qint64> ids;
    for (const QString& part : parts)
        ids.append(ZyStrToInt64(part));
    NAX_ASSERT(services);
    m_services = std::move(services);
    m_mediaFileIds = ids;
    ShowMediaFileAt(0);
}

void TfrmImageViewer::ShowMediaFile(std::shared_ptr<INaxDBServices> services, qint64 mediaFileId)
{
    // A single id becomes a one-element list, for example 42 gives "42#".
    ShowMediaFileList(std::move(services), QString::number(mediaFileId) + QLatin1Char('#'));
}

void TfrmImageViewer::ShowMediaFileAt(int index)
{
    // Indexes out of range are passed to RaiseInternalError; Previous/Next stay within range
    // because UpdatePageControls disables them at the ends.
    if (index < 0)
        RaiseInternalError(QStringLiteral("Negativ fCurrentMediaFileIndex"), QStringLiteral("TfrmImageViewer.ShowMediaFileAt"));
    if (index >= m_mediaFileIds.size())
        RaiseInternalError(QStringLiteral("For stor fCurrentMediaFileIndex"), QStringLiteral("TfrmImageViewer.ShowMediaFileAt"));
    fCurrentMediaFileIndex = index;
    UpdatePageControls();
    LoadCurrentMediaFile();
}

void TfrmImageViewer::LoadCurrentMediaFile()
{
    NAX_ASSERT(m_services);
    const qint64 id = m_mediaFileIds.at(fCurrentMediaFileIndex);
    // The wait object lasts for the whole load and decode.
    const INaxWait wait = NaxWaitManager().CreateWait();
    QByteArray content;
    {
        // The buffer is closed at the end of this scope, before the bytes are handed to the view.
        QBuffer stream(&content);
        stream.open(QIODevice::WriteOnly);
        // A failed load empties the bytes, so the view is given no data rather than a partial
        // stream.
        if (!GetImageLoader().TryLoadMediaFileToStream(*m_services, id, stream))
            content.clear();
    }
    // What could not be loaded leaves the placeholder, and its cause goes to the trace.
    if (!m_view->LoadFromMemory(content))
        ZyDebugWindow().Warning(QStringLiteral("Mediafil %1 kan ikke vises: %2").arg(id).arg(m_view->LoadError()));
}

void TfrmImageViewer::UpdatePageControls()
{
    const bool several = m_mediaFileIds.size() > 1;
    acPrevPhoto->setVisible(several);
    acNextPhoto->setVisible(several);
    acPrevPhoto->setEnabled(fCurrentMediaFileIndex > 0);
    // Example with three ids: index 0 enables only Next, index 2 only Previous; a single id hides
    // both actions.
    acNextPhoto->setEnabled(fCurrentMediaFileIndex >= 0 && fCurrentMediaFileIndex < m_mediaFileIds.size() - 1);
}

void TfrmImageViewer::ShowPanWindow()
{
    if (!m_view->PanWindowVisible())
        m_view->SetPanWindowVisible(true);
}

void TfrmImageViewer::SaveCopy()
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({kJpegFilter, kTiffFilter});
    dialog.setDirectory(NaxUserDocumentsFolder());
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    // Keeps the default suffix matched to the chosen filter, so a name typed without an extension
    // gets ".tif" or ".jpg".
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kTiffFilter ? QStringLiteral("tif") : QStringLiteral("jpg"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_view->SaveImage(dialog.selectedFiles().first());
}

void TfrmImageViewer::PrintImageTo(QPrinter& printer)
{
    const INaxWait wait = NaxWaitManager().CreateWait();
    m_view->PrintImage(printer);
}

void TfrmImageViewer::PrintImage()
{
    // Prints straight to the default printer with no dialog; a machine without a default printer
    // throws instead.
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull())
        throw Exception(QStringLiteral("Ingen printer tilgjengelig"));
    QPrinter printer(defaultPrinter);
    PrintImageTo(printer);
}

void TfrmImageViewer::FitOnScreen()
{
    // The window is first shrunk to fit the available area minus its frame, and then moved so that
    // the framed rectangle lies inside that area.
    const QRect available = screen()->availableGeometry();
    const QMargins frameMargins = ExpectedFrameMargins(this);
    resize(size().boundedTo(available.size().shrunkBy(frameMargins)));
    const QRect fitted = geometry().marginsAdded(frameMargins);
    // Clamps a start position into the area: with area 0..1920 and a framed width of 1026, a start
    // of 1500 becomes min(1500, 894) = 894, and a negative start becomes 0.
    const auto inside = [](int start, int length, int areaStart, int areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    move(inside(fitted.x(), fitted.width(), available.x(), available.width()),
         inside(fitted.y(), fitted.height(), available.y(), available.height()));
}

void TfrmImageViewer::ShowOnScreen()
{
    // Placed and fitted before it is first shown, in the middle of its screen: a window manager
    // keeps a place asked for, and shows the window wholly at once.
    if (!isVisible())
        move(screen()->availableGeometry().center() - rect().center());
    // Sets m_fitUntilFramed so that event() fits the window once more as soon as the real frame
    // margins are known.
    FitOnScreen();
    m_fitUntilFramed = true;
    ZyShowForm(this);
}

bool TfrmImageViewer::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    const QEvent::Type type = event->type();
    // Runs after the base handler has processed the event, and only once: the flag is cleared as
    // soon as a Show, Move or Resize event finds the frame in place.
    if (m_fitUntilFramed && (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
        && !FrameMargins(this).isNull()) {
        m_fitUntilFramed = false;
        FitOnScreen();
    }
    return handled;
}

void TfrmImageViewer::closeEvent(QCloseEvent* event)
{
    // The pan window and the magnifier are switched off before the base close handling, which
    // deletes the window because of WA_DeleteOnClose.
    m_view->SetPanWindowVisible(false);
    m_view->SetMagnifier(TNaxPictureView::TMagnifier::None);
    QMainWindow::closeEvent(event);
}

void CheckImageReaders(const QList<QByteArray>& formats)
{
    // Both TIFF and JPEG readers are required; the first one missing throws, naming that format in
    // upper case.
    for (const char* format : {"tiff", "jpeg"})
        if (!formats.contains(format))
            throw Exception(QStringLiteral("Klarte ikke opprette bildefremviser. Muligens er ikke denne installert eller "
                                           "registert på maskinen?\r\n\r\nException: Ingen bildeleser for %1")
                                .arg(QString::fromLatin1(format).toUpper()));
}

TfrmImageViewer* GetImageViewer(bool show)
{
    QPointer<TfrmImageViewer>& viewer = ImageViewerInstance();
    if (!viewer) {
        // Checked only when a new window is about to be created, so a missing reader means no
        // window is built at all.
        CheckImageReaders(QImageReader::supportedImageFormats());
        viewer = new TfrmImageViewer;
    }
    // Calling with show false returns the window, creating it if needed, without showing or moving
    // it.
    if (show)
        viewer->ShowOnScreen();
    return viewer;
}

void ShowMediaFileList(std::shared_ptr<INaxDBServices> services, const QString& idList)
{
    GetImageViewer(true)->ShowMediaFileList(std::move(services), idList);
}

void ShowMediaFile(std::shared_ptr<INaxDBServices> services, qint64 mediaFileId)
{
    GetImageViewer(true)->ShowMediaFile(std::move(services), mediaFileId);
}
