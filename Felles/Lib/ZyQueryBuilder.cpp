/*
 * Assembles one SELECT text from registered aliases, select fields, join conditions, criteria and
 * sort fields. Criteria and sort fields pull their alias in through UseAlias, which climbs from a
 * joined alias to its root and adds each join condition once. BuildSQL then lists root and used
 * aliases in FROM and joins conditions and criteria with AND. m_allAliases owns the aliases; the
 * maps hold pointers compared without case.
 */
#include "ZyQueryBuilder.h"

#include "OracleDataSet.h"
#include "OracleSqlTokenizer.h"
#include "NaxException.h"
#include "ZyBasis.h"
#include "ZyDebugWindow.h"

TQB_TableAlias::TQB_TableAlias(QString alias, QString tableName)
    : Alias(std::move(alias))
    , TableName(std::move(tableName))
{
}

TCustomQueryBuilder::TCustomQueryBuilder(QObject* owner)
    : QObject(owner)
{
}

TCustomQueryBuilder::~TCustomQueryBuilder() = default;

void TCustomQueryBuilder::SetDialect(int dialect)
{
    NAX_ASSERT(dialect == dGeneric || dialect == dOracle);
    m_dialect = dialect;
    // Only the wildcard offered to users changes with the dialect; no criterion text is rewritten.
    m_wildcard = dialect == dOracle ? QStringLiteral("%") : QStringLiteral("*");
}

TQB_TableAlias* TCustomQueryBuilder::RegisterAlias(std::unique_ptr<TQB_TableAlias> alias)
{
    // A name already registered, in any case, keeps the first alias, and the new one is destroyed
    // on return, so callers must use the returned pointer.
    if (TQB_TableAlias* registered = FindAlias(alias->Alias))
        return registered;
    TQB_TableAlias* added = alias.get();
    (added->IsRoot() ? m_rootAliases : m_joinedAliases).emplace(added->Alias, added);
    m_allAliases.push_back(std::move(alias));
    return added;
}

TQB_TableAlias* TCustomQueryBuilder::AddTableAlias(const QString& alias, const QString& tableName)
{
    return RegisterAlias(std::make_unique<TQB_TableAlias>(alias, tableName));
}

TQB_TableAlias* TCustomQueryBuilder::FindAlias(const QString& name) const
{
    for (const TAliasList* list : {&m_rootAliases, &m_joinedAliases}) {
        const auto found = list->find(name);
        if (found != list->end())
            return found->second;
    }
    return nullptr;
}

bool TCustomQueryBuilder::IsRootAlias(const QString& name) const
{
    return m_rootAliases.contains(name);
}

bool TCustomQueryBuilder::IsAliasUsed(const QString& name) const
{
    return IsRootAlias(name) || m_usedAliases.contains(name);
}

bool TCustomQueryBuilder::UseAlias(const QString& name)
{
    const TNaxTraceSection trace(QStringLiteral("MarkAliasAsUsed: ") + name);
    // Returning here stops the climb at a root or an alias already used, so a chain a, b, root
    // adds each join condition once.
    if (IsAliasUsed(name))
        return false;
    TQB_TableAlias* alias = FindAlias(name);
    if (!alias)
        ZyRaisePreconditionViolated(QString::fromLatin1(metaObject()->className()) + QStringLiteral(".UseAlias"),
                                    QStringLiteral("Alias ") + name + QStringLiteral(" is not registered, but searched after."));
    m_usedAliases.emplace(alias->Alias, alias);
    if (!alias->IsRoot()) {
        AddJoinCondition(alias->JoinCondition);
        UseAlias(alias->ParentAlias);
    }
    return true;
}

void TCustomQueryBuilder::AppendOnce(QStringList& list, const QString& text)
{
    // Duplicates are found without case, so "A.x = 1" and "a.X = 1" count as one.
    if (!list.contains(text, Qt::CaseInsensitive))
        list.append(text);
}

void TCustomQueryBuilder::AddJoinCondition(const QString& condition)
{
    AppendOnce(m_joinConditions, condition);
}

void TCustomQueryBuilder::AddCriterion(const QString& criterion, const QString& alias)
{
    if (!alias.isEmpty())
        UseAlias(alias);
    AppendOnce(m_criteria, criterion);
}

bool TCustomQueryBuilder::AddLikeCriterion(const QString& field, const QString& value, const QString& alias)
{
    if (value.trimmed().isEmpty())
        return false;
    if (CaseSensitiveLike)
        AddCriterion(field + QStringLiteral(" LIKE ") + OracleStringLiteral(value), alias);
    else
        AddCriterion(QStringLiteral("Upper(") + field + QStringLiteral(") LIKE ") + OracleStringLiteral(value.toUpper()),
                     alias);
    return true;
}

bool TCustomQueryBuilder::AddOrderBy(const QString& field, const QString& alias, bool ascending)
{
    m_orderByFields.emplace_back(field, ascending);
    // The sort field is kept even when false comes back; an empty alias also goes to UseAlias,
    // unlike in AddCriterion.
    return UseAlias(alias);
}

QString TCustomQueryBuilder::BuildSQL() const
{
    QString sql = QStringLiteral("SELECT ") + GetSelectList() + QStringLiteral(" FROM ") + GetFromClause();
    const QString where = GetWhereClause();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!m_orderByFields.empty())
        sql += QLatin1Char(' ') + GetOrderByClause(true);
    return sql;
}

QString TCustomQueryBuilder::GetSelectList() const
{
    const QString rowId = RowIdAlias + QStringLiteral(".rowid, ");
    if (SelectFields.isEmpty())
        return WantRowId ? rowId + RowIdAlias + QStringLiteral(".*") : QStringLiteral("*");
    return (WantRowId ? rowId : QString()) + SelectFields.join(QStringLiteral(", "));
}

QString TCustomQueryBuilder::GetFromClause() const
{
    QStringList tables;
    // The used aliases are joined ones: a root alias counts as used without entering the list.
    for (const TAliasList* list : {&m_rootAliases, &m_usedAliases})
        for (const auto& [name, alias] : *list)
            tables << FormatTableAlias(alias->TableName, alias->Alias);
    return tables.join(QStringLiteral(", "));
}

QString TCustomQueryBuilder::GetWhereClause() const
{
    // Join conditions come before criteria; with neither the text is empty and BuildSQL leaves out
    // WHERE.
    return (m_joinConditions + m_criteria).join(QStringLiteral(" AND "));
}

QString TCustomQueryBuilder::GetOrderByClause(bool withKeyword) const
{
    if (m_orderByFields.empty())
        return {};
    QString fields;
    for (const auto& [field, ascending] : m_orderByFields) {
        if (!fields.isEmpty())
            fields += QStringLiteral(", ");
        fields += field;
        if (!ascending)
            fields += QStringLiteral(" DESC ");
    }
    return withKeyword ? QStringLiteral("Order by ") + fields : fields;
}

QString TCustomQueryBuilder::FormatTableAlias(const QString& tableName, const QString& alias) const
{
    if (m_dialect == dOracle)
        return tableName + QLatin1Char(' ') + alias;
    // Table EMP with alias e gives "EMP" e in the generic dialect and EMP e in Oracle.
    return QLatin1Char('"') + tableName + QStringLiteral("\" ") + alias;
}

TDOAQueryBuilder::TDOAQueryBuilder(QObject* owner)
    : TCustomQueryBuilder(owner)
{
    SetDialect(dOracle);
}

void TDOAQueryBuilder::OpenDataSet(TOracleDataSet& dataSet) const
{
    const IZyWaitCursorProcess wait = ZyWaitCursor().CreateWaitProcess();
    dataSet.Close();
    dataSet.SetSQL(BuildSQL());
    dataSet.Open();
}
