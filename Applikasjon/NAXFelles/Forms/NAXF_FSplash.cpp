/*
 * Keeps at most one splash window, reached through a guarded pointer, and gives the rest of the
 * program calls to show it, repaint it, free it and ask for it. ShowSplashScreen creates and
 * paints the window, RepaintSplashScreen paints it again and lets pending window-system events
 * through, and FreeSplashScreen deletes it. Because the pointer is a QPointer, it reads as null
 * once the window is gone, so the repaint and lookup calls are harmless after FreeSplashScreen.
 */
#include "NAXF_FSplash.h"

#include "NAXF_ProgramPictures.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>

namespace {

// Built on first use and shared by every function below; QPointer clears itself when the widget is
// deleted.
QPointer<TSplashScreen>& Splash()
{
    static QPointer<TSplashScreen> splash;
    return splash;
}

} // namespace

TSplashScreen::TSplashScreen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("SplashScreen"));
    // With the translucent background, the pixels that the picture's mask leaves out show the
    // desktop behind the window.
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::WaitCursor);
    const QPixmap picture = SplashPicture();
    auto* image = new QLabel(this);
    image->setPixmap(picture);
    image->resize(picture.size());
    setFixedSize(picture.size());

    QFont bold = font();
    bold.setBold(true);
    LblApplicationName = new QLabel(kNaxProductName, this);
    LblApplicationName->setFont(QFont(bold.family(), 28, QFont::Bold));
    LblApplicationName->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    LblApplicationName->move(28, 24);
    LblApplicationName->adjustSize();
    LblVersion = new QLabel(ProgramVersionText(), this);
    LblVersion->setFont(bold);
    LblVersion->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    // height() is already the picture's height from setFixedSize, so for the 194-pixel splash the
    // version sits at y = 154.
    LblVersion->move(30, height() - 40);
    LblVersion->adjustSize();

    // Centred on the primary screen's free area; with no primary screen the window keeps its
    // default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void ShowSplashScreen()
{
    // Stored before show so that RepaintSplashScreen finds the new window.
    Splash() = new TSplashScreen;
    Splash()->show();
    RepaintSplashScreen();
}

void RepaintSplashScreen()
{
    if (!Splash())
        return;
    Splash()->repaint();
    // Shown before the event loop runs: let the window system map and paint it now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FreeSplashScreen()
{
    // Deleting null does nothing, so freeing with no splash window is harmless.
    delete Splash().data();
    Splash() = nullptr;
}

TSplashScreen* SplashScreen()
{
    return Splash().data();
}
