#include "NaxQtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* NaxInstallQtTranslations(const QLocale& locale)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QString catalog = QStringLiteral("qtbase");
    const QString prefix = QStringLiteral("_");
    bool loaded = translator->load(locale, catalog, prefix, folder);
    // Qt is translated into Nynorsk only; its button and dialog texts read the same to a
    // reader of Bokmål, much better than English does.
    if (!loaded && locale.language() == QLocale::NorwegianBokmal)
        loaded = translator->load(QLocale(QLocale::NorwegianNynorsk, locale.territory()), catalog, prefix, folder);
    if (!loaded) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
