#include "NaxPictureView.h"

#include "NaxException.h"
#include "NaxSaveFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QImageWriter>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <jpeglib.h>
#include <sys/mman.h>

namespace {

constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 3200;
// The magnifier shows the page at twice the size it is shown at.
constexpr double kMagnification = 2.0;

// libjpeg's error handler ends the process; this one jumps back to the decode instead.
struct TJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

void JpegWarning(j_common_ptr, int) {}

// The pixels of the view's pictures in libjpeg's byte order.
constexpr J_COLOR_SPACE kShownColorSpace = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// A picture whose pixels lie in memory mapped for it alone, in pages of 2 MB where the system
// gives them on asking. A photograph read whole takes 96 MB: fresh memory from the heap is
// taken 4 KB at a time as the decoder first writes it, 24 000 faults that cost more than
// the decode itself, where pages of 2 MB take 48.
QImage NewPicture(const QSize& size)
{
    constexpr size_t kLargePage = size_t(2) << 20;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    // Room to start the pixels on a large page's boundary.
    const size_t mapped = bytes + kLargePage;
    void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return QImage(size, QImage::Format_RGB32);
    const auto start = (reinterpret_cast<std::uintptr_t>(mapping) + kLargePage - 1) & ~(std::uintptr_t(kLargePage) - 1);
    madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
    struct TMapping {
        void* start;
        size_t bytes;
    };
    const auto unmap = [](void* info) {
        const auto* mapping = static_cast<TMapping*>(info);
        munmap(mapping->start, mapping->bytes);
        delete mapping;
    };
    return QImage(reinterpret_cast<uchar*>(start), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32, unmap,
                  new TMapping{mapping, mapped});
}

// The decode of DecodeJpeg between libjpeg's jump and its end: no object with a destructor
// lives here, since an error jumps back over the frames of libjpeg.
bool DecodeJpegInto(jpeg_decompress_struct& info, TJpegError& error, QImage& image, QByteArray& iccProfile)
{
    if (setjmp(error.jump))
        return false;
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB)
        return false;
    info.out_color_space = kShownColorSpace;
    jpeg_start_decompress(&info);
    const QSize size(int(info.output_width), int(info.output_height));
    if (image.size() != size || image.format() != QImage::Format_RGB32 || !image.isDetached())
        image = NewPicture(size);
    if (image.isNull())
        return false;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    JOCTET* icc = nullptr;
    unsigned int iccSize = 0;
    if (jpeg_read_icc_profile(&info, &icc, &iccSize)) {
        iccProfile = QByteArray(reinterpret_cast<const char*>(icc), qsizetype(iccSize));
        std::free(icc);
    }
    if (info.density_unit == 1 || info.density_unit == 2) {
        // Dots per inch or per centimetre, cut to whole dots per metre as Qt's reader does.
        const double perUnit = info.density_unit == 1 ? 2.54 : 1.0;
        image.setDotsPerMeterX(int(100. * info.X_density / perUnit));
        image.setDotsPerMeterY(int(100. * info.Y_density / perUnit));
    }
    jpeg_finish_decompress(&info);
    return true;
}

// A JPEG of colour at its own size, decoded by libjpeg straight into the 32-bit pixels the view
// paints (Qt's reader decodes rows of 24 bits and converts each), into reuse's memory when it
// is a picture of the same size that nothing else holds (the photographs of one camera, paged
// through at their own size): a new picture of 96 MB costs the process fresh pages at every
// decode. A null image where libjpeg cannot (grey or CMYK, a damaged file): Qt's reader is then
// asked.
QImage DecodeJpeg(const QByteArray& content, QImage reuse)
{
    jpeg_decompress_struct info{};
    TJpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegWarning;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(content.constData()), static_cast<unsigned long>(content.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    QByteArray iccProfile;
    const bool decoded = DecodeJpegInto(info, error, reuse, iccProfile);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return {};
    if (!iccProfile.isEmpty())
        reuse.setColorSpace(QColorSpace::fromIccProfile(iccProfile));
    return reuse;
}

// numerator / denominator (both positive) to the nearest integer, halves to the even one.
int RoundHalfEven(qint64 numerator, qint64 denominator)
{
    const qint64 quotient = numerator / denominator;
    const qint64 twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0))
        return int(quotient + 1);
    return int(quotient);
}

bool PastPixelLimit(const QSize& size)
{
    return qint64(size.width()) * size.height() > TNaxPictureView::kPixelLimit;
}

QString TooLargeText(const QSize& size)
{
    return QStringLiteral("Bildet er for stort til å vises: %1x%2 punkter, mer enn %3")
        .arg(size.width())
        .arg(size.height())
        .arg(TNaxPictureView::kPixelLimit);
}

// Why the reader refused the page, in the words the server has for the same refusals.
QString ReaderRefusal(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("Ukjent bildeformat");
    case QImageReader::InvalidDataError:
        return QStringLiteral("Bildet er skadet og kan ikke leses");
    default:
        return QStringLiteral("Klarte ikke lese bildet");
    }
}

// Qt's readers refuse a page whose pixels would take more than a process-wide allocation limit
// (128 MB, a page of 33 million pixels in colour) however few pixels the server's limit lets
// it have. For one read of a page within that limit it is raised to what the page's own pixels
// take, so that every picture the server takes can be shown, and a reader that would allocate
// more than its header said is still refused. The limit is the process's: the view reads on
// the GUI thread, as every other reader of pictures in the program does.
class TAllocationLimit {
public:
    TAllocationLimit(const QSize& size, QImage::Format format) : m_before(QImageReader::allocationLimit())
    {
        if (!size.isValid() || m_before == 0)
            return;
        // Where the header names no pixel format, the widest a reader makes: four floats.
        const int bytesPerPixel = format == QImage::Format_Invalid ? 16 : std::max(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
        const qint64 megabytes = ((qint64(size.width()) * size.height() * bytesPerPixel) >> 20) + 1;
        QImageReader::setAllocationLimit(int(std::max<qint64>(m_before, megabytes)));
    }
    ~TAllocationLimit() { QImageReader::setAllocationLimit(m_before); }
    TAllocationLimit(const TAllocationLimit&) = delete;
    TAllocationLimit& operator=(const TAllocationLimit&) = delete;

private:
    int m_before;
};

QRectF SourceRectAround(const QPointF& centre, const QSizeF& size)
{
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

} // namespace

// A small framed window over the view that paints from its picture: the magnifier and the
// pan window.
class TNaxPictureOverlay : public QFrame {
public:
    TNaxPictureOverlay(TNaxPictureView* view, QWidget* parent) : QFrame(parent), m_view(view)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setGeometry(0, 0, 160, 120);
        hide();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        PaintPicture(painter);
        painter.end();
        QFrame::paintEvent(event);
    }
    virtual void PaintPicture(QPainter& painter) = 0;

    TNaxPictureView* m_view;
};

// The magnifier: the page around the mouse at twice the shown size.
class TNaxPictureMagnifier : public TNaxPictureOverlay {
public:
    TNaxPictureMagnifier(TNaxPictureView* view, QWidget* parent) : TNaxPictureOverlay(view, parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void ShowAround(const QPointF& picturePoint)
    {
        m_centre = picturePoint;
        update();
    }

protected:
    void PaintPicture(QPainter& painter) override
    {
        const QImage& picture = m_view->Picture();
        if (picture.isNull())
            return;
        const double scale = m_view->ZoomLevel() / 100.0 * kMagnification;
        // In the picture's pixels, fewer than the page's where it was read smaller.
        const double read = double(picture.width()) / m_view->PictureSize().width();
        const QRectF source = SourceRectAround(m_centre * read, QSizeF(width() / scale, height() / scale) * read);
        painter.drawImage(QRectF(rect()), picture, source);
    }

private:
    QPointF m_centre;
};

// The pan window: the whole page, the part in view framed; a click or drag there moves the
// view.
class TNaxPicturePanWindow : public TNaxPictureOverlay {
public:
    TNaxPicturePanWindow(TNaxPictureView* view, QWidget* parent) : TNaxPictureOverlay(view, parent)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void PaintPicture(QPainter& painter) override
    {
        const QRectF page = PageRect();
        if (page.isEmpty())
            return;
        painter.drawImage(page, m_view->m_image);
        const double scale = page.width() / m_view->PictureSize().width();
        const QRectF visible = m_view->VisiblePictureRect();
        painter.setPen(QPen(Qt::red, 1));
        painter.drawRect(QRectF(page.topLeft() + visible.topLeft() * scale, visible.size() * scale));
    }
    void mousePressEvent(QMouseEvent* event) override { MoveView(event->position()); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            MoveView(event->position());
    }

private:
    QRectF PageRect() const
    {
        if (!m_view->HasPicture())
            return {};
        const QRect inside = contentsRect().adjusted(2, 2, -2, -2);
        const QSizeF size = QSizeF(m_view->PictureSize()).scaled(QSizeF(inside.size()), Qt::KeepAspectRatio);
        return QRectF(inside.x() + (inside.width() - size.width()) / 2,
                      inside.y() + (inside.height() - size.height()) / 2, size.width(), size.height());
    }
    void MoveView(const QPointF& position)
    {
        const QRectF page = PageRect();
        if (page.isEmpty())
            return;
        const double scale = m_view->PictureSize().width() / page.width();
        m_view->CenterOn((position - page.topLeft()) * scale);
    }
};

TNaxPictureView::TNaxPictureView(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_magnifier(new TNaxPictureMagnifier(this, viewport())),
      m_panWindow(new TNaxPicturePanWindow(this, viewport()))
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

TNaxPictureView::~TNaxPictureView() = default;

QString TNaxPictureView::PlaceholderText()
{
    return QStringLiteral("Bildet kan ikke vises");
}

bool TNaxPictureView::LoadFromMemory(const QByteArray& content)
{
    m_content = content;
    m_multiPage = true;
    m_page = 0;
    m_pageCount = 0;
    const bool shown = ReadPage(1);
    if (m_fitMethod == TFitMethod::FitWindow)
        FitToWindow();
    else
        ContentChanged();
    return shown;
}

bool TNaxPictureView::LoadFromFile(const QString& fileName, bool multiPage)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ClearPicture((file.exists() ? QStringLiteral("Klarte ikke åpne bildefilen %1") : QStringLiteral("Bildefilen finnes ikke: %1"))
                         .arg(fileName));
        return false;
    }
    const bool loaded = LoadFromMemory(file.readAll());
    if (loaded && !multiPage) {
        m_multiPage = false;
        m_pageCount = 1;
        emit PageChanged(m_page, m_pageCount);
    }
    return loaded;
}

bool TNaxPictureView::ReadPage(int page)
{
    // The memory of a page read whole goes to the next one if that is read whole at its size,
    // and is let go if not.
    QImage reusable;
    if (HasPicture() && m_image.size() == m_pictureSize)
        reusable = std::move(m_image);
    TPageRead read = ReadImage(page, TReadSize::Shown, std::move(reusable));
    // A page refused leaves the document's others to be shown.
    m_image = std::move(read.image);
    m_pictureSize = HasPicture() ? read.pictureSize : QSize();
    m_loadError = read.error;
    m_pageCount = read.pageCount;
    m_page = m_pageCount > 0 ? page : 0;
    if (!HasPicture())
        m_magnifier->hide();
    SetNotice(m_loadError);
    emit PageChanged(m_page, m_pageCount);
    return HasPicture();
}

// A reader that can decode smaller at once (a JPEG in eighths of its size) reads the page only as
// large as it is shown: fitted into the window, or at the zoom level. Others read the whole page.
// A page past the pixel limit is refused from its header, before anything decodes it.
TNaxPictureView::TPageRead TNaxPictureView::ReadImage(int page, TReadSize size, QImage reusable) const
{
    TPageRead read;
    if (m_content.isEmpty()) {
        read.error = QStringLiteral("Ingen bildedata");
        return read;
    }
    QBuffer buffer;
    buffer.setData(m_content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        read.error = ReaderRefusal(reader);
        return read;
    }
    read.pageCount = m_multiPage ? std::max(reader.imageCount(), 1) : 1;
    if (page > 1 && !reader.jumpToImage(page - 1)) {
        read.error = ReaderRefusal(reader);
        return read;
    }
    // The size before the file's own turn, which the reader's scaled size is given in.
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize own = turned ? stored.transposed() : stored;
    if (PastPixelLimit(own)) {
        read.error = TooLargeText(own);
        return read;
    }
    if (size != TReadSize::Own && own.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const int zoom = m_fitMethod == TFitMethod::FitWindow ? FittedZoom(own) : m_zoom;
        const QSize shown = Scaled(own, size == TReadSize::TwiceShown ? 2 * zoom : zoom);
        if (shown.width() < own.width() && shown.height() < own.height())
            reader.setScaledSize(turned ? shown.transposed() : shown);
    }
    const TAllocationLimit limit(stored, reader.imageFormat());
    // The whole of a JPEG that needs no turning is decoded straight to the shown format.
    if (!reader.scaledSize().isValid() && page == 1 && reader.format() == "jpeg"
        && reader.transformation() == QImageIOHandler::TransformationNone) {
        read.image = DecodeJpeg(m_content, std::move(reusable));
        for (const QString& key : reader.textKeys())
            read.image.setText(key, reader.text(key));
    }
    // Memory the page did not take goes before the reader takes its own.
    reusable = QImage();
    if (read.image.isNull())
        read.image = reader.read();
    if (read.image.isNull())
        read.error = ReaderRefusal(reader);
    read.pictureSize = reader.scaledSize().isValid() ? own : read.image.size();
    return read;
}

// Fitted, the page is read again at twice the size the window now shows it; zoomed in beyond
// what was read, it is read at its own size at once, so that the next steps in read nothing. A
// read that fails leaves the page as it was read, and the notice says why it is shown no larger.
void TNaxPictureView::ReadLargeEnough()
{
    if (!HasPicture())
        return;
    if (!ReadAsLargeAsShown()) {
        TPageRead read = ReadImage(m_page, m_fitMethod == TFitMethod::FitWindow ? TReadSize::TwiceShown : TReadSize::Own);
        if (read.image.isNull()) {
            SetNotice(QStringLiteral("Bildet kan ikke vises større: %1").arg(read.error));
            return;
        }
        m_image = std::move(read.image);
    }
    SetNotice({});
}

bool TNaxPictureView::ReadWhole(QString& error) const
{
    if (m_image.size() == m_pictureSize)
        return true;
    TPageRead read = ReadImage(m_page, TReadSize::Own);
    if (read.image.isNull()) {
        error = read.error;
        return false;
    }
    m_image = std::move(read.image);
    return true;
}

const QImage& TNaxPictureView::Picture() const
{
    static const QImage none;
    QString error;
    return HasPicture() && ReadWhole(error) ? m_image : none;
}

// A copy is the whole picture or none: the page as it was read to be shown fitted is less.
const QImage& TNaxPictureView::WholeForCopy(const QString& action) const
{
    if (!HasPicture())
        throw Exception(QStringLiteral("Ingen bilde å %1").arg(action));
    QString error;
    if (!ReadWhole(error))
        throw Exception(QStringLiteral("Klarte ikke %1 bildet i full størrelse: %2").arg(action, error));
    return m_image;
}

void TNaxPictureView::ClearPicture(const QString& error)
{
    m_content.clear();
    m_image = QImage();
    m_pictureSize = QSize();
    m_loadError = error;
    m_page = 0;
    m_pageCount = 0;
    m_magnifier->hide();
    SetNotice(m_loadError);
    emit PageChanged(m_page, m_pageCount);
    ContentChanged();
}

void TNaxPictureView::SetPage(int page)
{
    if (page < 1 || page > m_pageCount)
        throw Exception(QStringLiteral("Siden finnes ikke: %1 av %2").arg(page).arg(m_pageCount));
    if (page == m_page)
        return;
    ReadPage(page);
    if (m_fitMethod == TFitMethod::FitWindow)
        FitToWindow();
    else
        ContentChanged();
}

int TNaxPictureView::ZoomedIn(int percent)
{
    // Below 4 percent a quarter more rounds back to the same step.
    return std::max(RoundHalfEven(qint64(percent) * 5, 4), percent + 1);
}

int TNaxPictureView::ZoomedOut(int percent)
{
    return RoundHalfEven(qint64(percent) * 4, 5);
}

void TNaxPictureView::SetZoomLevel(int percent)
{
    m_fitMethod = TFitMethod::Zoom;
    ApplyZoom(percent);
}

void TNaxPictureView::ApplyZoom(int percent)
{
    const QPointF centre = VisiblePictureRect().center();
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    ReadLargeEnough();
    UpdateScrollBars();
    if (HasPicture())
        CenterOn(centre);
    ContentChanged();
    emit ZoomLevelChanged(m_zoom);
}

void TNaxPictureView::FitToWindow()
{
    m_fitMethod = TFitMethod::FitWindow;
    if (!HasPicture()) {
        ContentChanged();
        return;
    }
    ApplyZoom(FittedZoom(m_pictureSize));
}

int TNaxPictureView::FittedZoom(const QSize& pictureSize) const
{
    // The fitted page needs no scroll bars, so it may take the whole area.
    const QSize area = maximumViewportSize();
    const double scale = std::min(double(area.width()) / pictureSize.width(), double(area.height()) / pictureSize.height());
    return std::clamp(int(std::floor(scale * 100)), kMinZoom, kMaxZoom);
}

void TNaxPictureView::SetMagnifier(TMagnifier mode)
{
    m_magnifierMode = mode;
    viewport()->setMouseTracking(mode == TMagnifier::Floating);
    if (mode == TMagnifier::None)
        m_magnifier->hide();
}

QRect TNaxPictureView::MagnifierGeometry() const
{
    return m_magnifier->geometry();
}

bool TNaxPictureView::PanWindowVisible() const
{
    return !m_panWindow->isHidden();
}

void TNaxPictureView::SetPanWindowVisible(bool visible)
{
    if (visible) {
        m_panWindow->setGeometry(PanWindowPlacement(MagnifierGeometry(), PanWindowGeometry()));
        m_panWindow->show();
        m_panWindow->raise();
    } else {
        m_panWindow->hide();
    }
}

QRect TNaxPictureView::PanWindowGeometry() const
{
    return m_panWindow->geometry();
}

void TNaxPictureView::SetPanWindowGeometry(const QRect& geometry)
{
    m_panWindow->setGeometry(geometry);
}

QRect TNaxPictureView::PanWindowPlacement(const QRect& magnifier, const QRect& panWindow)
{
    // Edges as positions plus sizes, so that windows that only touch count as overlapping.
    const auto overlaps = [](int start1, int size1, int start2, int size2) {
        return start1 <= start2 + size2 && start2 <= start1 + size1;
    };
    if (!overlaps(magnifier.x(), magnifier.width(), panWindow.x(), panWindow.width())
        || !overlaps(magnifier.y(), magnifier.height(), panWindow.y(), panWindow.height()))
        return panWindow;
    QRect placed = panWindow;
    placed.moveLeft(magnifier.x() + magnifier.width() + 2);
    return placed;
}

void TNaxPictureView::SaveImage(const QString& fileName) const
{
    const QImage& picture = WholeForCopy(QStringLiteral("lagre"));
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QByteArray format;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        format = "jpeg";
    else if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        format = "tiff";
    else
        throw Exception(QStringLiteral("Bildet kan bare lagres som JPEG (.jpg) eller TIFF (.tif): %1").arg(fileName));

    // Written beside the target, so that a failed save leaves an earlier file as it was.
    TNaxSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Klarte ikke lagre bildet %1: %2").arg(fileName, file.errorString()));
    QImageWriter writer(&file, format);
    if (!writer.write(picture))
        throw Exception(QStringLiteral("Klarte ikke lagre bildet %1: %2").arg(fileName, writer.errorString()));
    if (!file.FlushAndCommit())
        throw Exception(QStringLiteral("Klarte ikke lagre bildet %1: %2").arg(fileName, file.FailureReason()));
}

void TNaxPictureView::PrintImage(QPagedPaintDevice& device) const
{
    const QImage& picture = WholeForCopy(QStringLiteral("skrive ut"));
    QPainter painter;
    if (!painter.begin(&device))
        throw Exception(QStringLiteral("Klarte ikke starte utskriften"));
    const QRect page = painter.viewport();
    const QSize size = m_pictureSize.scaled(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(page.x() + (page.width() - size.width()) / 2, page.y()), size), picture);
    painter.end();
}

QSize TNaxPictureView::ShownSize() const
{
    if (!HasPicture())
        return {};
    return Scaled(m_pictureSize, m_zoom);
}

QSize TNaxPictureView::Scaled(const QSize& pictureSize, int percent)
{
    return QSize(std::max(1, int(std::lround(pictureSize.width() * percent / 100.0))),
                 std::max(1, int(std::lround(pictureSize.height() * percent / 100.0))));
}

// The page's top left corner in the viewport: centred when it is smaller than the viewport,
// else where the scroll bars put it.
QPoint TNaxPictureView::PictureOrigin() const
{
    const QSize shown = ShownSize();
    const QSize area = viewport()->size();
    const int x = shown.width() < area.width() ? (area.width() - shown.width()) / 2 : -horizontalScrollBar()->value();
    const int y = shown.height() < area.height() ? (area.height() - shown.height()) / 2 : -verticalScrollBar()->value();
    return {x, y};
}

QPointF TNaxPictureView::ToPicture(const QPoint& viewportPoint) const
{
    return QPointF(viewportPoint - PictureOrigin()) * (100.0 / m_zoom);
}

QRectF TNaxPictureView::VisiblePictureRect() const
{
    if (!HasPicture())
        return {};
    const QRectF visible(ToPicture(QPoint(0, 0)), QSizeF(viewport()->size()) * (100.0 / m_zoom));
    return visible.intersected(QRectF(QPointF(0, 0), QSizeF(m_pictureSize)));
}

void TNaxPictureView::CenterOn(const QPointF& picturePoint)
{
    const QPointF shown = picturePoint * (m_zoom / 100.0);
    horizontalScrollBar()->setValue(int(std::lround(shown.x() - viewport()->width() / 2.0)));
    verticalScrollBar()->setValue(int(std::lround(shown.y() - viewport()->height() / 2.0)));
    ContentChanged();
}

void TNaxPictureView::UpdateScrollBars()
{
    const QSize shown = ShownSize();
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

bool TNaxPictureView::ReadAsLargeAsShown() const
{
    const QSize shown = Scaled(m_pictureSize, m_zoom).boundedTo(m_pictureSize);
    return m_image.width() >= shown.width() && m_image.height() >= shown.height();
}

void TNaxPictureView::SetNotice(const QString& notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    emit NoticeChanged(m_notice);
}

void TNaxPictureView::ContentChanged()
{
    UpdateScrollBars();
    viewport()->update();
    m_panWindow->update();
    m_magnifier->update();
}

void TNaxPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (!HasPicture()) {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(viewport()->rect(), Qt::AlignCenter, PlaceholderText());
        return;
    }
    // Only the part in view is scaled: a large photograph zoomed in would take the time and
    // memory of the whole page at every paint.
    const QRect target = QRect(PictureOrigin(), ShownSize()).intersected(viewport()->rect());
    if (target.isEmpty())
        return;
    // From the shown page to the picture as read, which a fitted page is read at the size of.
    const QSize shown = ShownSize();
    const double scaleX = double(m_image.width()) / shown.width();
    const double scaleY = double(m_image.height()) / shown.height();
    const QPointF offset(target.topLeft() - PictureOrigin());
    const QRectF source(offset.x() * scaleX, offset.y() * scaleY, target.width() * scaleX, target.height() * scaleY);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scaleX > 1);
    painter.drawImage(QRectF(target), m_image, source);
}

void TNaxPictureView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fitMethod == TFitMethod::FitWindow && HasPicture())
        FitToWindow();
    else
        ContentChanged();
}

void TNaxPictureView::scrollContentsBy(int, int)
{
    viewport()->update();
    m_panWindow->update();
}

void TNaxPictureView::MoveMagnifier(const QPoint& viewportPoint)
{
    if (!HasPicture())
        return;
    QRect geometry = m_magnifier->geometry();
    geometry.moveCenter(viewportPoint);
    m_magnifier->setGeometry(geometry);
    m_magnifier->ShowAround(ToPicture(viewportPoint));
    m_magnifier->show();
    m_magnifier->raise();
}

void TNaxPictureView::mousePressEvent(QMouseEvent* event)
{
    if (m_magnifierMode == TMagnifier::Popup && event->button() == Qt::LeftButton)
        MoveMagnifier(event->position().toPoint());
}

void TNaxPictureView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_magnifierMode == TMagnifier::Floating
        || (m_magnifierMode == TMagnifier::Popup && (event->buttons() & Qt::LeftButton)))
        MoveMagnifier(event->position().toPoint());
}

void TNaxPictureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_magnifierMode == TMagnifier::Popup && event->button() == Qt::LeftButton)
        m_magnifier->hide();
}

void TNaxPictureView::leaveEvent(QEvent*)
{
    if (m_magnifierMode == TMagnifier::Floating)
        m_magnifier->hide();
}
