/*
 * Rewrites the token ranges of Oracle queries and DML into PostgreSQL tokens, which it appends to
 * out. query splits a query at its set operators. queryBlock finds the clauses of one block,
 * writes the select list under the names Oracle gives its columns, collects INTO binds, and turns
 * (+) outer joins of a comma join into LEFT JOINs; for that it uses outerJoinMarks,
 * takeOuterJoinConditions and leftJoined in turn. Each query block and DML statement pushes the
 * aliases of its FROM items onto m_scopes and pops them when done. relationOf reads that stack
 * innermost first. Anything that cannot be translated throws ESqlTranslationError through fail.
 */
#include "OracleStatementRewriter.h"

#include "OracleCatalogSnapshot.h"
#include "OracleRewriteTokens.h"
#include "OracleSqlTranslator.h"

#include <QSet>

using namespace OracleSyntax;
using namespace OracleRewrite;

namespace {

// Names stand at even offsets and dots at odd ones. The chain must have odd length, so it ends in
// a name: a.b.c has five tokens with names at 0, 2 and 4. A keyword in a name position rejects the
// chain.
bool isPureNameChain(const TSqlTokenTree& tokens, TSqlRange range)
{
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const bool namePosition = (i - range.begin) % 2 == 0;
        if (namePosition ? !tokens[i].isName() || IsKeyword(tokens[i]) : !tokens[i].isSymbol(kDot))
            return false;
    }
    return range.size() % 2 == 1;
}

// Whether the tokens written from writtenFrom on are those of the range.
bool sameTokens(const TSqlTokens& written, std::size_t writtenFrom, const TSqlTokenTree& tokens, TSqlRange range)
{
    // Only kind and text are compared; columnName uses this to tell whether expression wrote a
    // name chain back unchanged.
    if (written.size() - writtenFrom != range.size())
        return false;
    for (std::size_t i = 0; i < range.size(); ++i) {
        const TSqlToken& a = written[writtenFrom + i];
        if (a.kind != tokens[range.begin + i].kind || a.text != tokens[range.begin + i].text)
            return false;
    }
    return true;
}

bool containsMark(const std::vector<std::size_t>& marks, TSqlRange range)
{
    // The marks are in ascending order, as outerJoinMarks collects them, so a binary search finds
    // the first mark at or after the range's start.
    const auto mark = std::lower_bound(marks.begin(), marks.end(), range.begin);
    return mark != marks.end() && *mark < range.end;
}

} // namespace

TStatementRewriter::TStatementRewriter(const QString& sql, const TSqlTokens& tokens, const TOracleCatalogSnapshot* catalog,
                                       TSqlArena& arena, int depth, const TObjectLocals* objectLocals)
    : m_sqlText(sql)
    , m_in(tokens)
    , m_catalog(catalog)
    , m_objectLocals(objectLocals)
    , m_arena(arena)
    , m_depth(depth)
{
}

void TStatementRewriter::fail(const QString& construct, std::size_t index) const
{
    // The offset is taken from the token at index; the error carries no SQL text.
    throw ESqlTranslationError(construct, PositionAt(m_in.tokens(), index), QString());
}

std::optional<QString> TStatementRewriter::relationOf(const TSqlToken& alias) const
{
    // The innermost scope is searched first, so an alias in a subquery hides the same alias in an
    // enclosing query.
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        for (const auto& [name, relation] : *scope) {
            if (alias.names(name))
                return relation;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// Queries

void TStatementRewriter::query(TSqlRange range, TSqlTokens& out, bool takeInto)
{
    std::size_t start = range.begin;
    // Everything from WITH up to the SELECT that FindKeyword finds is written through expression;
    // the main query then starts at that SELECT.
    if (m_in[start].isWord(QLatin1StringView("WITH"))) {
        const std::size_t select = FindKeyword(m_in, {start + 1, range.end}, {QLatin1StringView("SELECT")});
        expression({start, select}, out);
        start = select;
    }
    for (;;) {
        const std::size_t op = setOperator({start, range.end});
        // An operand is empty when a set operator comes first, or when two set operators stand
        // next to each other.
        if (start >= op)
            fail(QStringLiteral("query without SELECT"), start);
        // For a bracketed operand, bracketed writes the bracket and what it holds, and any tokens
        // after it up to the set operator go through expression.
        if (m_in[start].isSymbol(kOpen)) {
            const std::size_t close = ClosingBracket(m_in, start, op);
            bracketed(start, close, out);
            expression({close + 1, op}, out);
        } else if (m_in[start].isWord(QLatin1StringView("SELECT"))) {
            queryBlock({start, op}, takeInto, out);
        } else {
            fail(QStringLiteral("query without SELECT"), start);
        }
        // Only the first query block may have an INTO clause; a later one makes queryBlock fail.
        takeInto = false;
        if (op == range.end)
            return;
        start = setOperatorTokens(op, range.end, out);
    }
}

std::size_t TStatementRewriter::setOperator(TSqlRange range) const
{
    return FindTopLevel(m_in, range, [](const TSqlToken& t, std::size_t) {
        return t.isWord(QLatin1StringView("UNION")) || t.isWord(QLatin1StringView("INTERSECT"))
            || t.isWord(QLatin1StringView("MINUS")) || t.isWord(QLatin1StringView("EXCEPT"));
    });
}

// The set operator at op as PostgreSQL names it, with its ALL; returns where the next
// query starts.
std::size_t TStatementRewriter::setOperatorTokens(std::size_t op, std::size_t end, TSqlTokens& out) const
{
    // A copy, so that only the written text changes: its key still reads MINUS.
    TSqlToken setOperator = m_in[op];
    if (setOperator.isWord(QLatin1StringView("MINUS")))
        setOperator.text = u"EXCEPT";
    out.push_back(setOperator);
    std::size_t next = op + 1;
    if (next < end && m_in[next].isWord(QLatin1StringView("ALL")))
        out.push_back(m_in[next++]);
    return next;
}

void TStatementRewriter::queryBlock(TSqlRange range, bool takeInto, TSqlTokens& out)
{
    const TQueryClauses clauses = queryClauses(range);
    // A block without FROM has no items, so its scope is empty and no outer joins are possible.
    std::vector<TFromItem> items = clauses.from == range.end ? std::vector<TFromItem>() : fromItems({clauses.from + 1, clauses.fromEnd});
    m_scopes.push_back(scopeOf(items));

    out.push_back(m_in[range.begin]);
    selectList({range.begin + 1, clauses.into}, out);
    // INTO is searched only before FROM, so INTO was found exactly when the two positions differ.
    if (clauses.into != clauses.from) {
        if (!takeInto)
            fail(QStringLiteral("SELECT INTO"), clauses.into);
        takeIntoClause({clauses.into + 1, clauses.from});
    }
    // Without WHERE the condition is the empty range at the end of the block.
    const TSqlRange condition = clauses.where == range.end ? TSqlRange{range.end, range.end} : TSqlRange{clauses.where + 1, clauses.rest};
    const std::vector<std::size_t> marks = clauses.from == range.end ? std::vector<std::size_t>() : outerJoinMarks(condition);
    // remaining holds the conditions that have no mark; it is computed only when there are marks.
    const std::vector<TSqlRange> remaining = marks.empty() ? std::vector<TSqlRange>() : takeOuterJoinConditions(items, condition, marks);
    if (clauses.from != range.end) {
        out.push_back(m_in[clauses.from]);
        fromClause(items, out);
    }
    // With marks, WHERE is written only if some condition without a mark is left. A WHERE made
    // only of (+) conditions disappears entirely.
    if (marks.empty() && !condition.empty()) {
        out.push_back(m_in[clauses.where]);
        expression(condition, out);
    } else if (!remaining.empty()) {
        out.push_back(m_in[clauses.where]);
        conditions(remaining, out);
    }
    // The clauses after WHERE (GROUP BY, HAVING, ORDER BY) up to FOR are written as they are
    // rewritten.
    expression({clauses.rest, clauses.forUpdate}, out);
    if (clauses.forUpdate != range.end)
        forUpdateClause({clauses.forUpdate, range.end}, out);
    m_scopes.pop_back();
}

TStatementRewriter::TQueryClauses TStatementRewriter::queryClauses(TSqlRange range) const
{
    TQueryClauses clauses;
    // Worked example: for SELECT a FROM t WHERE x = 1 ORDER BY a, from is 2 and where is 4.
    // fromEnd is 4, where WHERE stands, and rest is the index of ORDER. A missing clause is given
    // as range.end.
    clauses.from = FindKeyword(m_in, {range.begin + 1, range.end}, {QLatin1StringView("FROM")});
    clauses.into = FindKeyword(m_in, {range.begin + 1, clauses.from}, {QLatin1StringView("INTO")});
    const auto clauseAfter = [&](std::size_t at) {
        return FindKeyword(m_in, {at, range.end},
                           {QLatin1StringView("GROUP"), QLatin1StringView("HAVING"), QLatin1StringView("ORDER"),
                            QLatin1StringView("CONNECT"), QLatin1StringView("START"), QLatin1StringView("FOR")});
    };
    clauses.where = clauses.from == range.end ? range.end : FindKeyword(m_in, {clauses.from + 1, range.end}, {QLatin1StringView("WHERE")});
    clauses.fromEnd = std::min(clauses.where, clauseAfter(clauses.from));
    clauses.rest = clauses.where == range.end ? clauses.fromEnd : clauseAfter(clauses.where + 1);
    // Hierarchical queries would need a recursive query of their own: refused, not guessed.
    if (const std::size_t connect = FindKeyword(m_in, {clauses.rest, range.end}, {QLatin1StringView("CONNECT"), QLatin1StringView("START")});
        connect != range.end)
        fail(QStringLiteral("CONNECT BY"), connect);
    // FOR is looked for only after the other clauses, so the FOR of a FOR UPDATE is found, not one
    // earlier in the block.
    clauses.forUpdate = FindKeyword(m_in, {clauses.rest, range.end}, {QLatin1StringView("FOR")});
    return clauses;
}

TStatementRewriter::TScope TStatementRewriter::scopeOf(const std::vector<TFromItem>& items)
{
    TScope scope;
    for (const auto& item : items) {
        // Items without an alias, such as joins written out in full, add nothing to the scope.
        if (!item.alias.isEmpty())
            scope.emplace_back(item.alias, item.relation);
    }
    return scope;
}

void TStatementRewriter::takeIntoClause(TSqlRange range)
{
    for (const TSqlRange target : SplitAtCommas(m_in, range)) {
        // Each target must be a single bind token. Its name is stored in upper case and without
        // the colon.
        if (target.size() != 1 || m_in[target.begin].kind != TSqlToken::Kind::Bind)
            fail(QStringLiteral("INTO a target that is no bind variable"), target.begin);
        intoBindNames << m_in[target.begin].key.toString().toUpper();
    }
}

// FOR UPDATE OF names columns in Oracle and tables in PostgreSQL.
void TStatementRewriter::forUpdateClause(TSqlRange range, TSqlTokens& out)
{
    std::size_t i = range.begin;
    // Tokens before OF (UPDATE, NOWAIT and the like) are copied as written. WAIT is refused, here
    // and after the list.
    for (; i < range.end && !m_in[i].isWord(QLatin1StringView("OF")); ++i) {
        if (m_in[i].isWord(QLatin1StringView("WAIT")))
            fail(QStringLiteral("FOR UPDATE WAIT"), i);
        out.push_back(m_in[i]);
    }
    if (i == range.end)
        return;
    out.push_back(m_in[i]);
    const std::size_t listEnd = FindKeyword(m_in, {i + 1, range.end},
                                            {QLatin1StringView("NOWAIT"), QLatin1StringView("SKIP"), QLatin1StringView("WAIT")});
    QStringList tables;
    for (const TSqlRange column : SplitAtCommas(m_in, {i + 1, listEnd})) {
        // Each column must be written with at least its table, as in e.navn. The first name is
        // taken as the table, and a table already listed is skipped: OF e.navn, e.lonn, d.navn
        // becomes OF e, d.
        if (column.size() < 3 || !isPureNameChain(m_in, column))
            fail(QStringLiteral("FOR UPDATE OF a column without its table"), column.begin);
        const QString table = m_in[column.begin].oracleName();
        if (tables.contains(table))
            continue;
        if (!tables.isEmpty())
            out.push_back(TSqlToken::symbol(u","));
        TSqlToken alias = m_in[column.begin];
        alias.spaceBefore = true;
        out.push_back(alias);
        tables << table;
    }
    if (listEnd < range.end && m_in[listEnd].isWord(QLatin1StringView("WAIT")))
        fail(QStringLiteral("FOR UPDATE WAIT"), listEnd);
    // Whatever follows the list, such as NOWAIT or SKIP LOCKED, is copied as written.
    appendRange(out, m_in.tokens(), {listEnd, range.end});
}

// Unaliased expressions get the name Oracle gives them (the text in upper case without
// blanks, UPPER(NAVN)); a name that an earlier column of the list has already gets the
// suffix _1, _2 ... (the first free one), so that every column can be found by name.
void TStatementRewriter::selectList(TSqlRange range, TSqlTokens& out)
{
    std::size_t start = range.begin;
    if (start < range.end && (m_in[start].isWord(QLatin1StringView("DISTINCT")) || m_in[start].isWord(QLatin1StringView("UNIQUE"))
                              || m_in[start].isWord(QLatin1StringView("ALL")))) {
        TSqlToken quantifier = m_in[start++];
        // UNIQUE is Oracle's spelling of DISTINCT; the key still reads UNIQUE.
        if (quantifier.isWord(QLatin1StringView("UNIQUE")))
            quantifier.text = u"DISTINCT";
        out.push_back(quantifier);
    }
    TOracleColumnNames names;
    bool first = true;
    for (const TSqlRange item : SplitAtCommas(m_in, {start, range.end})) {
        if (item.empty())
            fail(QStringLiteral("empty select list item"), item.begin);
        // The comma before the item is copied from the input, so it keeps its spacing.
        if (!first)
            out.push_back(m_in[item.begin - 1]);
        first = false;
        const TSelectItem column = selectItem(item);
        // written marks where this item's expression starts in out; columnName compares from there
        // on.
        const std::size_t written = out.size();
        expression(column.expression, out);
        columnName(column, written, names, out);
    }
}

// An alias: a name after something that ends an expression, or after AS.
TStatementRewriter::TSelectItem TStatementRewriter::selectItem(TSqlRange item) const
{
    // Worked examples: in navn n the name n follows a word, so n is the alias. In count(*) antall
    // it follows ), so antall is the alias. In e.navn the name follows a dot, so there is no
    // alias.
    TSelectItem column{{item.begin, item.end}, item.end};
    const TSqlToken& last = m_in[item.end - 1];
    if (item.size() >= 2 && last.isName() && !IsKeyword(last)) {
        const TSqlToken& before = m_in[item.end - 2];
        const bool endsExpression = before.kind == TSqlToken::Kind::String || before.kind == TSqlToken::Kind::Number
            || before.kind == TSqlToken::Kind::Bind || before.kind == TSqlToken::Kind::QuotedName
            || before.isSymbol(kClose) || before.isWord(QLatin1StringView("END"))
            || (before.kind == TSqlToken::Kind::Word && !IsKeyword(before));
        if (before.isWord(QLatin1StringView("AS")))
            column.expression.end = item.end - 2;
        else if (endsExpression)
            column.expression.end = item.end - 1;
    }
    // The expression ends in *, as in * or e.*, so it gets no name of its own.
    column.star = m_in[column.expression.end - 1].isSymbol(QLatin1StringView("*"));
    // The name comes from the alias if there is one, else from the last name of a pure chain, else
    // from the expression's own text.
    if (column.expression.end != item.end)
        column.name = OracleTruncatedName(last.oracleName());
    else if (isPureNameChain(m_in, column.expression))
        column.name = OracleTruncatedName(m_in[column.expression.end - 1].oracleName());
    else if (!column.star)
        column.name = expressionName(column.expression);
    return column;
}

// The alias of a column whose expression was written from written on, where PostgreSQL
// would not name it as Oracle does.
void TStatementRewriter::columnName(const TSelectItem& column, std::size_t written, TOracleColumnNames& names, TSqlTokens& out)
{
    // An alias is added when the column has none, is not a star, and either is not a plain chain
    // or was written differently from its input. It is also added when Add returns a name other
    // than the one asked for.
    const bool named = column.expression.end != column.end;
    bool needsAlias = !column.star && !named
        && (!isPureNameChain(m_in, column.expression) || !sameTokens(out, written, m_in, column.expression));
    const QString name = names.Add(column.name);
    needsAlias = needsAlias || name != column.name;
    if (needsAlias) {
        out.push_back(TSqlToken::word(u"AS"));
        out.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(name))));
    } else {
        // Otherwise the written alias is copied as it stands: AS and the name, or just the name.
        // If there is no alias, the range is empty and nothing is copied.
        appendRange(out, m_in.tokens(), {column.expression.end, column.end});
    }
}

// The text in upper case without blanks, as far as the server keeps of a name: only that
// much of the text is read, however long the expression.
QString TStatementRewriter::expressionName(TSqlRange range) const
{
    // Tokens that a rewrite made stand nowhere in the text.
    const int from = std::max(m_in[range.begin].position, 0);
    // The end comes from the last token's position and length in the Oracle text.
    const int to = m_in[range.end - 1].position + m_in[range.end - 1].length;
    QString name;
    // Reading stops once the name grows past kOracleMaximumNameBytes characters.
    // OracleTruncatedName then cuts it to the final length.
    for (int i = from; i < to && name.size() <= kOracleMaximumNameBytes; ++i) {
        if (!m_sqlText.at(i).isSpace())
            name += m_sqlText.at(i);
    }
    return OracleTruncatedName(name.toUpper());
}

std::vector<TStatementRewriter::TFromItem> TStatementRewriter::fromItems(TSqlRange range) const
{
    std::vector<TFromItem> items;
    for (const TSqlRange part : SplitAtCommas(m_in, range)) {
        if (part.empty())
            fail(QStringLiteral("empty FROM item"), part.begin);
        TFromItem item;
        item.range = part;
        std::size_t end = part.begin;
        // A bracketed item is a subquery or a bracketed join; it gets an alias only if one follows
        // the bracket.
        if (m_in[part.begin].isSymbol(kOpen)) {
            end = ClosingBracket(m_in, part.begin, part.end) + 1;
        } else {
            QStringList relation;
            while (end < part.end && m_in[end].isName()) {
                // A qualified name such as hr.emp gives the relation HR.EMP and, until an alias is
                // found, the alias EMP.
                relation << m_in[end].oracleName();
                const bool qualified = end + 1 < part.end && m_in[end + 1].isSymbol(kDot);
                end += qualified ? 2 : 1;
                if (!qualified)
                    break;
            }
            item.relation = relation.join(QLatin1Char('.'));
            if (!relation.isEmpty())
                item.alias = relation.last();
        }
        // An optional AS, then exactly one name that is no keyword, makes the alias. Anything else
        // left, as in t JOIN u ON ..., clears the alias, so the item is not in the scope and is
        // written through expression.
        if (end < part.end && m_in[end].isWord(QLatin1StringView("AS")))
            ++end;
        if (end + 1 == part.end && m_in[end].isName() && !IsKeyword(m_in[end]))
            item.alias = m_in[end].oracleName();
        else if (end != part.end)
            item.alias.clear(); // a join or another form: rewritten as it stands
        items.push_back(item);
    }
    return items;
}

// Oracle's (+) outer joins of a comma join become LEFT JOINs. A table marked (+) is joined
// with all its (+) conditions as ON, once every table those conditions name is in the
// join; the other tables stay in their order, joined by CROSS JOIN, with their
// conditions left in WHERE, where they filter as they do in Oracle.
void TStatementRewriter::fromClause(const std::vector<TFromItem>& items, TSqlTokens& out)
{
    // outer is set only by takeOuterJoinCondition, so this is true exactly when some (+) condition
    // was found.
    const bool outerJoins = std::any_of(items.begin(), items.end(), [](const TFromItem& item) { return item.outer; });
    if (outerJoins) {
        leftJoined(items, out);
        return;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out.push_back(TSqlToken::symbol(u","));
        fromItem(items[i], out);
    }
}

void TStatementRewriter::fromItem(const TFromItem& item, TSqlTokens& out)
{
    const std::size_t written = out.size();
    // A bracketed item with an alias is written by bracketed, followed by its alias. A named
    // relation with an alias is copied verbatim. Any other item goes through expression.
    if (m_in[item.range.begin].isSymbol(kOpen) && !item.alias.isEmpty()) {
        const std::size_t close = ClosingBracket(m_in, item.range.begin, item.range.end);
        bracketed(item.range.begin, close, out);
        appendRange(out, m_in.tokens(), {close + 1, item.range.end});
    } else if (!item.relation.isEmpty() && !item.alias.isEmpty()) {
        appendRange(out, m_in.tokens(), item.range);
    } else {
        expression(item.range, out);
    }
    // The first token of the item is forced to have a blank before it, since it may follow a made
    // token such as a comma or JOIN.
    if (out.size() > written)
        out[written].spaceBefore = true;
}

// The (+) marks of this query's condition. Those in a subquery are the subquery's own.
std::vector<std::size_t> TStatementRewriter::outerJoinMarks(TSqlRange condition) const
{
    std::vector<std::size_t> marks;
    for (std::size_t i = condition.begin; i < condition.end; ++i) {
        // Ranges in brackets that IsQuery reports as a query are skipped whole, so the marks of a
        // subquery stay with it.
        if (m_in[i].kind == TSqlToken::Kind::OuterJoin)
            marks.push_back(i);
        else if (const std::size_t close = NestedEnd(m_in, i, condition.end); close != i && m_in[i].isSymbol(kOpen) && IsQuery(m_in, {i + 1, close}))
            i = close;
    }
    return marks;
}

// Gives each table marked (+) its conditions; returns the other conditions.
std::vector<TSqlRange> TStatementRewriter::takeOuterJoinConditions(std::vector<TFromItem>& items, TSqlRange condition,
                                                                   const std::vector<std::size_t>& marks) const
{
    std::vector<TSqlRange> remaining;
    // A condition holding a mark goes to its outer table as an ON condition; every other condition
    // stays in WHERE.
    for (const TSqlRange part : joinConditions(condition, marks)) {
        if (containsMark(marks, part))
            takeOuterJoinCondition(items, part);
        else
            remaining.push_back(part);
    }
    return remaining;
}

// The conditions joined by AND; conditions in brackets of their own are conditions all
// the same when they hold a (+).
std::vector<TSqlRange> TStatementRewriter::joinConditions(TSqlRange condition, const std::vector<std::size_t>& marks) const
{
    // Works through a stack. A range wholly in brackets that holds a mark is unwrapped; any other
    // range is split at AND. Parts are pushed in reverse so they come off in written order.
    // Example: (a.x = b.x(+) AND b.y = 1) AND c.z = 2 gives three conditions in that order. Only
    // the first has a mark.
    std::vector<TSqlRange> conditions;
    std::vector<TSqlRange> pending{condition};
    while (!pending.empty()) {
        const TSqlRange range = pending.back();
        pending.pop_back();
        if (range.size() >= 2 && m_in[range.begin].isSymbol(kOpen) && ClosingBracket(m_in, range.begin, range.end) == range.end - 1
            && containsMark(marks, range)) {
            pending.push_back({range.begin + 1, range.end - 1});
            continue;
        }
        const auto parts = SplitConjunction(m_in, range);
        if (parts.size() == 1)
            conditions.push_back(range);
        else
            pending.insert(pending.end(), parts.rbegin(), parts.rend());
    }
    return conditions;
}

// A condition with (+): it joins the table the marks name, after the other tables it names.
void TStatementRewriter::takeOuterJoinCondition(std::vector<TFromItem>& items, TSqlRange condition) const
{
    const auto itemIndex = [&items](const TSqlToken& alias) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].alias.isEmpty() && alias.names(items[i].alias))
                return i;
        }
        return std::nullopt;
    };
    // Any OR in a (+) condition is refused; Oracle refuses it too.
    if (FindKeyword(m_in, condition, {QLatin1StringView("OR")}) != condition.end)
        fail(QStringLiteral("(+) outer join in a condition with OR"), condition.begin);
    std::optional<std::size_t> outer;
    QSet<QString> named;
    for (std::size_t i = condition.begin; i < condition.end; ++i) {
        const TSqlToken& token = m_in[i];
        // As Oracle, which refuses to outer-join a column to a subquery.
        if (token.isSymbol(kOpen) && IsQuery(m_in, {i + 1, condition.end}))
            fail(QStringLiteral("(+) outer join to a subquery"), i);
        if (token.kind == TSqlToken::Kind::OuterJoin) {
            // A mark must follow alias.column, so the token three places back is the alias: in
            // e.id(+) it is e.
            if (i < condition.begin + 3 || !m_in[i - 2].isSymbol(kDot) || !m_in[i - 3].isName())
                fail(QStringLiteral("(+) on a column without its table"), i);
            const auto index = itemIndex(m_in[i - 3]);
            if (!index)
                fail(QStringLiteral("(+) on a table that is not in the FROM clause"), i);
            if (outer && *outer != *index)
                fail(QStringLiteral("(+) on two tables in one condition"), i);
            outer = index;
            continue;
        }
        // A name followed by a dot and not preceded by one is the first name of a chain. If it
        // names a FROM item, that table is one the outer table depends on.
        if (token.isName() && i + 1 < condition.end && m_in[i + 1].isSymbol(kDot) && (i == condition.begin || !m_in[i - 1].isSymbol(kDot))) {
            if (const auto index = itemIndex(token))
                named.insert(items[*index].alias);
        }
    }
    TFromItem& item = items[*outer];
    item.outer = true;
    // The outer table never depends on itself. In e.dept = d.id(+), d becomes outer and depends on
    // E.
    named.remove(item.alias);
    item.dependsOn.unite(named);
    item.on.push_back(condition);
}

// The tables in their order, each outer table as soon as the tables it depends on are in.
void TStatementRewriter::leftJoined(const std::vector<TFromItem>& items, TSqlTokens& out)
{
    QSet<QString> placed;
    std::vector<bool> done(items.size(), false);
    // Passes repeat until one places nothing, so an outer table that depends on another outer
    // table is placed once that one is in.
    const auto placeReadyOuterJoins = [&] {
        for (bool progress = true; progress;) {
            progress = false;
            for (std::size_t i = 0; i < items.size(); ++i) {
                // An outer table is ready when every alias in its dependsOn is already placed. An
                // empty dependsOn is ready at once.
                if (done[i] || !items[i].outer || !placed.contains(items[i].dependsOn))
                    continue;
                append(out, words({u"LEFT", u"JOIN"}));
                fromItem(items[i], out);
                out.push_back(TSqlToken::word(u"ON"));
                const std::size_t on = out.size();
                conditions(items[i].on, out);
                // No subquery is in a (+) condition: every mark left is one of this join.
                out.erase(std::remove_if(out.begin() + qsizetype(on), out.end(),
                                         [](const TSqlToken& t) { return t.kind == TSqlToken::Kind::OuterJoin; }),
                          out.end());
                placed.insert(items[i].alias);
                done[i] = progress = true;
            }
        }
    };
    bool first = true;
    // Tables without (+) keep their written order. After each one, every outer table that has
    // become ready is joined.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].outer)
            continue;
        if (!first)
            append(out, words({u"CROSS", u"JOIN"}));
        first = false;
        fromItem(items[i], out);
        placed.insert(items[i].alias);
        done[i] = true;
        placeReadyOuterJoins();
    }
    // Any table left unplaced fails. Either every table was outer, so nothing was placed, or the
    // outer tables depend on one another in a cycle.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!done[i])
            fail(items[i].dependsOn.isEmpty() || placed.isEmpty() ? QStringLiteral("(+) on every table of the FROM clause")
                                                                  : QStringLiteral("(+) outer joins that depend on each other"),
                 items[i].range.begin);
    }
}

// Conditions joined by AND, each spaced as a condition of its own.
void TStatementRewriter::conditions(const std::vector<TSqlRange>& conditions, TSqlTokens& out)
{
    for (std::size_t k = 0; k < conditions.size(); ++k) {
        if (k > 0)
            out.push_back(TSqlToken::word(u"AND"));
        const std::size_t written = out.size();
        expression(conditions[k], out);
        // Each condition's first token gets a blank before it, since it follows a made AND or ON.
        if (out.size() > written)
            out[written].spaceBefore = true;
    }
}

// ---------------------------------------------------------------------------------------
// DML

void TStatementRewriter::dml(TSqlRange range, TSqlTokens& out)
{
    std::size_t start = range.begin;
    const TSqlToken& verb = m_in[start];
    TScope scope;
    if (verb.isWord(QLatin1StringView("DELETE")) || verb.isWord(QLatin1StringView("UPDATE"))) {
        out.push_back(m_in[start++]);
        // Oracle allows DELETE without FROM and PostgreSQL does not: DELETE emp e WHERE ...
        // becomes DELETE FROM emp e WHERE ....
        if (verb.isWord(QLatin1StringView("DELETE"))) {
            if (start < range.end && m_in[start].isWord(QLatin1StringView("FROM")))
                out.push_back(m_in[start++]);
            else
                out.push_back(TSqlToken::word(u"FROM"));
        }
        // The table and its alias, as a FROM clause names them.
        const std::size_t tableEnd = FindKeyword(m_in, {start, range.end}, {QLatin1StringView("SET"), QLatin1StringView("WHERE"), QLatin1StringView("RETURNING")});
        // The table and its alias form the scope, as a FROM item would, and are copied as written.
        scope = scopeOf(fromItems({start, tableEnd}));
        appendRange(out, m_in.tokens(), {start, tableEnd});
        start = tableEnd;
    }
    // INSERT and MERGE push an empty scope, so the push and the pop below always pair.
    m_scopes.push_back(scope);
    std::size_t end = range.end;
    const std::size_t returning = FindKeyword(m_in, {start, range.end}, {QLatin1StringView("RETURNING")});
    if (returning != range.end) {
        // RETURNING ... INTO :a takes the binds into intoBindNames. The output stops before INTO,
        // so the server still gets the RETURNING list. Without INTO, end stays at range.end.
        const std::size_t into = FindKeyword(m_in, {returning, range.end}, {QLatin1StringView("INTO")});
        if (into != range.end)
            takeIntoClause({into + 1, range.end});
        end = into;
    }
    // Tokens before the first SELECT or WITH, such as an INSERT's table and column list, go
    // through expression. The query that follows, as in INSERT ... SELECT, goes through query.
    const std::size_t select = FindKeyword(m_in, {start, end}, {QLatin1StringView("SELECT"), QLatin1StringView("WITH")});
    expression({start, select}, out);
    if (select != end)
        query({select, end}, out);
    m_scopes.pop_back();
}
