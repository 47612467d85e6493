#pragma once

#include <QPixmap>
#include <QString>

// What the splash window and the About box show alike.

// The product name the windows show.
inline const QString kNaxProductName = QStringLiteral("Nax");

// "Versjon " and the running program file's version, a.b.c.d.
QString ProgramVersionText();

// The splash picture, 470 x 194, and the About picture; the colour of their top-left pixel
// is transparent.
QPixmap SplashPicture();
QPixmap AboutPicture();
