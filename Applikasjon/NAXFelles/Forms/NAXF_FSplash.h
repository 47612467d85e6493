#pragma once

#include <QWidget>

class QLabel;

// The window shown from the very start until the main window is ready, through the logon
// dialog: the picture, the product name and the program's version.
class TSplashScreen final : public QWidget {
    Q_OBJECT
public:
    TSplashScreen();

    QLabel* LblApplicationName = nullptr;
    QLabel* LblVersion = nullptr;
};

// Creates the one splash window and shows it at once.
void ShowSplashScreen();
// Paints the splash window again, when there is one.
void RepaintSplashScreen();
// Hides and frees the splash window.
void FreeSplashScreen();
// None when there is no splash window.
TSplashScreen* SplashScreen();
