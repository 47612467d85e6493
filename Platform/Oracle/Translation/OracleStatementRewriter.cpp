#include "OracleStatementRewriter.h"

#include "OracleCatalogSnapshot.h"
#include "OracleRewriteTokens.h"
#include "OracleSqlTranslator.h"

#include <QSet>

using namespace OracleSyntax;
using namespace OracleRewrite;

namespace {

bool containsOuterJoinMark(const TSqlTokens& tokens, TSqlRange range)
{
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (tokens[i].kind == TSqlToken::Kind::OuterJoin)
            return true;
    }
    return false;
}

bool isPureNameChain(const TSqlTokens& tokens, TSqlRange range)
{
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const bool namePosition = (i - range.begin) % 2 == 0;
        if (namePosition ? !tokens[i].isName() || IsKeyword(tokens[i]) : !tokens[i].isSymbol(kDot))
            return false;
    }
    return range.size() % 2 == 1;
}

bool sameTokens(const TSqlTokens& a, const TSqlTokens& b, TSqlRange range)
{
    if (a.size() != range.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[range.begin + i].kind || a[i].text != b[range.begin + i].text)
            return false;
    }
    return true;
}

// PostgreSQL keeps 63 bytes of a name (and says so in a notice): longer expression names
// are cut to what the server would keep, without splitting a character.
QString truncatedName(const QString& name)
{
    constexpr qsizetype kMaximumBytes = 63;
    QString cut = name;
    while (cut.toUtf8().size() > kMaximumBytes)
        cut.chop(1);
    return cut;
}

} // namespace

TStatementRewriter::TStatementRewriter(const QString& sql, const TSqlTokens& tokens, const TOracleCatalogSnapshot* catalog,
                                       TSqlArena& arena)
    : m_sqlText(sql)
    , m_in(tokens)
    , m_catalog(catalog)
    , m_arena(arena)
{
}

void TStatementRewriter::fail(const QString& construct, std::size_t index) const
{
    throw ESqlTranslationError(construct, PositionAt(m_in, index), QString());
}

std::optional<QString> TStatementRewriter::relationOf(const TSqlToken& alias) const
{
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

TSqlTokens TStatementRewriter::query(TSqlRange range, bool takeInto)
{
    TSqlTokens out;
    std::size_t start = range.begin;
    if (m_in[start].isWord(QLatin1StringView("WITH"))) {
        const std::size_t select = FindKeyword(m_in, {start + 1, range.end}, {QLatin1StringView("SELECT")});
        append(out, expression({start, select}));
        start = select;
    }
    const auto isSetOperator = [](const TSqlToken& t, std::size_t) {
        return t.isWord(QLatin1StringView("UNION")) || t.isWord(QLatin1StringView("INTERSECT"))
            || t.isWord(QLatin1StringView("MINUS")) || t.isWord(QLatin1StringView("EXCEPT"));
    };
    for (;;) {
        const std::size_t op = FindTopLevel(m_in, {start, range.end}, isSetOperator);
        if (start >= op)
            fail(QStringLiteral("query without SELECT"), start);
        if (m_in[start].isSymbol(kOpen)) {
            const std::size_t close = ClosingBracket(m_in, start, op);
            append(out, bracketed(start, close));
            append(out, expression({close + 1, op}));
        } else if (m_in[start].isWord(QLatin1StringView("SELECT"))) {
            append(out, queryBlock({start, op}, takeInto));
        } else {
            fail(QStringLiteral("query without SELECT"), start);
        }
        takeInto = false;
        if (op == range.end)
            return out;
        TSqlToken setOperator = m_in[op];
        if (setOperator.isWord(QLatin1StringView("MINUS")))
            setOperator.text = u"EXCEPT";
        out.push_back(setOperator);
        start = op + 1;
        if (start < range.end && m_in[start].isWord(QLatin1StringView("ALL")))
            out.push_back(m_in[start++]);
    }
}

TSqlTokens TStatementRewriter::queryBlock(TSqlRange range, bool takeInto)
{
    const std::size_t select = range.begin;
    const std::size_t from = FindKeyword(m_in, {select + 1, range.end}, {QLatin1StringView("FROM")});
    const std::size_t into = FindKeyword(m_in, {select + 1, from}, {QLatin1StringView("INTO")});
    const auto clauseAfter = [&](std::size_t at) {
        return FindKeyword(m_in, {at, range.end},
                           {QLatin1StringView("GROUP"), QLatin1StringView("HAVING"), QLatin1StringView("ORDER"),
                            QLatin1StringView("CONNECT"), QLatin1StringView("START"), QLatin1StringView("FOR")});
    };
    const std::size_t where = from == range.end ? range.end : FindKeyword(m_in, {from + 1, range.end}, {QLatin1StringView("WHERE")});
    const std::size_t fromEnd = std::min(where, clauseAfter(from));
    const std::size_t rest = where == range.end ? fromEnd : clauseAfter(where + 1);

    std::vector<TFromItem> items = from == range.end ? std::vector<TFromItem>() : fromItems({from + 1, fromEnd});
    TScope scope;
    for (const auto& item : items) {
        if (!item.alias.isEmpty())
            scope.emplace_back(item.alias, item.relation);
    }
    m_scopes.push_back(scope);

    TSqlTokens out{m_in[select]};
    append(out, selectList({select + 1, into}));
    if (into != from) {
        if (!takeInto)
            fail(QStringLiteral("SELECT INTO"), into);
        takeIntoClause({into + 1, from});
    }
    TSqlTokens condition = where == range.end ? TSqlTokens() : expression({where + 1, rest});
    if (from != range.end) {
        out.push_back(m_in[from]);
        append(out, fromClause(items, condition));
    }
    if (!condition.empty()) {
        out.push_back(m_in[where]);
        append(out, condition);
    }
    // Hierarchical queries would need a recursive query of their own: refused, not guessed.
    if (const std::size_t connect = FindKeyword(m_in, {rest, range.end}, {QLatin1StringView("CONNECT"), QLatin1StringView("START")});
        connect != range.end)
        fail(QStringLiteral("CONNECT BY"), connect);
    const std::size_t forUpdate = FindKeyword(m_in, {rest, range.end}, {QLatin1StringView("FOR")});
    append(out, expression({rest, forUpdate}));
    if (forUpdate != range.end)
        append(out, forUpdateClause({forUpdate, range.end}));
    m_scopes.pop_back();
    return out;
}

void TStatementRewriter::takeIntoClause(TSqlRange range)
{
    for (const TSqlRange target : SplitAtCommas(m_in, range)) {
        if (target.size() != 1 || m_in[target.begin].kind != TSqlToken::Kind::Bind)
            fail(QStringLiteral("INTO a target that is no bind variable"), target.begin);
        intoBindNames << m_in[target.begin].key.toString().toUpper();
    }
}

// FOR UPDATE OF names columns in Oracle and tables in PostgreSQL.
TSqlTokens TStatementRewriter::forUpdateClause(TSqlRange range)
{
    TSqlTokens out;
    std::size_t i = range.begin;
    for (; i < range.end && !m_in[i].isWord(QLatin1StringView("OF")); ++i) {
        if (m_in[i].isWord(QLatin1StringView("WAIT")))
            fail(QStringLiteral("FOR UPDATE WAIT"), i);
        out.push_back(m_in[i]);
    }
    if (i == range.end)
        return out;
    out.push_back(m_in[i]);
    const std::size_t listEnd = FindKeyword(m_in, {i + 1, range.end},
                                            {QLatin1StringView("NOWAIT"), QLatin1StringView("SKIP"), QLatin1StringView("WAIT")});
    QStringList tables;
    for (const TSqlRange column : SplitAtCommas(m_in, {i + 1, listEnd})) {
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
    appendRange(out, m_in, {listEnd, range.end});
    return out;
}

// Unaliased expressions get the name Oracle gives them (the text in upper case without
// blanks, UPPER(NAVN)); a name that an earlier column of the list has already gets the
// suffix _1, _2 ... (the first free one), so that every column can be found by name.
TSqlTokens TStatementRewriter::selectList(TSqlRange range)
{
    TSqlTokens out;
    std::size_t start = range.begin;
    if (start < range.end && (m_in[start].isWord(QLatin1StringView("DISTINCT")) || m_in[start].isWord(QLatin1StringView("UNIQUE"))
                              || m_in[start].isWord(QLatin1StringView("ALL")))) {
        TSqlToken quantifier = m_in[start++];
        if (quantifier.isWord(QLatin1StringView("UNIQUE")))
            quantifier.text = u"DISTINCT";
        out.push_back(quantifier);
    }
    QSet<QString> names;
    bool first = true;
    for (const TSqlRange item : SplitAtCommas(m_in, {start, range.end})) {
        if (item.empty())
            fail(QStringLiteral("empty select list item"), item.begin);
        if (!first)
            out.push_back(m_in[item.begin - 1]);
        first = false;

        // An alias: a name after something that ends an expression, or after AS.
        std::size_t expressionEnd = item.end;
        const TSqlToken& last = m_in[item.end - 1];
        if (item.size() >= 2 && last.isName() && !IsKeyword(last)) {
            const TSqlToken& before = m_in[item.end - 2];
            const bool endsExpression = before.kind == TSqlToken::Kind::String || before.kind == TSqlToken::Kind::Number
                || before.kind == TSqlToken::Kind::Bind || before.kind == TSqlToken::Kind::QuotedName
                || before.isSymbol(kClose) || before.isWord(QLatin1StringView("END"))
                || (before.kind == TSqlToken::Kind::Word && !IsKeyword(before));
            if (before.isWord(QLatin1StringView("AS")))
                expressionEnd = item.end - 2;
            else if (endsExpression)
                expressionEnd = item.end - 1;
        }
        const TSqlRange expressionRange{item.begin, expressionEnd};
        const bool star = m_in[expressionEnd - 1].isSymbol(QLatin1StringView("*"));
        QString name;
        if (expressionEnd != item.end) {
            name = last.oracleName();
        } else if (isPureNameChain(m_in, expressionRange)) {
            name = m_in[expressionEnd - 1].oracleName();
        } else if (!star) {
            const int from = m_in[item.begin].position;
            const int to = m_in[expressionEnd - 1].position + m_in[expressionEnd - 1].length;
            name = m_sqlText.mid(from, to - from).toUpper();
            name.removeIf([](QChar c) { return c.isSpace(); });
        }

        TSqlTokens rewritten = expression(expressionRange);
        const bool named = expressionEnd != item.end;
        bool needsAlias = !star && !named
            && (!isPureNameChain(m_in, expressionRange) || !sameTokens(rewritten, m_in, expressionRange));
        if (!name.isEmpty() && names.contains(name)) {
            int suffix = 1;
            while (names.contains(name + QLatin1Char('_') + QString::number(suffix)))
                ++suffix;
            name += QLatin1Char('_') + QString::number(suffix);
            needsAlias = true;
        }
        if (!name.isEmpty())
            names.insert(name);
        append(out, rewritten);
        if (needsAlias) {
            out.push_back(TSqlToken::word(u"AS"));
            out.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(truncatedName(name)))));
        } else {
            appendRange(out, m_in, {expressionEnd, item.end});
        }
    }
    return out;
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
        if (m_in[part.begin].isSymbol(kOpen)) {
            end = ClosingBracket(m_in, part.begin, part.end) + 1;
        } else {
            QStringList relation;
            while (end < part.end && m_in[end].isName()) {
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
TSqlTokens TStatementRewriter::fromClause(std::vector<TFromItem>& items, TSqlTokens& where)
{
    std::vector<TSqlTokens> rewritten;
    for (const auto& item : items)
        rewritten.push_back(fromItem(item));
    if (!containsOuterJoinMark(where, {0, where.size()})) {
        TSqlTokens out;
        for (std::size_t i = 0; i < rewritten.size(); ++i) {
            if (i > 0)
                out.push_back(TSqlToken::symbol(u","));
            append(out, std::move(rewritten[i]));
        }
        return out;
    }
    TSqlTokens remaining;
    for (const TSqlRange condition : joinConditions(where, {0, where.size()})) {
        if (containsOuterJoinMark(where, condition)) {
            takeOuterJoinCondition(items, where, condition);
            continue;
        }
        if (!remaining.empty())
            remaining.push_back(TSqlToken::word(u"AND"));
        appendRange(remaining, where, condition);
        remaining[remaining.size() - condition.size()].spaceBefore = true;
    }
    where = std::move(remaining);
    return leftJoined(items, rewritten);
}

TSqlTokens TStatementRewriter::fromItem(const TFromItem& item)
{
    TSqlTokens tokens;
    if (m_in[item.range.begin].isSymbol(kOpen) && !item.alias.isEmpty()) {
        const std::size_t close = ClosingBracket(m_in, item.range.begin, item.range.end);
        tokens = bracketed(item.range.begin, close);
        appendRange(tokens, m_in, {close + 1, item.range.end});
    } else if (!item.relation.isEmpty() && !item.alias.isEmpty()) {
        appendRange(tokens, m_in, item.range);
    } else {
        tokens = expression(item.range);
    }
    return spacedLike(std::move(tokens), TSqlToken::word(QStringView()));
}

// The conditions joined by AND; conditions in brackets of their own are conditions all
// the same when they hold a (+).
std::vector<TSqlRange> TStatementRewriter::joinConditions(const TSqlTokens& where, TSqlRange range)
{
    if (range.size() >= 2 && where[range.begin].isSymbol(kOpen) && ClosingBracket(where, range.begin, range.end) == range.end - 1
        && containsOuterJoinMark(where, range))
        return joinConditions(where, {range.begin + 1, range.end - 1});
    const auto parts = SplitConjunction(where, range);
    if (parts.size() == 1)
        return parts;
    std::vector<TSqlRange> conditions;
    for (const TSqlRange part : parts) {
        const auto inner = joinConditions(where, part);
        conditions.insert(conditions.end(), inner.begin(), inner.end());
    }
    return conditions;
}

// A condition with (+): it joins the table the marks name, after the other tables it names.
void TStatementRewriter::takeOuterJoinCondition(std::vector<TFromItem>& items, const TSqlTokens& where, TSqlRange condition)
{
    const auto itemIndex = [&items](const TSqlToken& alias) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!items[i].alias.isEmpty() && alias.names(items[i].alias))
                return i;
        }
        return std::nullopt;
    };
    const auto failAt = [&where](const char* construct, std::size_t index) {
        throw ESqlTranslationError(QString::fromLatin1(construct), PositionAt(where, index), QString());
    };
    if (FindKeyword(where, condition, {QLatin1StringView("OR")}) != condition.end)
        failAt("(+) outer join in a condition with OR", condition.begin);
    std::optional<std::size_t> outer;
    QSet<QString> named;
    TSqlTokens on;
    for (std::size_t i = condition.begin; i < condition.end; ++i) {
        const TSqlToken& token = where[i];
        if (token.kind == TSqlToken::Kind::OuterJoin) {
            if (i < condition.begin + 3 || !where[i - 2].isSymbol(kDot) || !where[i - 3].isName())
                failAt("(+) on a column without its table", i);
            const auto index = itemIndex(where[i - 3]);
            if (!index)
                failAt("(+) on a table that is not in the FROM clause", i);
            if (outer && *outer != *index)
                failAt("(+) on two tables in one condition", i);
            outer = index;
            continue;
        }
        if (token.isName() && i + 1 < condition.end && where[i + 1].isSymbol(kDot) && (i == condition.begin || !where[i - 1].isSymbol(kDot))) {
            if (const auto index = itemIndex(token))
                named.insert(items[*index].alias);
        }
        on.push_back(token);
    }
    TFromItem& item = items[*outer];
    item.outer = true;
    named.remove(item.alias);
    item.dependsOn.unite(named);
    if (!item.on.empty())
        item.on.push_back(TSqlToken::word(u"AND"));
    append(item.on, spacedLike(std::move(on), TSqlToken::word(QStringView())));
}

// The tables in their order, each outer table as soon as the tables it depends on are in.
TSqlTokens TStatementRewriter::leftJoined(const std::vector<TFromItem>& items, std::vector<TSqlTokens>& rewritten) const
{
    TSqlTokens out;
    QSet<QString> placed;
    std::vector<bool> done(items.size(), false);
    const auto placeReadyOuterJoins = [&] {
        for (bool progress = true; progress;) {
            progress = false;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (done[i] || !items[i].outer || !placed.contains(items[i].dependsOn))
                    continue;
                append(out, words({u"LEFT", u"JOIN"}));
                append(out, std::move(rewritten[i]));
                out.push_back(TSqlToken::word(u"ON"));
                append(out, items[i].on);
                placed.insert(items[i].alias);
                done[i] = progress = true;
            }
        }
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].outer)
            continue;
        if (!out.empty())
            append(out, words({u"CROSS", u"JOIN"}));
        append(out, std::move(rewritten[i]));
        placed.insert(items[i].alias);
        done[i] = true;
        placeReadyOuterJoins();
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!done[i])
            fail(items[i].dependsOn.isEmpty() || placed.isEmpty() ? QStringLiteral("(+) on every table of the FROM clause")
                                                                  : QStringLiteral("(+) outer joins that depend on each other"),
                 items[i].range.begin);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// DML

TSqlTokens TStatementRewriter::dml(TSqlRange range)
{
    TSqlTokens out;
    std::size_t start = range.begin;
    const TSqlToken& verb = m_in[start];
    TScope scope;
    if (verb.isWord(QLatin1StringView("DELETE")) || verb.isWord(QLatin1StringView("UPDATE"))) {
        out.push_back(m_in[start++]);
        if (verb.isWord(QLatin1StringView("DELETE"))) {
            if (start < range.end && m_in[start].isWord(QLatin1StringView("FROM")))
                out.push_back(m_in[start++]);
            else
                out.push_back(TSqlToken::word(u"FROM"));
        }
        // The table and its alias, as a FROM clause names them.
        const std::size_t tableEnd = FindKeyword(m_in, {start, range.end}, {QLatin1StringView("SET"), QLatin1StringView("WHERE"), QLatin1StringView("RETURNING")});
        for (const auto& item : fromItems({start, tableEnd})) {
            if (!item.alias.isEmpty())
                scope.emplace_back(item.alias, item.relation);
        }
        appendRange(out, m_in, {start, tableEnd});
        start = tableEnd;
    }
    m_scopes.push_back(scope);
    std::size_t end = range.end;
    const std::size_t returning = FindKeyword(m_in, {start, range.end}, {QLatin1StringView("RETURNING")});
    if (returning != range.end) {
        const std::size_t into = FindKeyword(m_in, {returning, range.end}, {QLatin1StringView("INTO")});
        if (into != range.end)
            takeIntoClause({into + 1, range.end});
        end = into;
    }
    const std::size_t select = FindKeyword(m_in, {start, end}, {QLatin1StringView("SELECT"), QLatin1StringView("WITH")});
    append(out, expression({start, select}));
    if (select != end)
        append(out, query({select, end}));
    m_scopes.pop_back();
    return out;
}
