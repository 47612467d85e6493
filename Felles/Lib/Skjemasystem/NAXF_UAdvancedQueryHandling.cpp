#include "NAXF_UAdvancedQueryHandling.h"

#include "NAX_MetaDataField.h"
#include "NAX_QueryValues.h"
#include "ZyDebugWindow.h"

#include <optional>

namespace {

// The text between the opening and the closing character when the text begins with the one
// and the first closing character is its last; otherwise none.
std::optional<QString> Enclosed(const QString& text, QChar open, QChar close)
{
    if (!text.startsWith(open) || text.indexOf(close) != text.size() - 1)
        return std::nullopt;
    return text.mid(1, text.size() - 2);
}

QString PhoneticSQL(const QString& column, const QString& word)
{
    return QStringLiteral("substr(nax_charutil.nor_soundex(") + column + QStringLiteral("), 1, 4) = ")
           + QStringLiteral("(select nax_charutil.nor_soundex(") + NaxTextLiteral(word) + QStringLiteral(") from dual)");
}

QString NormalisedSQL(const QString& column, const QString& text)
{
    return QStringLiteral("substr(nax_charutil.normalize(") + column + QStringLiteral("), 1, 200) like ")
           + QStringLiteral("(select substr(nax_charutil.normalize_arg(") + NaxTextLiteral(text)
           + QStringLiteral("), 1, 200) from dual)");
}

// The whole pattern, "%" included, is reversed by the server, so an index on the reversed
// column serves searches on the end of the text.
QString SuffixSQL(const QString& column, const QString& pattern)
{
    return QStringLiteral("substr(nax_charutil.reverse(") + column + QStringLiteral("), 1, 200) like ")
           + QStringLiteral("(select substr(nax_charutil.reverse(") + NaxTextLiteral(pattern)
           + QStringLiteral("), 1, 200) from dual)");
}

} // namespace

QString TAdvancedStringConstraint::GetSQLConstraint() const
{
    const QString text = RawValue().trimmed();
    QString sql;
    if (const auto word = Enclosed(text, u'{', u'}'))
        sql = PhoneticSQL(Column(), *word);
    else if (const auto normalised = Enclosed(text, u'[', u']'))
        sql = NormalisedSQL(Column(), *normalised);
    else if (!text.isEmpty() && text.startsWith(u'"') && text.endsWith(u'"'))
        sql = Column() + QStringLiteral(" like ") + NaxTextLiteral(text.size() > 1 ? text.mid(1, text.size() - 2) : QString());
    else if (text.startsWith(u'%'))
        sql = SuffixSQL(Column(), text);
    else
        sql = TNaxSimpleStringConstraint::GetSQLConstraint();
    ZyDebugWindow().Print(sql);
    return sql;
}

std::shared_ptr<INaxQueryConstraintHandler> NaxCreateAdvancedStringHandler()
{
    return std::make_shared<TNaxQueryConstraintHandler>(
        [](TNaxMetaData_Field& field, const QString& value) {
            if (!field.IsTextField())
                return 0;
            // A value between two % is a plain LIKE, which the string search does.
            const bool surrounded = !value.isEmpty() && value.startsWith(u'%') && value.endsWith(u'%');
            return surrounded ? 0 : 35;
        },
        NaxConstraintFactory<TAdvancedStringConstraint>());
}

void NaxRegisterAdvancedStringConstraint()
{
    static const bool registered = [] {
        NaxRegisterConstraintHandler(NaxCreateAdvancedStringHandler());
        NaxRegisterConstraintReader(std::make_shared<TNaxSimpleQueryConstraintReader>(
            QStringLiteral("AdvancedString"), NaxConstraintFactory<TAdvancedStringConstraint>()));
        return true;
    }();
    Q_UNUSED(registered);
}
