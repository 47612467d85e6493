#pragma once

#include "OracleSqlSyntax.h"

#include <QSet>
#include <QStringList>
#include <QVarLengthArray>
#include <optional>

class TOracleCatalogSnapshot;

// Rewrites the Oracle constructs of queries and DML statements into PostgreSQL, one
// small rewrite per construct, over the light grammar of OracleSqlSyntax. Binds stay
// named: they are numbered when the text is written.
class TStatementRewriter {
public:
    // sql is the Oracle text that the tokens were read from.
    TStatementRewriter(const QString& sql, const TSqlTokens& tokens, const TOracleCatalogSnapshot* catalog, TSqlArena& arena);

    // A query: set operations, WITH, query blocks. With takeInto, a top-level
    // "INTO :a, :b" is removed and its binds go to intoBindNames.
    TSqlTokens query(TSqlRange range, bool takeInto = false);
    // INSERT, UPDATE, DELETE and the rest: expressions and subqueries are rewritten.
    TSqlTokens dml(TSqlRange range);

    QStringList intoBindNames;

private:
    struct TFromItem {
        TSqlRange range;   // the item in the Oracle tokens
        QString alias;     // Oracle's name of its alias, or of the table when it has none
        QString relation;  // Oracle's "SCHEMA.TABLE" or "TABLE" as written; empty for a subquery
        bool outer = false;
        QSet<QString> dependsOn;  // aliases its (+) conditions name besides its own
        TSqlTokens on;            // its (+) conditions, joined by AND
    };
    using TScope = std::vector<std::pair<QString, QString>>; // Oracle's names: alias, relation

    TSqlTokens queryBlock(TSqlRange range, bool takeInto);
    TSqlTokens selectList(TSqlRange range);
    std::vector<TFromItem> fromItems(TSqlRange range) const;
    TSqlTokens fromClause(std::vector<TFromItem>& items, TSqlTokens& where);
    TSqlTokens fromItem(const TFromItem& item);
    static std::vector<TSqlRange> joinConditions(const TSqlTokens& where, TSqlRange range);
    void takeOuterJoinCondition(std::vector<TFromItem>& items, const TSqlTokens& where, TSqlRange condition);
    TSqlTokens leftJoined(const std::vector<TFromItem>& items, std::vector<TSqlTokens>& rewritten) const;
    void takeIntoClause(TSqlRange range);
    TSqlTokens forUpdateClause(TSqlRange range);

    struct TExpressionItem {
        TSqlTokens tokens;
        bool primary = false;
    };
    TSqlTokens expression(TSqlRange range);
    bool term(std::size_t& i, std::size_t end, TSqlTokens& out);
    std::vector<TExpressionItem> concatenations(std::vector<TExpressionItem> items) const;
    TSqlTokens bracketed(std::size_t open, std::size_t close);
    // The tokens of a name's parts (a.b.c), without the dots.
    using TNameParts = QVarLengthArray<std::size_t, 4>;
    void nameChain(std::size_t& i, std::size_t end, TSqlTokens& out);
    void functionCall(const TNameParts& parts, std::size_t open, std::size_t close, TSqlTokens& out);

    std::optional<QString> relationOf(const TSqlToken& alias) const;
    [[noreturn]] void fail(const QString& construct, std::size_t index) const;

    const QString& m_sqlText;
    const TSqlTokens& m_in;
    const TOracleCatalogSnapshot* m_catalog;
    TSqlArena& m_arena;
    std::vector<TScope> m_scopes;
};
