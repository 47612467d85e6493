/*
 * Measures names in UTF-8 bytes, cuts them to the server's limit without splitting a character,
 * and gives each column of a result a name no earlier column took: a repeat gets _1, _2 and so on,
 * with the name cut so the suffix fits.
 */
#include "OracleColumnNames.h"

namespace {

// A suffix _1, _2 ... has at most this many bytes.
constexpr qsizetype kMaximumSuffixBytes = 11;

} // namespace

QString OracleTruncatedName(const QString& name, qsizetype maximumBytes)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool pair = name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const char16_t c = name.at(i).unicode();
        // Adds the character's UTF-8 length: 4 for a surrogate pair, 1 below 0x80, 2 below 0x800,
        // otherwise 3.
        bytes += pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (bytes > maximumBytes)
            return name.left(i);
        // Steps over the low surrogate so a pair is cut or kept whole.
        i += pair ? 1 : 0;
    }
    return name;
}

QString TOracleColumnNames::Add(const QString& name)
{
    if (name.isEmpty())
        return name;
    QString unique = name;
    if (m_taken.contains(name)) {
        // The counter is keyed by the name cut to 52 bytes, so names that differ only beyond that
        // share one counter; a second "A" becomes "A_1".
        int& suffix = m_nextSuffixes[OracleTruncatedName(name, kOracleMaximumNameBytes - kMaximumSuffixBytes)];
        do {
            const QString ending = QLatin1Char('_') + QString::number(++suffix);
            unique = OracleTruncatedName(name, kOracleMaximumNameBytes - ending.size()) + ending;
        } while (m_taken.contains(unique));
    }
    m_taken.insert(unique);
    return unique;
}
