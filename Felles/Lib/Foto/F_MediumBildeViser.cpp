/*
 * Keeps one "Medium bilde" window per process and loads a single media file's picture into a label
 * centred in a scroll area. ShowMediumImage builds the window whenever the guarded pointer is
 * empty, shows it, and then loads the picture. The pointer is empty on first use and again after a
 * close, because the window deletes itself. A load that returns false or throws is logged as a
 * warning, and the label then gets the placeholder pixmap held by a hidden second label.
 */
#include "F_MediumBildeViser.h"

#include "MessageDlg.h"
#include "NAX_Basis.h"
#include "NAX_ImageLoader.h"
#include "NaxException.h"
#include "ZyDebugWindow.h"
#include "ZyWidgets.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>

namespace {

// The function-local static QPointer is created on first call. It turns null when the window is
// deleted, and that is how ShowMediumImage knows it must build a new window.
QPointer<TfrmMediumBildeViser>& Instance()
{
    static QPointer<TfrmMediumBildeViser> window;
    return window;
}

} // namespace

TfrmMediumBildeViser::TfrmMediumBildeViser(QWidget* parent)
    : QMainWindow(parent), image(new QLabel), UnknownImage(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMediumBildeViser"));
    setWindowTitle(QStringLiteral("Medium bilde"));
    // Closing deletes the window, so Instance() reads null afterwards and the next ShowMediumImage
    // makes a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    image->setObjectName(QStringLiteral("image"));
    UnknownImage->setObjectName(QStringLiteral("UnknownImage"));
    // UnknownImage is never shown. It only keeps the placeholder pixmap that ShowMediaFile copies
    // into image when a load fails.
    UnknownImage->setPixmap(QPixmap::fromImage(NaxUnknownPicture()));
    UnknownImage->hide();

    auto* scrollBox = new QScrollArea;
    scrollBox->setAlignment(Qt::AlignCenter);
    // The scroll area owns image. Together with adjustSize in ShowMediaFile, this lets a picture
    // larger than the view be scrolled instead of squeezed.
    scrollBox->setWidget(image);
    setCentralWidget(scrollBox);

    QMenu* menu = menuBar()->addMenu(QStringLiteral("Foto"));
    QAction* back = menu->addAction(QStringLiteral("Tilbake til registreringsskjemaet"));
    back->setObjectName(QStringLiteral("acTilbake"));
    back->setShortcut(Qt::Key_F5);
    // The F5 action only shows a message; it navigates nowhere.
    connect(back, &QAction::triggered, this,
            [] { ShowMessage(QStringLiteral("Ikke støttet for ny type foto-applikasjon ennå.")); });
    resize(700, 550);
}

void TfrmMediumBildeViser::ShowMediaFile(INaxDBServices& services, qint64 mediaFileId)
{
    NAX_ASSERT(mediaFileId > 0);
    // The wait object lives until the function returns, so it covers the load and the placeholder
    // fallback.
    const INaxWait wait = NaxWaitManager().CreateWait();
    bool loaded = false;
    // A false return and an exception both leave loaded false, each with its own warning. Both
    // then fall through to the placeholder below, so a failed file never leaves the previous
    // picture on screen.
    try {
        loaded = GetImageLoader().LoadMediaFileToImage(services, mediaFileId, false, image);
        if (!loaded)
            ZyDebugWindow().Warning(QStringLiteral("Mediafil %1 har ikke innhold").arg(mediaFileId));
    } catch (const std::exception& error) {
        ZyDebugWindow().Warning(
            QStringLiteral("Mediafil %1 kan ikke vises: %2").arg(mediaFileId).arg(QString::fromUtf8(error.what())));
    }
    if (!loaded)
        image->setPixmap(UnknownImage->pixmap());
    // Resizes the label to the pixmap just set. Without it the label keeps the previous picture's
    // size inside the scroll area.
    image->adjustSize();
}

void ShowMediumImage(INaxDBServices& services, qint64 mediaFileId)
{
    QPointer<TfrmMediumBildeViser>& window = Instance();
    // Null both before the first call and after the user closed the window.
    if (!window)
        window = new TfrmMediumBildeViser;
    // The window is shown before the load, so the wait of ShowMediaFile runs with the window
    // already visible.
    ZyShowForm(window);
    window->ShowMediaFile(services, mediaFileId);
}

TfrmMediumBildeViser* MediumImageWindow()
{
    // Null when no window exists, i.e. none was made yet or it was closed.
    return Instance();
}
