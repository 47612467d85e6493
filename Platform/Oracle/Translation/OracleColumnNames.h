#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// PostgreSQL keeps 63 bytes of a name (and says so in a notice).
constexpr qsizetype kOracleMaximumNameBytes = 63;

// The name cut to what the server would keep of it, without splitting a character.
QString OracleTruncatedName(const QString& name, qsizetype maximumBytes = kOracleMaximumNameBytes);

// The column names of one result made unique as Oracle's clients expect: a name that an
// earlier column has already gets the suffix _1, _2 ... (the first free one), cut so that the
// suffix stays, so that every column can be found by its name.
class TOracleColumnNames {
public:
    // The name the next column gets; an empty name is left as it is and takes nothing.
    QString Add(const QString& name);

private:
    QSet<QString> m_taken;
    // By the part of the name that every suffix keeps, where to look next, so that many
    // columns of one name cost no more than one each.
    QHash<QString, int> m_nextSuffixes;
};
