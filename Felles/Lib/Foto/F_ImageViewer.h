#pragma once

#include <QList>
#include <QMainWindow>
#include <memory>

class INaxDBServices;
class QAction;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QToolButton;
class TNaxPictureView;

// "Bildefremviser": pages through a list of media files, one picture at a time, with zoom,
// magnifier, pan window, saving a copy and printing. One per process (GetImageViewer).
class TfrmImageViewer : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmImageViewer(QWidget* parent = nullptr);
    ~TfrmImageViewer() override;

    // Shows the media files of an id list ("12#13#"), the first one at once.
    void ShowMediaFileList(std::shared_ptr<INaxDBServices> services, const QString& idList);
    void ShowMediaFile(std::shared_ptr<INaxDBServices> services, qint64 mediaFileId);
    // Shows the media file at the index of the list; outside the list an internal error.
    void ShowMediaFileAt(int index);

    const QList<qint64>& MediaFileIds() const { return m_mediaFileIds; }
    int CurrentMediaFileIndex() const { return fCurrentMediaFileIndex; }
    TNaxPictureView* PictureView() const { return m_view; }

    // The shown picture on the printer; PrintImage uses the default printer, and without one
    // raises "Ingen printer tilgjengelig".
    void PrintImageTo(QPrinter& printer);
    void PrintImage();
    void SaveCopy();
    void ShowPanWindow();
    // Shrinks and moves the window, frame included, into the free area of its screen; before it
    // is first shown too, with the frame it is expected to get.
    void FitOnScreen();
    // Shows the window fitted on its screen, in front and active. A window manager places a new
    // window without a place of its own as it likes (under the mouse, partly off the screen), and
    // frames it after it is shown: it opens in the middle of its screen, and is fitted again once
    // its frame is known.
    void ShowOnScreen();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LoadCurrentMediaFile();
    void UpdatePageControls();

    TNaxPictureView* m_view;
    QAction* acPrevPhoto;
    QAction* acNextPhoto;
    QLineEdit* txtZoomLevel;
    QLineEdit* txtPageCount;
    QSpinBox* spnPage;
    QAction* m_pageAction;
    bool m_fitUntilFramed = false;

    std::shared_ptr<INaxDBServices> m_services;
    QList<qint64> m_mediaFileIds;
    int fCurrentMediaFileIndex = -1;
};

// The viewer, made on first use; with show it is shown (and restored when minimised). A
// machine without the readers of the media store's formats gets the reason in the message
// "Klarte ikke opprette bildefremviser. ...".
TfrmImageViewer* GetImageViewer(bool show);
// Raises when a reader of the store's formats (TIFF and JPEG) is missing from the formats.
void CheckImageReaders(const QList<QByteArray>& formats);

void ShowMediaFileList(std::shared_ptr<INaxDBServices> services, const QString& idList);
void ShowMediaFile(std::shared_ptr<INaxDBServices> services, qint64 mediaFileId);
