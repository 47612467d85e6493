#pragma once

#include <QMainWindow>
#include <memory>

class INaxDBServices;
class QLabel;

// "Medium bilde": one media file's picture, at its own size in the middle of a scroll box.
// A picture that cannot be loaded shows the placeholder picture. One per process.
class TfrmMediumBildeViser : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMediumBildeViser(QWidget* parent = nullptr);

    void ShowMediaFile(INaxDBServices& services, qint64 mediaFileId);
    QLabel* Image() const { return image; }
    QLabel* Placeholder() const { return UnknownImage; }

private:
    QLabel* image;
    QLabel* UnknownImage;
};

// Shows the window (made on first use, restored when minimised) with the media file.
void ShowMediumImage(INaxDBServices& services, qint64 mediaFileId);
TfrmMediumBildeViser* MediumImageWindow();
