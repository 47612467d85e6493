#pragma once

#include <QLocale>

class QTranslator;

// Has Qt's own texts (the standard buttons, the file dialogs) speak the locale's language where
// the system has Qt's translations of it; returns the translator installed, owned by the
// application, or null when there is none.
QTranslator* NaxInstallQtTranslations(const QLocale& locale);
