#pragma once

#include "OracleCatalogSnapshot.h"
#include "OracleColumnNames.h"
#include "OracleSqlSyntax.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVarLengthArray>
#include <optional>

// Rewrites the Oracle constructs of queries and DML statements into PostgreSQL, one
// small rewrite per construct, over the light grammar of OracleSqlSyntax. Binds stay
// named: they are numbered when the text is written.
class TStatementRewriter {
public:
    // The object-typed variables of a block, by Oracle's name, with their types.
    using TObjectLocals = QHash<QString, TOracleCatalogSnapshot::TObjectType>;

    // sql is the Oracle text that the tokens were read from; depth is how deeply nested
    // the statement already stands (in blocks of a block), objectLocals the object-typed
    // variables of the blocks around it.
    TStatementRewriter(const QString& sql, const TSqlTokens& tokens, const TOracleCatalogSnapshot* catalog, TSqlArena& arena,
                       int depth = 0, const TObjectLocals* objectLocals = nullptr);

    // Each rewrite appends what PostgreSQL receives to out: every token is written once
    // where it belongs (DECODE's first argument aside, within bounds), so nothing nested
    // is copied again at each level.
    // A query: set operations, WITH, query blocks. With takeInto, a top-level
    // "INTO :a, :b" is removed and its binds go to intoBindNames.
    void query(TSqlRange range, TSqlTokens& out, bool takeInto = false);
    // INSERT, UPDATE, DELETE and the rest: expressions and subqueries are rewritten.
    void dml(TSqlRange range, TSqlTokens& out);

    QStringList intoBindNames;

private:
    struct TFromItem {
        TSqlRange range;   // the item in the Oracle tokens
        QString alias;     // Oracle's name of its alias, or of the table when it has none
        QString relation;  // Oracle's "SCHEMA.TABLE" or "TABLE" as written; empty for a subquery
        bool outer = false;
        QSet<QString> dependsOn;   // aliases its (+) conditions name besides its own
        std::vector<TSqlRange> on; // its (+) conditions, joined by AND
    };
    using TScope = std::vector<std::pair<QString, QString>>; // Oracle's names: alias, relation

    // Where the clauses of a query block start (the range's end for those it lacks).
    struct TQueryClauses {
        std::size_t from = 0;
        std::size_t into = 0;
        std::size_t where = 0;
        std::size_t fromEnd = 0;
        std::size_t rest = 0; // GROUP BY, HAVING, ORDER BY
        std::size_t forUpdate = 0;
    };
    // An item of a select list and the name Oracle gives its column.
    struct TSelectItem {
        TSqlRange expression;
        std::size_t end = 0; // after its alias
        bool star = false;
        QString name;
    };

    void queryBlock(TSqlRange range, bool takeInto, TSqlTokens& out);
    void selectList(TSqlRange range, TSqlTokens& out);
    std::vector<TFromItem> fromItems(TSqlRange range) const;
    void fromClause(const std::vector<TFromItem>& items, TSqlTokens& out);
    void fromItem(const TFromItem& item, TSqlTokens& out);
    std::vector<std::size_t> outerJoinMarks(TSqlRange condition) const;
    std::vector<TSqlRange> takeOuterJoinConditions(std::vector<TFromItem>& items, TSqlRange condition,
                                                   const std::vector<std::size_t>& marks) const;
    std::vector<TSqlRange> joinConditions(TSqlRange condition, const std::vector<std::size_t>& marks) const;
    void takeOuterJoinCondition(std::vector<TFromItem>& items, TSqlRange condition) const;
    void leftJoined(const std::vector<TFromItem>& items, TSqlTokens& out);
    void conditions(const std::vector<TSqlRange>& conditions, TSqlTokens& out);
    void takeIntoClause(TSqlRange range);
    void forUpdateClause(TSqlRange range, TSqlTokens& out);

    // One operand or operator of an expression: a primary (literal, bind, name, call,
    // bracket, CASE) or another token.
    struct TTerm {
        enum class Kind : unsigned char { Bracket, Case, Name, Literal, Other };
        std::size_t begin = 0;
        std::size_t last = 0; // its last token
        Kind kind = Kind::Other;
        bool primary() const { return kind != Kind::Other; }
    };
    // Single terms, and the terms that a || chain joins, with its operands.
    struct TTermGroup {
        TSqlRange terms;
        std::vector<TSqlRange> operands; // empty for a single term
    };
    // The operands of a || chain that are written (NULL operands are not), and how.
    struct TConcatenation {
        std::vector<TSqlRange> operands;
        std::vector<bool> literals; // never NULL
        bool canBeEmpty = false;
        bool spaceBefore = false;
    };
    enum class TConcatenationPart { Null, EmptyAsNullOpen, OperandOpen, OperandClose, EmptyAsNullClose };

    void expression(TSqlRange range, TSqlTokens& out);
    TTerm scanTerm(std::size_t i, std::size_t end) const;
    void term(const TTerm& term, TSqlTokens& out);
    void concatenations(TSqlRange range, TSqlTokens& out);
    void concatenated(const std::vector<TTerm>& terms, const std::vector<TSqlRange>& operands, TSqlTokens& out);
    void bracketed(std::size_t open, std::size_t close, TSqlTokens& out);
    // The tokens of a name's parts (a.b.c), without the dots.
    using TNameParts = QVarLengthArray<std::size_t, 4>;
    TNameParts nameParts(std::size_t i, std::size_t end) const;
    void nameChain(const TTerm& term, TSqlTokens& out);
    void functionCall(const TNameParts& parts, std::size_t open, std::size_t close, TSqlTokens& out);
    void argument(TSqlRange range, bool spaceBefore, TSqlTokens& out);
    void bracketedArgument(TSqlRange range, TSqlTokens& out);
    void nvl(std::size_t call, const std::vector<TSqlRange>& arguments, TSqlTokens& out);
    void nvl2(std::size_t call, const std::vector<TSqlRange>& arguments, TSqlTokens& out);
    void decode(std::size_t call, const std::vector<TSqlRange>& arguments, TSqlTokens& out);
    void methodCall(const TNameParts& parts, const std::vector<TSqlRange>& arguments, TSqlTokens& out);
    // An object's member without brackets: a method called without arguments, or an attribute.
    void memberWithoutBrackets(const TNameParts& parts, TSqlTokens& out);
    // The object a name stands for: an object column (alias.column, or column alone) or
    // an object-typed variable of the block.
    std::optional<TOracleCatalogSnapshot::TObjectType> objectTypeOf(const TNameParts& parts) const;
    // The object a method is called on (all parts but the last), and its type.
    std::optional<TOracleCatalogSnapshot::TObjectType> objectOfMethod(const TNameParts& parts) const;
    bool isObjectLocal(const TSqlToken& name) const;
    std::optional<TOracleCatalogSnapshot::TObjectType> constructedType(const TNameParts& parts) const;
    void constructor(const TOracleCatalogSnapshot::TObjectType& type, const std::vector<TSqlRange>& arguments, TSqlTokens& out);
    void repeatWritten(std::size_t from, std::size_t to, std::size_t call, TSqlTokens& out);

    // Rewrites that descend no further, kept out of line: the functions above stay on the
    // stack once for each level of a nested text, so what does not descend must not
    // enlarge their frames.
    [[gnu::noinline]] bool concatenates(TSqlRange range) const;
    [[gnu::noinline]] std::vector<TTermGroup> termGroups(const std::vector<TTerm>& terms) const;
    [[gnu::noinline]] TConcatenation concatenationOf(const std::vector<TTerm>& terms, const std::vector<TSqlRange>& operands) const;
    [[gnu::noinline]] static void concatenationTokens(TConcatenationPart part, TSqlTokens& out);
    [[gnu::noinline]] void name(const TNameParts& parts, TSqlTokens& out);
    [[gnu::noinline]] void methodName(const TNameParts& parts, TSqlTokens& out);
    [[gnu::noinline]] std::size_t objectNullTest(const TTerm& term, std::size_t end, TSqlTokens& out);
    [[gnu::noinline]] std::size_t setOperator(TSqlRange range) const;
    [[gnu::noinline]] std::size_t setOperatorTokens(std::size_t op, std::size_t end, TSqlTokens& out) const;
    [[gnu::noinline]] TQueryClauses queryClauses(TSqlRange range) const;
    [[gnu::noinline]] static TScope scopeOf(const std::vector<TFromItem>& items);
    [[gnu::noinline]] TSelectItem selectItem(TSqlRange item) const;
    [[gnu::noinline]] QString expressionName(TSqlRange range) const;
    [[gnu::noinline]] void columnName(const TSelectItem& column, std::size_t written, TOracleColumnNames& names, TSqlTokens& out);

    std::optional<QString> relationOf(const TSqlToken& alias) const;
    [[noreturn]] void fail(const QString& construct, std::size_t index) const;

    const QString& m_sqlText;
    const TSqlTokenTree m_in;
    const TOracleCatalogSnapshot* m_catalog;
    const TObjectLocals* m_objectLocals;
    TSqlArena& m_arena;
    std::vector<TScope> m_scopes;
    int m_depth;
    // Tokens written again where a rewrite repeats an operand (DECODE's first argument).
    std::size_t m_repeatedTokens = 0;
};
