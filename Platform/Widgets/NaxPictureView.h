#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QImage>
#include <QString>

class QPagedPaintDevice;
class TNaxPictureMagnifier;
class TNaxPicturePanWindow;

// A picture shown in a scroll area: loaded from memory or a file (every page of a TIFF
// document), zoomed in percent or fitted to the window, with a magnifier that pops up while
// the left button is held or floats with the mouse, a pan window that shows the whole page
// and moves the visible part, saving as JPEG or TIFF and printing.
//
// Without a picture (nothing loaded, or content no reader understands) the view shows the
// placeholder text, so that a failed load is never mistaken for an empty page.
class TNaxPictureView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The most pixels a page may have: the server's limit for the pictures it stores
    // (ordsys.pixel_limit()), the one value both keep. A file of a few hundred bytes may claim a
    // picture of gigabytes, and a decoder may take memory for all of it before the first pixel,
    // even when it reads it scaled: a page past the limit is refused from its header, unread.
    // Every page within it is shown, at whatever memory its own pixels take.
    static constexpr qint64 kPixelLimit = 100'000'000;

    // How the page is sized: fitted into the window (and kept so while it is resized), or
    // at the zoom level.
    enum class TFitMethod { FitWindow, Zoom };
    enum class TMagnifier { None, Popup, Floating };

    explicit TNaxPictureView(QWidget* parent = nullptr);
    ~TNaxPictureView() override;

    // Loads the first page of the content; false, with the view empty and the reason in
    // LoadError, when it cannot be shown: no reader understands it (empty content included),
    // the page is past the pixel limit, or its reader refuses it. The document's other pages
    // can still be shown.
    bool LoadFromMemory(const QByteArray& content);
    // The same for a file; without multiPage only its first page counts.
    bool LoadFromFile(const QString& fileName, bool multiPage);
    bool HasPicture() const { return !m_image.isNull(); }
    // Why the page is not shown, in words; empty when it is.
    QString LoadError() const { return m_loadError; }
    // The picture of the shown page, at its own size. A page is first read only as large as
    // it is shown (a fitted photograph of 24 megapixels needs a fiftieth of them); the whole
    // picture is read when it is asked for here or zoomed in to. A null image when the page
    // cannot be read whole: never a smaller one in its place.
    const QImage& Picture() const;
    // The shown page's own size, whether or not it is read at that size.
    QSize PictureSize() const { return m_pictureSize; }

    // Pages count from 1; a page outside 1 to PageCount is refused. A page that cannot be
    // shown is shown as the placeholder, with its reason in LoadError.
    int Page() const { return m_page; }
    int PageCount() const { return m_pageCount; }
    void SetPage(int page);

    // The shown size in percent of the picture's own size.
    int ZoomLevel() const { return m_zoom; }
    void SetZoomLevel(int percent);
    void ZoomIn() { SetZoomLevel(ZoomedIn(m_zoom)); }
    void ZoomOut() { SetZoomLevel(ZoomedOut(m_zoom)); }
    // A quarter more or a fifth less, rounded to the nearest whole percent, halves to the
    // even one, so that zooming in and out again finds the same steps.
    static int ZoomedIn(int percent);
    static int ZoomedOut(int percent);

    TFitMethod FitMethod() const { return m_fitMethod; }
    void FitToWindow();
    void FullSize() { SetZoomLevel(100); }

    TMagnifier Magnifier() const { return m_magnifierMode; }
    void SetMagnifier(TMagnifier mode);
    // Where the magnifier is or would appear, in the view's coordinates.
    QRect MagnifierGeometry() const;

    bool PanWindowVisible() const;
    // Shows the pan window clear of the magnifier (see PanWindowPlacement), or hides it.
    void SetPanWindowVisible(bool visible);
    QRect PanWindowGeometry() const;
    void SetPanWindowGeometry(const QRect& geometry);
    // Where the pan window goes when shown: beside the magnifier, 2 pixels right of it, when
    // the two would overlap or touch, else where it is.
    static QRect PanWindowPlacement(const QRect& magnifier, const QRect& panWindow);

    // The shown page, whole, in the format of the file name's suffix (JPEG or TIFF); an
    // exception with the reason when it cannot be read whole or written.
    void SaveImage(const QString& fileName) const;
    // The shown page, whole, as large as fits the printable area, keeping its proportions; an
    // exception with the reason when it cannot be read whole.
    void PrintImage(QPagedPaintDevice& device) const;

    // The part of the page in view, in the picture's pixels.
    QRectF VisiblePictureRect() const;
    // Scrolls so that the point of the picture (its pixels) is in the middle of the view.
    void CenterOn(const QPointF& picturePoint);

    static QString PlaceholderText();
    // Why the page is not shown (LoadError), or shown coarser than its zoom level asks for
    // (it could not be read whole); empty when it is shown as asked.
    QString Notice() const { return m_notice; }

signals:
    void ZoomLevelChanged(int percent);
    void PageChanged(int page, int pageCount);
    void NoticeChanged(const QString& notice);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class TNaxPicturePanWindow;

    // A page as read, with its own size and the document's page count, or the reader's reason.
    struct TPageRead {
        QImage image;
        QSize pictureSize;
        int pageCount = 0;
        QString error;
    };
    // Twice the shown size where the window grew beyond what was read: a window dragged larger
    // reads the page once more, not at every step.
    enum class TReadSize { Shown, TwiceShown, Own };

    bool ReadPage(int page);
    // reusable: a picture nothing else holds, whose memory a page read whole at its size takes.
    TPageRead ReadImage(int page, TReadSize size, QImage reusable = {}) const;
    // Reads the shown page whole unless it is; false, with the reason, when it cannot be.
    bool ReadWhole(QString& error) const;
    // The whole page for a copy of it (action: "lagre", "skrive ut"); an exception that says
    // why there is none.
    const QImage& WholeForCopy(const QString& action) const;
    void ReadLargeEnough();
    // Whether the page as read has as many pixels as the zoom level shows of it.
    bool ReadAsLargeAsShown() const;
    int FittedZoom(const QSize& pictureSize) const;
    static QSize Scaled(const QSize& pictureSize, int percent);
    void ClearPicture(const QString& error);
    QSize ShownSize() const;
    QPoint PictureOrigin() const;
    QPointF ToPicture(const QPoint& viewportPoint) const;
    void ApplyZoom(int percent);
    void UpdateScrollBars();
    void MoveMagnifier(const QPoint& viewportPoint);
    void SetNotice(const QString& notice);
    void ContentChanged();

    QByteArray m_content;
    bool m_multiPage = true;
    // The page as read: at its own size or smaller, never larger than PictureSize; null when
    // the page is refused.
    mutable QImage m_image;
    QSize m_pictureSize;
    QString m_loadError;
    QString m_notice;
    int m_page = 0;
    int m_pageCount = 0;
    int m_zoom = 100;
    TFitMethod m_fitMethod = TFitMethod::FitWindow;
    TMagnifier m_magnifierMode = TMagnifier::None;
    TNaxPictureMagnifier* m_magnifier;
    TNaxPicturePanWindow* m_panWindow;
};
