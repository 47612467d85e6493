#include "OracleStatementRewriter.h"

#include "OracleCatalogSnapshot.h"
#include "OracleRewriteTokens.h"
#include "OracleSqlTranslator.h"

#include <QSet>
#include <algorithm>

using namespace OracleSyntax;
using namespace OracleRewrite;

namespace {

bool isNullWord(const TSqlToken& token)
{
    return token.isWord(QLatin1StringView("NULL"));
}

// The empty string literal, which rewrites write where Oracle's NULL-skipping needs it.
TSqlToken emptyString()
{
    TSqlToken token = TSqlToken::word(u"''");
    token.kind = TSqlToken::Kind::String;
    token.key = QStringView(u"");
    return token;
}

// DECODE writes its first argument once for each value it is compared with. A first
// argument that holds DECODEs of its own grows the text at each level: beyond this many
// repeated tokens per token of the text, the text is refused rather than translated into
// one of a size out of all proportion.
constexpr std::size_t kRepeatedTokensPerToken = 16;
constexpr std::size_t kRepeatedTokensAllowed = 1 << 14;

} // namespace

// ---------------------------------------------------------------------------------------
// Expressions

void TStatementRewriter::bracketed(std::size_t open, std::size_t close, TSqlTokens& out)
{
    const TSqlRange inner{open + 1, close};
    const bool query = !inner.empty() && IsQuery(m_in, inner);
    const bool call = !query && open > 0 && m_in[open - 1].isName() && !IsKeyword(m_in[open - 1]);
    const TSqlNestingLevel level(m_depth, query ? QLatin1StringView("subqueries") : call ? QLatin1StringView("calls of %1") : QLatin1StringView("brackets"),
                                 PositionAt(m_in.tokens(), call ? open - 1 : open), call ? m_in[open - 1].key : QStringView());
    out.push_back(m_in[open]);
    if (query)
        this->query(inner, out);
    else
        expression(inner, out);
    out.push_back(m_in[close]);
}

// The extent of the term at i, which ends before end.
TStatementRewriter::TTerm TStatementRewriter::scanTerm(std::size_t i, std::size_t end) const
{
    const TSqlToken& token = m_in[i];
    if (token.isSymbol(kOpen))
        return {i, ClosingBracket(m_in, i, end), TTerm::Kind::Bracket};
    if (token.isWord(QLatin1StringView("CASE")))
        return {i, CaseEnd(m_in, i, end), TTerm::Kind::Case};
    if (token.isName() && !IsKeyword(token) && !isNullWord(token)) {
        std::size_t last = nameParts(i, end).back();
        if (last + 1 < end && m_in[last + 1].isSymbol(kOpen))
            last = ClosingBracket(m_in, last + 1, end);
        if (last + 1 < end && m_in[last + 1].kind == TSqlToken::Kind::OuterJoin)
            ++last;
        return {i, last, TTerm::Kind::Name};
    }
    const bool literal = token.kind == TSqlToken::Kind::String || token.kind == TSqlToken::Kind::Number
        || token.kind == TSqlToken::Kind::Bind || isNullWord(token);
    return {i, i, literal ? TTerm::Kind::Literal : TTerm::Kind::Other};
}

void TStatementRewriter::term(const TTerm& term, TSqlTokens& out)
{
    switch (term.kind) {
    case TTerm::Kind::Bracket:
        bracketed(term.begin, term.last, out);
        return;
    case TTerm::Kind::Case: {
        const TSqlNestingLevel level(m_depth, QLatin1StringView("CASE expressions"), PositionAt(m_in.tokens(), term.begin));
        out.push_back(m_in[term.begin]);
        expression({term.begin + 1, term.last}, out);
        out.push_back(m_in[term.last]);
        return;
    }
    case TTerm::Kind::Name:
        nameChain(term, out);
        return;
    case TTerm::Kind::Literal:
    case TTerm::Kind::Other:
        out.push_back(m_in[term.begin]);
        return;
    }
}

// Walks one level. Oracle's || needs its operands: Oracle skips NULL operands,
// PostgreSQL's || makes the whole NULL.
void TStatementRewriter::expression(TSqlRange range, TSqlTokens& out)
{
    if (concatenates(range)) {
        concatenations(range, out);
        return;
    }
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const TTerm t = scanTerm(i, range.end);
        term(t, out);
        i = objectNullTest(t, range.end, out);
    }
}

// IS [NOT] NULL after an object: PostgreSQL's test of a row looks at its attributes (an
// image whose attributes are all null would count as null, one with any null attribute as
// not non-null), where Oracle tests the object itself. Returns the term's last token, or
// the test's when it was written here.
std::size_t TStatementRewriter::objectNullTest(const TTerm& term, std::size_t end, TSqlTokens& out)
{
    if (term.kind != TTerm::Kind::Name || term.last + 2 >= end || !m_in[term.last + 1].isWord(QLatin1StringView("IS")))
        return term.last;
    const bool negated = m_in[term.last + 2].isWord(QLatin1StringView("NOT"));
    const std::size_t null = term.last + (negated ? 3 : 2);
    if (null >= end || !isNullWord(m_in[null]))
        return term.last;
    const TNameParts parts = nameParts(term.begin, term.last + 1);
    if (parts.back() != term.last || !objectTypeOf(parts))
        return term.last;
    append(out, negated ? words({u"IS", u"DISTINCT", u"FROM", u"NULL"}) : words({u"IS", u"NOT", u"DISTINCT", u"FROM", u"NULL"}));
    return null;
}

bool TStatementRewriter::concatenates(TSqlRange range) const
{
    return FindTopLevel(m_in, range, [](const TSqlToken& t, std::size_t) { return t.isSymbol(QLatin1StringView("||")); }) != range.end;
}

// Every primary is one term, so that || can be given its operands, which reach over the
// arithmetic operators next to them, as Oracle binds them. The operands are found first,
// from the Oracle tokens, so that each term is written once, in its place.
void TStatementRewriter::concatenations(TSqlRange range, TSqlTokens& out)
{
    std::vector<TTerm> terms;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        terms.push_back(scanTerm(i, range.end));
        i = terms.back().last;
    }
    for (const TTermGroup& group : termGroups(terms)) {
        if (group.operands.empty())
            term(terms[group.terms.begin], out);
        else
            concatenated(terms, group.operands, out);
    }
}

namespace {

bool isSymbolTerm(const TSqlTokenTree& tokens, std::size_t begin, std::initializer_list<const char*> symbols)
{
    return std::any_of(symbols.begin(), symbols.end(), [&](const char* symbol) { return tokens[begin].isSymbol(QLatin1StringView(symbol)); });
}

} // namespace

// What stands at one level: single terms, and the ranges of terms that a || chain joins,
// each with its operands. A left operand never reaches into an earlier chain.
std::vector<TStatementRewriter::TTermGroup> TStatementRewriter::termGroups(const std::vector<TTerm>& terms) const
{
    const auto isArithmetic = [&](std::size_t k) { return !terms[k].primary() && isSymbolTerm(m_in, terms[k].begin, {"+", "-", "*", "/"}); };
    const auto isSign = [&](std::size_t k) { return !terms[k].primary() && isSymbolTerm(m_in, terms[k].begin, {"+", "-"}); };
    const auto isConcatenation = [&](std::size_t k) { return !terms[k].primary() && isSymbolTerm(m_in, terms[k].begin, {"||"}); };
    const auto operandEnd = [&](std::size_t at) {
        std::size_t j = at;
        for (;;) {
            if (j < terms.size() && isSign(j))
                ++j;
            if (j >= terms.size() || !terms[j].primary())
                return j;
            ++j;
            if (j + 1 >= terms.size() || !isArithmetic(j))
                return j;
            ++j;
        }
    };
    std::vector<TTermGroup> grouped;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (!isConcatenation(k)) {
            grouped.push_back({{k, k + 1}, {}});
            continue;
        }
        const auto isSingle = [&grouped](std::size_t g, const auto& test) { return grouped[g].operands.empty() && test(grouped[g].terms.begin); };
        std::size_t leftStart = grouped.size();
        if (leftStart == 0 || !isSingle(leftStart - 1, [&](std::size_t t) { return terms[t].primary(); }))
            fail(QStringLiteral("|| without a left operand"), terms[k].begin);
        --leftStart;
        while (leftStart >= 1 && isSingle(leftStart - 1, isArithmetic)) {
            if (leftStart >= 2 && isSingle(leftStart - 2, [&](std::size_t t) { return terms[t].primary(); })) {
                leftStart -= 2;
            } else {
                --leftStart;
                break;
            }
        }
        std::vector<TSqlRange> operands{{grouped[leftStart].terms.begin, k}};
        grouped.resize(leftStart);
        while (k < terms.size() && isConcatenation(k)) {
            const std::size_t end = operandEnd(k + 1);
            if (end == k + 1)
                fail(QStringLiteral("|| without a right operand"), terms[k].begin);
            operands.push_back({k + 1, end});
            k = end;
        }
        --k;
        grouped.push_back({{operands.front().begin, operands.back().end}, std::move(operands)});
    }
    return grouped;
}

// a || b || c as PostgreSQL: NULL operands count as empty strings, and an empty result is
// NULL, which is what Oracle's empty string is.
void TStatementRewriter::concatenated(const std::vector<TTerm>& terms, const std::vector<TSqlRange>& operands, TSqlTokens& out)
{
    const TConcatenation concatenation = concatenationOf(terms, operands);
    const std::size_t start = out.size();
    if (concatenation.operands.empty()) {
        concatenationTokens(TConcatenationPart::Null, out);
    } else {
        if (concatenation.canBeEmpty)
            concatenationTokens(TConcatenationPart::EmptyAsNullOpen, out);
        for (std::size_t j = 0; j < concatenation.operands.size(); ++j) {
            const TSqlRange operand = concatenation.operands[j];
            if (j > 0)
                out.push_back(TSqlToken::symbol(u"||", true));
            if (concatenation.literals[j]) {
                term(terms[operand.begin], out);
                out.back().spaceBefore = true;
                continue;
            }
            const std::size_t open = out.size();
            concatenationTokens(TConcatenationPart::OperandOpen, out);
            out[open].spaceBefore = j > 0 || !concatenation.canBeEmpty;
            const std::size_t written = out.size();
            for (std::size_t t = operand.begin; t < operand.end; ++t)
                term(terms[t], out);
            out[written].spaceBefore = false;
            concatenationTokens(TConcatenationPart::OperandClose, out);
        }
        if (concatenation.canBeEmpty)
            concatenationTokens(TConcatenationPart::EmptyAsNullClose, out);
    }
    out[start].spaceBefore = concatenation.spaceBefore;
}

TStatementRewriter::TConcatenation TStatementRewriter::concatenationOf(const std::vector<TTerm>& terms,
                                                                       const std::vector<TSqlRange>& operands) const
{
    const auto isLiteral = [&](TSqlRange operand, bool null) {
        if (operand.size() != 1 || terms[operand.begin].kind != TTerm::Kind::Literal)
            return false;
        const TSqlToken& token = m_in[terms[operand.begin].begin];
        return null ? isNullWord(token) : token.kind == TSqlToken::Kind::String || token.kind == TSqlToken::Kind::Number;
    };
    TConcatenation concatenation;
    concatenation.spaceBefore = m_in[terms[operands.front().begin].begin].spaceBefore;
    for (const TSqlRange operand : operands) {
        if (isLiteral(operand, true))
            continue;
        concatenation.operands.push_back(operand);
        // A literal that is never NULL: Oracle's empty string was made NULL by the tokenizer.
        concatenation.literals.push_back(isLiteral(operand, false));
    }
    concatenation.canBeEmpty = std::none_of(concatenation.literals.begin(), concatenation.literals.end(), [](bool literal) { return literal; });
    return concatenation;
}

// The tokens a concatenation writes around its operands.
void TStatementRewriter::concatenationTokens(TConcatenationPart part, TSqlTokens& out)
{
    switch (part) {
    case TConcatenationPart::Null:
        append(out, words({u"NULL"}));
        return;
    case TConcatenationPart::EmptyAsNullOpen:
        append(out, words({u"nullif", u"("}));
        return;
    case TConcatenationPart::OperandOpen:
        append(out, words({u"coalesce", u"(", u"("}));
        return;
    case TConcatenationPart::OperandClose:
        append(out, words({u")", u"::", u"text", u","}));
        out.push_back(emptyString());
        out.push_back(TSqlToken::symbol(u")"));
        return;
    case TConcatenationPart::EmptyAsNullClose:
        out.push_back(TSqlToken::symbol(u","));
        out.push_back(emptyString());
        out.push_back(TSqlToken::symbol(u")"));
        return;
    }
}

// The parts of the name at i: a.b.c, or a.b.* .
TStatementRewriter::TNameParts TStatementRewriter::nameParts(std::size_t i, std::size_t end) const
{
    TNameParts parts{i};
    while (i + 2 < end && m_in[i + 1].isSymbol(kDot) && (m_in[i + 2].isName() || m_in[i + 2].isSymbol(QLatin1StringView("*")))) {
        i += 2;
        parts.push_back(i);
        if (m_in[i].isSymbol(QLatin1StringView("*")))
            break;
    }
    return parts;
}

// A name, possibly qualified, with its call brackets and its (+) mark.
void TStatementRewriter::nameChain(const TTerm& term, TSqlTokens& out)
{
    const std::size_t end = term.last + 1;
    const TNameParts parts = nameParts(term.begin, end);
    std::size_t i = parts.back();
    const std::size_t start = out.size();
    if (i + 1 < end && m_in[i + 1].isSymbol(kOpen)) {
        const std::size_t close = ClosingBracket(m_in, i + 1, end);
        functionCall(parts, i + 1, close, out);
        i = close;
    } else {
        name(parts, out);
    }
    out[start].spaceBefore = m_in[parts.front()].spaceBefore;
    if (i + 1 < end && m_in[i + 1].kind == TSqlToken::Kind::OuterJoin)
        out.push_back(m_in[i + 1]);
}

// A name without call brackets: sequences, attributes of object columns, packages and
// parameterless functions, and Oracle's own names.
void TStatementRewriter::name(const TNameParts& parts, TSqlTokens& out)
{
    const std::size_t start = out.size();
    const TSqlToken& first = m_in[parts.front()];
    const TSqlToken& last = m_in[parts.back()];
    const std::size_t n = parts.size();
    const auto chainOf = [this, &parts, &out](std::size_t from) { appendRange(out, m_in.tokens(), {parts[from], parts.back() + 1}); };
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
    } else if (objectOfMethod(parts)) {
        // alias.column.member of an object column, variable.member of an object variable
        memberWithoutBrackets(parts, out);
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

// An argument of a rewritten call, its first token spaced as given.
void TStatementRewriter::argument(TSqlRange range, bool spaceBefore, TSqlTokens& out)
{
    const std::size_t written = out.size();
    expression(range, out);
    if (out.size() > written)
        out[written].spaceBefore = spaceBefore;
}

// Writes again the tokens written from from to to, for the call at call.
void TStatementRewriter::repeatWritten(std::size_t from, std::size_t to, std::size_t call, TSqlTokens& out)
{
    m_repeatedTokens += to - from;
    if (m_repeatedTokens > kRepeatedTokensAllowed + kRepeatedTokensPerToken * m_in.size())
        fail(QStringLiteral("DECODE repeating its first argument beyond the size of the text"), call);
    out.reserve(out.size() + (to - from));
    for (std::size_t i = from; i < to; ++i)
        out.push_back(out[i]);
}

void TStatementRewriter::functionCall(const TNameParts& parts, std::size_t open, std::size_t close, TSqlTokens& out)
{
    const TSqlToken& first = m_in[parts.front()];
    const std::size_t n = parts.size();
    const std::size_t start = out.size();
    const bool rewritten = (n == 1 && (first.isWord(QLatin1StringView("NVL")) || first.isWord(QLatin1StringView("NVL2"))
                                       || first.isWord(QLatin1StringView("DECODE"))))
        || (n == 3 && relationOf(first)) || (n == 2 && isObjectLocal(first)) || constructedType(parts);
    if (!rewritten) {
        // owner.package.member(...): the owner goes, since packages are schemas of their own
        appendRange(out, m_in.tokens(), {parts[n == 3 ? 1 : 0], parts.back() + 1});
        bracketed(open, close, out);
    } else {
        const TSqlNestingLevel level(m_depth, QLatin1StringView("calls of %1"), PositionAt(m_in.tokens(), parts.front()),
                                     m_in[parts.back()].key);
        const std::vector<TSqlRange> arguments = open + 1 == close ? std::vector<TSqlRange>() : SplitAtCommas(m_in, {open + 1, close});
        if (const auto type = constructedType(parts))
            constructor(*type, arguments, out);
        else if (n > 1)
            methodCall(parts, arguments, out);
        else if (first.isWord(QLatin1StringView("NVL")))
            nvl(parts.front(), arguments, out);
        else if (first.isWord(QLatin1StringView("NVL2")))
            nvl2(parts.front(), arguments, out);
        else
            decode(parts.front(), arguments, out);
    }
    out[start].spaceBefore = first.spaceBefore;
}

// An argument in brackets of its own, which the rewrite adds.
void TStatementRewriter::bracketedArgument(TSqlRange range, TSqlTokens& out)
{
    out.push_back(TSqlToken::symbol(u"(", true));
    argument(range, false, out);
    out.push_back(TSqlToken::symbol(u")"));
}

void TStatementRewriter::nvl(std::size_t call, const std::vector<TSqlRange>& arguments, TSqlTokens& out)
{
    if (arguments.size() != 2)
        fail(QStringLiteral("NVL without two arguments"), call);
    append(out, words({u"coalesce", u"("}));
    argument(arguments[0], false, out);
    out.push_back(TSqlToken::symbol(u","));
    argument(arguments[1], true, out);
    out.push_back(TSqlToken::symbol(u")"));
}

void TStatementRewriter::nvl2(std::size_t call, const std::vector<TSqlRange>& arguments, TSqlTokens& out)
{
    if (arguments.size() != 3)
        fail(QStringLiteral("NVL2 without three arguments"), call);
    append(out, words({u"CASE", u"WHEN"}));
    bracketedArgument(arguments[0], out);
    append(out, words({u"IS", u"NOT", u"NULL", u"THEN"}));
    argument(arguments[1], true, out);
    out.push_back(TSqlToken::word(u"ELSE"));
    argument(arguments[2], true, out);
    out.push_back(TSqlToken::word(u"END"));
}

// Oracle's DECODE finds NULL as it finds any other value.
void TStatementRewriter::decode(std::size_t call, const std::vector<TSqlRange>& arguments, TSqlTokens& out)
{
    if (arguments.size() < 3)
        fail(QStringLiteral("DECODE with fewer than three arguments"), call);
    out.push_back(TSqlToken::word(u"CASE"));
    std::size_t k = 1;
    std::size_t value = 0; // where the first argument was written
    std::size_t valueEnd = 0;
    for (; k + 1 < arguments.size(); k += 2) {
        out.push_back(TSqlToken::word(u"WHEN"));
        if (k == 1) {
            value = out.size();
            bracketedArgument(arguments[0], out);
            valueEnd = out.size();
        } else {
            repeatWritten(value, valueEnd, call, out);
        }
        append(out, words({u"IS", u"NOT", u"DISTINCT", u"FROM"}));
        bracketedArgument(arguments[k], out);
        out.push_back(TSqlToken::word(u"THEN"));
        argument(arguments[k + 1], true, out);
    }
    if (k < arguments.size()) {
        out.push_back(TSqlToken::word(u"ELSE"));
        argument(arguments[k], true, out);
    }
    out.push_back(TSqlToken::word(u"END"));
}

// alias.column.method(...) or variable.method(...): a method of an object, a function of
// its type's schema that takes the object first.
void TStatementRewriter::methodCall(const TNameParts& parts, const std::vector<TSqlRange>& arguments, TSqlTokens& out)
{
    methodName(parts, out);
    for (const TSqlRange argument : arguments) {
        out.push_back(TSqlToken::symbol(u","));
        this->argument(argument, true, out);
    }
    out.push_back(TSqlToken::symbol(u")"));
}

// type_schema.method(object: the call of a method up to its first argument.
void TStatementRewriter::methodName(const TNameParts& parts, TSqlTokens& out)
{
    const auto type = objectOfMethod(parts);
    if (!type)
        fail(QStringLiteral("method call on a column that is no object column"), parts[1]);
    const QString member = m_in[parts.back()].oracleName();
    if (!m_catalog->IsRoutine(type->schema.toUpper(), member))
        fail(QStringLiteral("unknown member %1 of %2.%3").arg(member, type->schema.toUpper(), type->name.toUpper()), parts.back());
    const std::size_t start = out.size();
    out.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(type->schema))));
    out.push_back(TSqlToken::symbol(u"."));
    out.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(member)), false));
    out.push_back(TSqlToken::symbol(u"("));
    appendRange(out, m_in.tokens(), {parts[0], parts[parts.size() - 2] + 1});
    out[start + 4].spaceBefore = false;
}

// An attribute is read in brackets (PostgreSQL reads a.b.c as schema.table.column); any
// other member is a method called without brackets, as PL/SQL calls them.
void TStatementRewriter::memberWithoutBrackets(const TNameParts& parts, TSqlTokens& out)
{
    const auto type = objectOfMethod(parts);
    const QString member = m_in[parts.back()].oracleName();
    // A column of a table's row type has no attributes in the catalogue: its members are read
    // as attributes, unless they are methods.
    const bool objectType = m_catalog->ObjectType(type->schema.toUpper(), type->name.toUpper()).has_value();
    if (m_catalog->IsObjectTypeAttribute(*type, member)
        || (!objectType && !m_catalog->IsRoutine(type->schema.toUpper(), member))) {
        const std::size_t start = out.size();
        out.push_back(TSqlToken::symbol(u"("));
        appendRange(out, m_in.tokens(), {parts[0], parts[parts.size() - 2] + 1});
        out[start + 1].spaceBefore = false;
        out.push_back(TSqlToken::symbol(u")"));
        appendRange(out, m_in.tokens(), {parts[parts.size() - 2] + 1, parts.back() + 1});
        return;
    }
    methodName(parts, out);
    out.push_back(TSqlToken::symbol(u")"));
}

// schema.type(...) of an object type that has no function of its name: Oracle's
// constructor, which takes every attribute in order.
std::optional<TOracleCatalogSnapshot::TObjectType> TStatementRewriter::constructedType(const TNameParts& parts) const
{
    if (!m_catalog || parts.size() != 2 || relationOf(m_in[parts[0]]))
        return std::nullopt;
    const QString schema = m_in[parts[0]].oracleName();
    const QString name = m_in[parts[1]].oracleName();
    if (m_catalog->IsRoutine(schema, name))
        return std::nullopt;
    return m_catalog->ObjectType(schema, name);
}

// CAST(ROW(attributes) AS schema.type): the server converts each attribute to its type.
void TStatementRewriter::constructor(const TOracleCatalogSnapshot::TObjectType& type, const std::vector<TSqlRange>& arguments,
                                     TSqlTokens& out)
{
    append(out, words({u"CAST", u"(", u"ROW", u"("}));
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        if (k > 0)
            out.push_back(TSqlToken::symbol(u","));
        argument(arguments[k], k > 0, out);
    }
    append(out, words({u")", u"AS"}));
    out.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(type.schema) + QLatin1Char('.') + PostgresIdentifier(type.name))));
    out.push_back(TSqlToken::symbol(u")"));
}

bool TStatementRewriter::isObjectLocal(const TSqlToken& name) const
{
    return m_objectLocals && name.isName() && m_objectLocals->contains(name.oracleName()) && !relationOf(name);
}

std::optional<TOracleCatalogSnapshot::TObjectType> TStatementRewriter::objectOfMethod(const TNameParts& parts) const
{
    if (!m_catalog)
        return std::nullopt;
    if (parts.size() == 3 && relationOf(m_in[parts[0]]))
        return m_catalog->ObjectColumnType(*relationOf(m_in[parts[0]]), m_in[parts[1]].oracleName());
    if (parts.size() == 2 && isObjectLocal(m_in[parts[0]]))
        return m_objectLocals->value(m_in[parts[0]].oracleName());
    return std::nullopt;
}

std::optional<TOracleCatalogSnapshot::TObjectType> TStatementRewriter::objectTypeOf(const TNameParts& parts) const
{
    if (!m_catalog)
        return std::nullopt;
    const TSqlToken& first = m_in[parts.front()];
    if (parts.size() == 2 && relationOf(first))
        return m_catalog->ObjectColumnType(*relationOf(first), m_in[parts[1]].oracleName());
    if (parts.size() != 1)
        return std::nullopt;
    if (isObjectLocal(first))
        return m_objectLocals->value(first.oracleName());
    for (auto scope = m_scopes.rbegin(); scope != m_scopes.rend(); ++scope) {
        for (const auto& item : *scope) {
            if (const auto type = m_catalog->ObjectColumnType(item.second, first.oracleName()))
                return type;
        }
    }
    return std::nullopt;
}
