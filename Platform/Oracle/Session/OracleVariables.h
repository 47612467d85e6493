#pragma once

#include "OraclePgConnection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <vector>

// The types a bind variable is declared with, as the pack names them.
enum TOracleVariableType { otString, otInteger, otFloat, otDate, otCLOB, otBLOB };

// The bind variables of a query: declared by name (case-insensitive, a leading colon
// ignored), set and read as QVariant, and turned into the text the server reads.
class TOracleVariables {
public:
    void Declare(const QString& name, TOracleVariableType type);
    // Makes a declared integer variable an array (a PL/SQL table) of up to tableSize values.
    void DimPLSQLTable(const QString& name, int tableSize);
    void Delete(const QString& name);
    void DeleteAll()
    {
        m_variables.clear();
        ForgetIndexes();
    }
    int Count() const { return int(m_variables.size()); }
    bool Contains(const QString& name) const { return Find(name) != nullptr; }

    void Set(const QString& name, const QVariant& value);
    QVariant Get(const QString& name) const;
    // By position, for a caller that sets and reads the same variables again and again:
    // IndexOf is -1 for a name not declared, and a position holds until a variable is
    // deleted.
    int IndexOf(const QString& name) const;
    void SetAt(int index, const QVariant& value) { m_variables.at(size_t(index)).value = value; }
    const QVariant& At(int index) const { return m_variables.at(size_t(index)).value; }
    TOracleVariableType Type(const QString& name) const { return const_cast<TOracleVariables*>(this)->Require(name).type; }

    // The positions of the named variables (-1 for a name not declared; see IndexOf), for a
    // list that a caller hands in again and again (a statement's bind names, the columns of
    // a call's OUT values): a list known again by its shared data is not looked up again.
    const std::vector<int>& IndexesOf(const QStringList& names) const;

    // The parameters for the statement's bind names; an undeclared one is ORA-01008.
    std::vector<TPgValue> Parameters(const QStringList& bindNames, const QString& statement) const;

    // The PostgreSQL type of a bind, for blocks that write its value in as a literal.
    QByteArray SqlType(const QString& name) const;

    // An OUT value from the server's text of the given type oid; null text is NULL. A
    // variable that holds a LOB locator hands the value to the locator.
    void SetFromServer(const QString& name, unsigned type, const TPgValue& text);
    // The same by position (see IndexOf).
    void SetFromServerAt(int index, unsigned type, const TPgValue& text);

private:
    struct TVariable {
        QString name; // upper case, without colon
        TOracleVariableType type = otString;
        int tableSize = 0; // > 0: an array
        QVariant value;
    };
    TVariable* Find(const QString& name);
    const TVariable* Find(const QString& name) const;
    TVariable& Require(const QString& name);
    static TPgValue ToParameter(const TVariable& variable);

    void ForgetIndexes() { m_indexes = {}; }

    std::vector<TVariable> m_variables;
    // The lists looked up last, each held, so that its data stays its own while kept here.
    struct TIndexes {
        QStringList names;
        std::vector<int> positions;
    };
    mutable std::array<TIndexes, 2> m_indexes;
    mutable size_t m_nextIndexes = 0;
};
