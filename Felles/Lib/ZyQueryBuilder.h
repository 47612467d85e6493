#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TOracleDataSet;

// One table alias of a SELECT builder: a root alias, or one joined to a parent alias by a
// join condition.
class TQB_TableAlias {
public:
    TQB_TableAlias(QString alias, QString tableName);

    QString Alias;
    QString TableName;
    // Empty for a root alias.
    QString ParentAlias;
    QString JoinCondition;

    bool IsRoot() const { return ParentAlias.isEmpty(); }
};

// A small SELECT builder: the caller registers table aliases and adds criteria and sort
// fields; only the joined aliases that a criterion or sort field uses enter the FROM
// clause, together with their join conditions and their parents.
class TCustomQueryBuilder : public QObject {
    Q_OBJECT
public:
    enum TDialect { dGeneric = 0, dOracle = 1 };

    explicit TCustomQueryBuilder(QObject* owner = nullptr);
    ~TCustomQueryBuilder() override;

    int Dialect() const { return m_dialect; }
    // 0 generic, 1 Oracle; any other value is an assertion failure.
    void SetDialect(int dialect);
    // What users type for any run of characters in this dialect.
    QString Wildcard() const { return m_wildcard; }

    bool CaseSensitiveLike = false;
    bool WantRowId = false;
    QString RowIdAlias;
    // Empty selects "*".
    QStringList SelectFields;

    // Ignored when an alias of that name is registered already. A joined alias has its
    // parent and join condition set before it is registered. Returns the registered alias.
    TQB_TableAlias* RegisterAlias(std::unique_ptr<TQB_TableAlias> alias);
    // Registers a root alias.
    TQB_TableAlias* AddTableAlias(const QString& alias, const QString& tableName);
    TQB_TableAlias* FindAlias(const QString& name) const;
    bool IsRootAlias(const QString& name) const;
    bool IsAliasUsed(const QString& name) const;
    // Brings a joined alias, its join condition and its parents into the query; true when
    // it was not used before. An alias that is not registered is a broken precondition.
    bool UseAlias(const QString& name);

    void AddJoinCondition(const QString& condition);
    // Uses the alias, when given, and adds the criterion once.
    void AddCriterion(const QString& criterion, const QString& alias);
    // field LIKE the value as typed (the user supplies any wildcards), quoted; upper-cased
    // on both sides unless CaseSensitiveLike. A value of only blanks adds nothing (false).
    bool AddLikeCriterion(const QString& field, const QString& value, const QString& alias);
    // Returns UseAlias(alias).
    bool AddOrderBy(const QString& field, const QString& alias, bool ascending);

    QString BuildSQL() const;
    QString GetSelectList() const;
    QString GetFromClause() const;
    QString GetWhereClause() const;
    // With the keyword "Order by" when withKeyword; empty without sort fields.
    QString GetOrderByClause(bool withKeyword) const;
    QString FormatTableAlias(const QString& tableName, const QString& alias) const;

private:
    struct TCaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const
        {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        }
    };
    using TAliasList = std::map<QString, TQB_TableAlias*, TCaseInsensitiveLess>;

    static void AppendOnce(QStringList& list, const QString& text);

    int m_dialect = dGeneric;
    QString m_wildcard = QStringLiteral("*");
    std::vector<std::unique_ptr<TQB_TableAlias>> m_allAliases;
    TAliasList m_rootAliases;
    TAliasList m_joinedAliases;
    TAliasList m_usedAliases;
    QStringList m_joinConditions;
    QStringList m_criteria;
    std::vector<std::pair<QString, bool>> m_orderByFields;
};

// The builder in the Oracle dialect, which opens its query in an Oracle dataset.
class TDOAQueryBuilder : public TCustomQueryBuilder {
    Q_OBJECT
public:
    explicit TDOAQueryBuilder(QObject* owner = nullptr);

    // Closes the dataset, gives it the built SQL and opens it, under the hourglass.
    void OpenDataSet(TOracleDataSet& dataSet) const;
};
