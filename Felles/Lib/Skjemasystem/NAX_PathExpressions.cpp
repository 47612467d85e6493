/*
 * Turns a path text into a list of atoms, each checked against the model's metadata. Tokenize
 * splits the text into names and separators. TPathParser then walks the tokens once: the first
 * name becomes a start step, and each later name becomes a field step after "." or a table step
 * after "->". Each step is resolved from the table the step before it reached. An unknown name, a
 * missing or ambiguous foreign key, or a misplaced separator raises an Exception that quotes the
 * whole path, and the compiler makes a fresh parser for each call.
 */
#include "NAX_PathExpressions.h"

#include "NAX_MetaData.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataForeignKeys.h"
#include "NAX_MetaDataTable.h"
#include "NaxException.h"
#include "ZyDebugWindow.h"

#include <QList>
#include <optional>

namespace {

enum class TTokenKind { Name, Dot, Arrow };

struct TToken {
    TTokenKind kind;
    QString name;
};

// Names are what lies between separators, blanks included; "-" belongs to a name unless
// ">" follows it.
QList<TToken> Tokenize(const QString& path)
{
    QList<TToken> tokens;
    QString name;
    // Empty names are dropped, so a leading, trailing or doubled separator yields separator tokens
    // with no name between them, which Parse rejects or ignores.
    const auto endName = [&] {
        if (!name.isEmpty())
            tokens.append({TTokenKind::Name, name});
        name.clear();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == QLatin1Char('.')) {
            endName();
            tokens.append({TTokenKind::Dot, {}});
        } else if (c == QLatin1Char('>') || (c == QLatin1Char('-') && path.mid(i + 1, 1) == QLatin1String(">"))) {
            endName();
            tokens.append({TTokenKind::Arrow, {}});
            // Skips the ">" already taken as part of "->".
            if (c == QLatin1Char('-'))
                ++i;
        } else {
            name += c;
        }
    }
    endName();
    return tokens;
}

// Reads the tokens of one path into atoms.
class TPathParser {
public:
    // Holds references to the metadata and the path text, so the parser must not outlive either;
    // Compile uses it within one expression.
    TPathParser(const INAXMetaData& metaData, const QString& path) : m_metaData(metaData), m_path(path) {}

    TNAXPathExpression Parse()
    {
        TNAXPathExpression expression;
        // The token before; none at the start.
        std::optional<TTokenKind> previous;
        // For "STED->FOTOARK" the tokens are Name, Arrow, Name: STED becomes the start step and
        // FOTOARK a table step from STED's table.
        for (const TToken& token : Tokenize(m_path)) {
            if (token.kind != TTokenKind::Name) {
                // Two separators in a row are a syntax error. A separator as the first token
                // passes here and is caught by Step when its name arrives. A separator at the end
                // has no name after it, so it adds no atom.
                if (previous && *previous != TTokenKind::Name)
                    throw Exception(QStringLiteral("Syntax feil i Sti-uttrykk: ") + m_path);
            } else {
                // Names never follow names: what lies between two separators is one name.
                expression.AddAtom(previous ? Step(expression, *previous, token.name) : StartStep(token.name));
            }
            previous = token.kind;
        }
        return expression;
    }

private:
    TNAXPathExpressionAtom Step(const TNAXPathExpression& expression, TTokenKind separator, const QString& name) const
    {
        // Reached only when the path began with a separator, since a name as the first token goes
        // to StartStep.
        if (expression.GetCount() == 0) {
            const QString written = separator == TTokenKind::Dot ? QStringLiteral(".") : QStringLiteral("->");
            throw Exception(QStringLiteral("Ugyldig sti-uttrykk, \"%1\" kan ikke være første tegn i sti-uttrykket. (%2)")
                                .arg(written, m_path));
        }
        // Each step resolves against the table the previous atom reached: the key's to-table after
        // a field step, the named table otherwise.
        TNaxMetaData_Table* from = expression.GetAtom(expression.GetCount() - 1).GetTable();
        return separator == TTokenKind::Dot ? FieldStep(from, name) : TableStep(from, name);
    }

    TNAXPathExpressionAtom StartStep(const QString& name) const
    {
        return TNAXPathExpressionAtom::StartStep(name, Table(name));
    }

    TNAXPathExpressionAtom FieldStep(TNaxMetaData_Table* from, const QString& name) const
    {
        TNaxMetaData_Field* field = from->FindFieldByName(name);
        if (!field)
            throw Exception(QStringLiteral("Ugyldig sti-uttrykk: Feltet \"%1\" finnes ikke i tabellen: \"%2.\r\n\r\n"
                                           "Sti-uttrykket var: %3")
                                .arg(name, from->GetName(), m_path));
        // Only a field that has a foreign key can be walked; that key gives the table the step
        // reaches.
        TNaxMetaData_ForeignKey* key = m_metaData.FindForeignKeyOfField(field);
        if (!key)
            throw Exception(QStringLiteral("Feltet %1 i sti-uttrykket: %2 synes ikke å være et \"singulært\" "
                                           "fremmednøkkelfelt, som det må være for å brukes i sti-uttrykk.")
                                .arg(field->GetName(), m_path));
        // The key must leave from the table being walked from, or the step would land on the wrong
        // table.
        NAX_ASSERT(key->GetFromTable() == from);
        return TNAXPathExpressionAtom::FieldStep(name, field, key);
    }

    TNAXPathExpressionAtom TableStep(TNaxMetaData_Table* from, const QString& name) const
    {
        TNaxMetaData_Table* table = Table(name);
        // FindForeignKeysToTable may return no list, and that counts as zero keys.
        const std::shared_ptr<INaxMetaData_ForeignKeys> keys = from->FindForeignKeysToTable(table);
        const int count = keys ? keys->GetCount() : 0;
        const QString between = QStringLiteral("Det må finnes nøyaktig én fremmednøkkel mellom tabellene: %1 og %2 , men ")
                                    .arg(from->GetName(), table->GetName());
        if (count == 0)
            throw Exception(between + QStringLiteral("ingen ble funnet. Sti-uttrykk: ") + m_path);
        if (count > 1) {
            const QString message =
                between + QStringLiteral("istedet ble: %1 funnet. Sti-uttrykk: %2").arg(QString::number(count), m_path);
            // Before raising, each candidate key's debug text goes to the debug window so the
            // ambiguity can be inspected.
            ZyDebugWindow().Print(message);
            for (int i = 0; i < count; ++i)
                ZyDebugWindow().Print(keys->GetItem(i)->GetDebugText());
            throw Exception(message);
        }
        return TNAXPathExpressionAtom::TableStep(name, table, keys->GetItem(0));
    }

    TNaxMetaData_Table* Table(const QString& name) const
    {
        TNaxMetaData_Table* table = m_metaData.FindTableByName(name, QString());
        if (!table)
            throw Exception(QStringLiteral("Fant ikke tabellnavnet: %1 referrert i sti-uttrykket: %2").arg(name, m_path));
        return table;
    }

    const INAXMetaData& m_metaData;
    const QString& m_path;
};

} // namespace

TNAXPathExpressionAtom::TNAXPathExpressionAtom(const QString& name, TKind kind, TNaxMetaData_Table* table)
    : m_name(name), m_kind(kind), m_table(table)
{
    // Every atom reaches a table, and each factory below passes one.
    NAX_ASSERT(table);
}

TNAXPathExpressionAtom TNAXPathExpressionAtom::StartStep(const QString& name, TNaxMetaData_Table* table)
{
    // A start step has the table-step kind and no key; a null GetForeignKey is what tells it apart
    // from a later table step.
    return TNAXPathExpressionAtom(name, kTableStep, table);
}

TNAXPathExpressionAtom TNAXPathExpressionAtom::FieldStep(const QString& name, TNaxMetaData_Field* field,
                                                         TNaxMetaData_ForeignKey* key)
{
    NAX_ASSERT(field && key);
    // The table reached is the key's to-table, not the table that holds the field.
    TNAXPathExpressionAtom atom(name, kFieldStep, key->GetToTable());
    atom.m_field = field;
    atom.m_foreignKey = key;
    return atom;
}

TNAXPathExpressionAtom TNAXPathExpressionAtom::TableStep(const QString& name, TNaxMetaData_Table* table,
                                                         TNaxMetaData_ForeignKey* key)
{
    NAX_ASSERT(key);
    TNAXPathExpressionAtom atom(name, kTableStep, table);
    atom.m_foreignKey = key;
    return atom;
}

const TNAXPathExpressionAtom& TNAXPathExpression::GetAtom(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_atoms[size_t(index)];
}

TNAXPathExpressionCompiler::TNAXPathExpressionCompiler(std::shared_ptr<INAXMetaData> metaData)
    : m_metaData(std::move(metaData))
{
    NAX_ASSERT(m_metaData);
}

TNAXPathExpression TNAXPathExpressionCompiler::Compile(const QString& path) const
{
    // A new parser for each call keeps no state between compiles.
    return TPathParser(*m_metaData, path).Parse();
}
