#include "OracleStatementRewriter.h"

#include "OracleCatalogSnapshot.h"
#include "OracleRewriteTokens.h"
#include "OracleSqlTranslator.h"

#include <QSet>

using namespace OracleSyntax;
using namespace OracleRewrite;

namespace {

bool isArithmetic(const TSqlTokens& item)
{
    if (item.size() != 1 || item.front().kind != TSqlToken::Kind::Symbol)
        return false;
    const QStringView s = item.front().key;
    return s == u"+" || s == u"-" || s == u"*" || s == u"/";
}

bool isSign(const TSqlTokens& item)
{
    return item.size() == 1 && (item.front().isSymbol(QLatin1StringView("+")) || item.front().isSymbol(QLatin1StringView("-")));
}

bool isConcatenation(const TSqlTokens& item)
{
    return item.size() == 1 && item.front().isSymbol(QLatin1StringView("||"));
}

bool isNullLiteral(const TSqlTokens& tokens)
{
    return tokens.size() == 1 && tokens.front().isWord(QLatin1StringView("NULL"));
}

// A literal that is never NULL: Oracle's empty string was made NULL by the tokenizer.
bool isNonNullLiteral(const TSqlTokens& tokens)
{
    return tokens.size() == 1
        && (tokens.front().kind == TSqlToken::Kind::String || tokens.front().kind == TSqlToken::Kind::Number);
}

// The empty string literal, which rewrites write where Oracle's NULL-skipping needs it.
TSqlToken emptyString()
{
    TSqlToken token = TSqlToken::word(u"''");
    token.kind = TSqlToken::Kind::String;
    token.key = QStringView(u"");
    return token;
}

// a || b || c as PostgreSQL: NULL operands count as empty strings, and an empty result is
// NULL, which is what Oracle's empty string is.
TSqlTokens concatenated(std::vector<TSqlTokens> operands)
{
    std::erase_if(operands, isNullLiteral);
    if (operands.empty())
        return words({u"NULL"});
    TSqlTokens out;
    const bool canBeEmpty = std::none_of(operands.begin(), operands.end(), isNonNullLiteral);
    if (canBeEmpty)
        append(out, words({u"nullif", u"("}));
    for (std::size_t j = 0; j < operands.size(); ++j) {
        if (j > 0)
            out.push_back(TSqlToken::symbol(u"||", true));
        if (isNonNullLiteral(operands[j])) {
            out.push_back(spacedLike(operands[j], TSqlToken::word(QStringView())).front());
            continue;
        }
        append(out, spacedLike(words({u"coalesce", u"(", u"("}), TSqlToken::word(QStringView(), j > 0 || !canBeEmpty)));
        append(out, spacedLike(std::move(operands[j]), TSqlToken::symbol(QStringView())));
        append(out, words({u")", u"::", u"text", u","}));
        out.push_back(emptyString());
        out.push_back(TSqlToken::symbol(u")"));
    }
    if (canBeEmpty) {
        out.push_back(TSqlToken::symbol(u","));
        out.push_back(emptyString());
        out.push_back(TSqlToken::symbol(u")"));
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Expressions

TSqlTokens TStatementRewriter::bracketed(std::size_t open, std::size_t close)
{
    TSqlTokens out{m_in[open]};
    const TSqlRange inner{open + 1, close};
    append(out, !inner.empty() && IsQuery(m_in, inner) ? query(inner) : expression(inner));
    out.push_back(m_in[close]);
    return out;
}

// Appends the rewritten primary (literal, bind, name, call, bracket, CASE) or other token
// at i to out; i ends on its last token. Returns whether it was a primary.
bool TStatementRewriter::term(std::size_t& i, std::size_t end, TSqlTokens& out)
{
    const TSqlToken& token = m_in[i];
    if (token.isSymbol(kOpen)) {
        const std::size_t close = ClosingBracket(m_in, i, end);
        append(out, bracketed(i, close));
        i = close;
        return true;
    }
    if (token.isWord(QLatin1StringView("CASE"))) {
        const std::size_t caseEnd = CaseEnd(m_in, i, end);
        out.push_back(token);
        append(out, expression({i + 1, caseEnd}));
        out.push_back(m_in[caseEnd]);
        i = caseEnd;
        return true;
    }
    if (token.isName() && !IsKeyword(token) && !token.isWord(QLatin1StringView("NULL"))) {
        nameChain(i, end, out);
        return true;
    }
    out.push_back(token);
    return token.kind == TSqlToken::Kind::String || token.kind == TSqlToken::Kind::Number
        || token.kind == TSqlToken::Kind::Bind || token.isWord(QLatin1StringView("NULL"));
}

// Walks one bracket level. Oracle's || needs its operands: Oracle skips NULL operands,
// PostgreSQL's || makes the whole NULL.
TSqlTokens TStatementRewriter::expression(TSqlRange range)
{
    TSqlTokens out;
    out.reserve(range.size());
    const bool concatenates = FindTopLevel(m_in, range, [](const TSqlToken& t, std::size_t) {
                                  return t.isSymbol(QLatin1StringView("||"));
                              }) != range.end;
    if (!concatenates) {
        for (std::size_t i = range.begin; i < range.end; ++i)
            term(i, range.end, out);
        return out;
    }
    std::vector<TExpressionItem> items;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        TExpressionItem item;
        item.primary = term(i, range.end, item.tokens);
        items.push_back(std::move(item));
    }
    for (auto& item : concatenations(std::move(items)))
        append(out, std::move(item.tokens));
    return out;
}

// Every primary is one item, so that || can be given its operands, which reach over the
// arithmetic operators next to them, as Oracle binds them.
std::vector<TStatementRewriter::TExpressionItem> TStatementRewriter::concatenations(std::vector<TExpressionItem> items) const
{
    const auto operandEnd = [&items](std::size_t at) {
        std::size_t j = at;
        for (;;) {
            if (j < items.size() && isSign(items[j].tokens))
                ++j;
            if (j >= items.size() || !items[j].primary)
                return j;
            ++j;
            if (j + 1 >= items.size() || !isArithmetic(items[j].tokens))
                return j;
            ++j;
        }
    };
    const auto failAt = [](const TSqlTokens& tokens, const char* construct) {
        throw ESqlTranslationError(QString::fromLatin1(construct), PositionAt(tokens, 0), QString());
    };
    std::vector<TExpressionItem> grouped;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!isConcatenation(items[k].tokens)) {
            grouped.push_back(std::move(items[k]));
            continue;
        }
        std::size_t leftStart = grouped.size();
        if (leftStart == 0 || !grouped.back().primary)
            failAt(items[k].tokens, "|| without a left operand");
        --leftStart;
        while (leftStart >= 1 && isArithmetic(grouped[leftStart - 1].tokens)) {
            if (leftStart >= 2 && grouped[leftStart - 2].primary) {
                leftStart -= 2;
            } else {
                --leftStart;
                break;
            }
        }
        std::vector<TSqlTokens> operands(1);
        for (std::size_t j = leftStart; j < grouped.size(); ++j)
            append(operands.back(), std::move(grouped[j].tokens));
        const TSqlToken firstOriginal = operands.back().front();
        grouped.resize(leftStart);
        while (k < items.size() && isConcatenation(items[k].tokens)) {
            const std::size_t end = operandEnd(k + 1);
            if (end == k + 1)
                failAt(items[k].tokens, "|| without a right operand");
            operands.emplace_back();
            for (std::size_t j = k + 1; j < end; ++j)
                append(operands.back(), std::move(items[j].tokens));
            k = end;
        }
        --k;
        grouped.push_back({spacedLike(concatenated(std::move(operands)), firstOriginal), true});
    }
    return grouped;
}

// A name, possibly qualified, with its call brackets and its (+) mark; i ends on its last
// token.
void TStatementRewriter::nameChain(std::size_t& i, std::size_t end, TSqlTokens& out)
{
    TNameParts parts{i};
    while (i + 2 < end && m_in[i + 1].isSymbol(kDot) && (m_in[i + 2].isName() || m_in[i + 2].isSymbol(QLatin1StringView("*")))) {
        i += 2;
        parts.push_back(i);
        if (m_in[i].isSymbol(QLatin1StringView("*")))
            break;
    }
    const std::size_t start = out.size();
    if (i + 1 < end && m_in[i + 1].isSymbol(kOpen)) {
        const std::size_t close = ClosingBracket(m_in, i + 1, end);
        functionCall(parts, i + 1, close, out);
        i = close;
    } else {
        const TSqlToken& first = m_in[parts.front()];
        const TSqlToken& last = m_in[parts.back()];
        const std::size_t n = parts.size();
        const auto chainOf = [this, &parts, &out](std::size_t from) { appendRange(out, m_in, {parts[from], parts.back() + 1}); };
        const auto callable = [this](const TSqlToken* schema, const TSqlToken& name) {
            return m_catalog && !relationOf(schema ? *schema : name)
                && m_catalog->IsParameterlessFunction(schema ? schema->oracleName() : QString(), name.oracleName());
        };
        if (n >= 2 && (last.isWord(QLatin1StringView("NEXTVAL")) || last.isWord(QLatin1StringView("CURRVAL")))) {
            QStringList sequence;
            for (std::size_t k = 0; k + 1 < n; ++k)
                sequence << PostgresIdentifier(m_in[parts[k]].oracleName());
            append(out, words({last.isWord(QLatin1StringView("NEXTVAL")) ? QStringView(u"nextval") : QStringView(u"currval"), u"("}));
            out.push_back(TSqlToken::string(m_arena, sequence.join(QLatin1Char('.')), false));
            out.push_back(TSqlToken::symbol(u")"));
        } else if (n == 3 && relationOf(first)) {
            // alias.column.attribute of an object column
            const auto type = m_catalog ? m_catalog->ObjectColumnType(*relationOf(first), m_in[parts[1]].oracleName())
                                        : std::nullopt;
            if (type) {
                // PostgreSQL reads a.b.c as schema.table.column: the object goes in brackets.
                out.push_back(TSqlToken::symbol(u"("));
                appendRange(out, m_in, {parts[0], parts[1] + 1});
                out[start + 1].spaceBefore = false;
                out.push_back(TSqlToken::symbol(u")"));
                appendRange(out, m_in, {parts[1] + 1, parts[2] + 1});
            } else {
                chainOf(0);
            }
        } else if (n == 3 && m_catalog && m_catalog->IsPackage(m_in[parts[1]].oracleName())) {
            // owner.package.function: packages are schemas of their own
            chainOf(1);
            if (m_catalog->IsParameterlessFunction(m_in[parts[1]].oracleName(), last.oracleName()))
                append(out, words({u"(", u")"}));
        } else if (n == 2 && callable(&first, last)) {
            chainOf(0);
            append(out, words({u"(", u")"}));
        } else if (n == 1 && first.isWord(QLatin1StringView("SYSDATE"))) {
            // The server's local time, fixed for the statement, to the second as Oracle's DATE.
            append(out, words({u"CAST", u"(", u"date_trunc", u"("}));
            out.push_back(TSqlToken::string(m_arena, QStringLiteral("second"), false));
            append(out, words({u",", u"statement_timestamp", u"(", u")", u")", u"AS", u"oracle", u".", u"date", u")"}));
        } else if (n == 1 && (first.isWord(QLatin1StringView("ROWNUM")) || first.isWord(QLatin1StringView("LEVEL")))) {
            fail(first.oracleName(), parts.front());
        } else if (n == 1 && first.isWord(QLatin1StringView("USER"))) {
            append(out, words({u"upper", u"(", u"session_user", u")"}));
        } else if (n == 1 && callable(nullptr, first)) {
            chainOf(0);
            append(out, words({u"(", u")"}));
        } else {
            chainOf(0);
        }
    }
    out[start].spaceBefore = m_in[parts.front()].spaceBefore;
    if (i + 1 < end && m_in[i + 1].kind == TSqlToken::Kind::OuterJoin)
        out.push_back(m_in[++i]);
}

void TStatementRewriter::functionCall(const TNameParts& parts, std::size_t open, std::size_t close, TSqlTokens& out)
{
    const TSqlToken& first = m_in[parts.front()];
    const std::size_t n = parts.size();
    const auto arguments = [&] {
        std::vector<TSqlTokens> rewritten;
        if (open + 1 == close)
            return rewritten;
        for (const TSqlRange argument : SplitAtCommas(m_in, {open + 1, close}))
            rewritten.push_back(spacedLike(expression(argument), TSqlToken::word(QStringView())));
        return rewritten;
    };
    const auto bracket = [](TSqlTokens tokens) {
        TSqlTokens inBrackets{TSqlToken::symbol(u"(", true)};
        append(inBrackets, spacedLike(std::move(tokens), TSqlToken::symbol(QStringView())));
        inBrackets.push_back(TSqlToken::symbol(u")"));
        return inBrackets;
    };
    const std::size_t start = out.size();
    if (n == 1 && first.isWord(QLatin1StringView("NVL"))) {
        const auto args = arguments();
        if (args.size() != 2)
            fail(QStringLiteral("NVL without two arguments"), parts.front());
        append(out, words({u"coalesce", u"("}));
        append(out, spacedLike(args[0], TSqlToken::symbol(QStringView())));
        out.push_back(TSqlToken::symbol(u","));
        append(out, args[1]);
        out.push_back(TSqlToken::symbol(u")"));
    } else if (n == 1 && first.isWord(QLatin1StringView("NVL2"))) {
        const auto args = arguments();
        if (args.size() != 3)
            fail(QStringLiteral("NVL2 without three arguments"), parts.front());
        append(out, words({u"CASE", u"WHEN"}));
        append(out, bracket(args[0]));
        append(out, words({u"IS", u"NOT", u"NULL", u"THEN"}));
        append(out, args[1]);
        out.push_back(TSqlToken::word(u"ELSE"));
        append(out, args[2]);
        out.push_back(TSqlToken::word(u"END"));
    } else if (n == 1 && first.isWord(QLatin1StringView("DECODE"))) {
        // Oracle's DECODE finds NULL as it finds any other value.
        const auto args = arguments();
        if (args.size() < 3)
            fail(QStringLiteral("DECODE with fewer than three arguments"), parts.front());
        append(out, words({u"CASE"}));
        std::size_t k = 1;
        for (; k + 1 < args.size(); k += 2) {
            out.push_back(TSqlToken::word(u"WHEN"));
            append(out, bracket(args[0]));
            append(out, words({u"IS", u"NOT", u"DISTINCT", u"FROM"}));
            append(out, bracket(args[k]));
            out.push_back(TSqlToken::word(u"THEN"));
            append(out, args[k + 1]);
        }
        if (k < args.size()) {
            out.push_back(TSqlToken::word(u"ELSE"));
            append(out, args[k]);
        }
        out.push_back(TSqlToken::word(u"END"));
    } else if (n == 3 && relationOf(first)) {
        // alias.column.method(...): a method of an object column, a function of its type
        const QString relation = *relationOf(first);
        const auto type = m_catalog ? m_catalog->ObjectColumnType(relation, m_in[parts[1]].oracleName()) : std::nullopt;
        if (!type)
            fail(QStringLiteral("method call on a column that is no object column"), parts[1]);
        out.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(type->schema))));
        out.push_back(TSqlToken::symbol(u"."));
        out.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(m_in[parts[2]].oracleName())), false));
        out.push_back(TSqlToken::symbol(u"("));
        appendRange(out, m_in, {parts[0], parts[1] + 1});
        out[start + 4].spaceBefore = false;
        for (const auto& argument : arguments()) {
            out.push_back(TSqlToken::symbol(u","));
            append(out, argument);
        }
        out.push_back(TSqlToken::symbol(u")"));
    } else {
        // owner.package.member(...): the owner goes, since packages are schemas of their own
        appendRange(out, m_in, {parts[n == 3 ? 1 : 0], parts.back() + 1});
        append(out, bracketed(open, close));
    }
    out[start].spaceBefore = first.spaceBefore;
}
