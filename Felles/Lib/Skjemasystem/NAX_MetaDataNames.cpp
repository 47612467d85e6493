#include "NAX_MetaDataNames.h"

#include <QCollator>
#include <QLocale>

int NaxCompareNames(const QString& a, const QString& b)
{
    // Made once: a collator is costly to set up, and the model compares on every insertion.
    static const QCollator collator = [] {
        QCollator result(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        result.setCaseSensitivity(Qt::CaseInsensitive);
        return result;
    }();
    return collator.compare(a, b);
}
