/*
 * Implements the light grammar over a token list. TSqlTokenTree pairs each ( with its ) and each
 * CASE with its END in one stack pass. The OracleSyntax helpers then walk one level of a range,
 * jumping over nested constructs through those partners. Bracket and CASE lookups throw
 * ESqlTranslationError when the partner is missing or lies beyond the range. TSqlNestingLevel
 * counts descent depth in an int owned by the caller, while IsKeyword and PositionAt serve the
 * rewrites' name tests and error reports.
 */
#include "OracleSqlSyntax.h"

#include "OracleSqlTranslator.h"

#include <algorithm>
#include <array>

namespace {

bool isOpeningBracket(const TSqlToken& token)
{
    return token.isSymbol(QLatin1StringView("("));
}

} // namespace

TSqlTokenTree::TSqlTokenTree(const TSqlTokens& tokens)
    : m_tokens(tokens)
    , m_partner(tokens.size(), kNoPartner)
    , m_afterOpenings(tokens.size() + 1, tokens.size())
{
    // The openers not yet closed. A ")" closes its "(" and, with it, a CASE inside that
    // never found its END; an END closes a CASE only when nothing opened since.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const TSqlToken& token = tokens[i];
        if (isOpeningBracket(token)) {
            open.push_back(i);
        } else if (token.isSymbol(QLatin1StringView(")"))) {
            // In ( CASE WHEN a THEN b ), the ) first pops the unclosed CASE, which keeps
            // kNoPartner, and then pairs with the (. A ) with no ( open is left without a partner.
            while (!open.empty() && !isOpeningBracket(tokens[open.back()]))
                open.pop_back();
            if (!open.empty()) {
                m_partner[open.back()] = i;
                open.pop_back();
            }
        } else if (token.isWord(QLatin1StringView("CASE"))) {
            // PL/SQL's END CASE closes a CASE statement and opens nothing.
            if (i == 0 || !tokens[i - 1].isWord(QLatin1StringView("END")))
                open.push_back(i);
        } else if (token.isWord(QLatin1StringView("END")) && !open.empty() && !isOpeningBracket(tokens[open.back()])) {
            // An END closes something only when a CASE is innermost; with a ( innermost it closes
            // nothing, so it never takes a bracket's place.
            m_partner[open.back()] = i;
            open.pop_back();
        }
    }
    // Filled backwards so that each ( takes the answer of the token after it: for ( ( SELECT,
    // entries 0 and 1 both hold 2. The extra last entry stays size().
    for (std::size_t i = tokens.size(); i-- > 0;)
        m_afterOpenings[i] = isOpeningBracket(tokens[i]) ? m_afterOpenings[i + 1] : i;
}

TSqlNestingLevel::TSqlNestingLevel(int& depth, QLatin1StringView construct, int position, QStringView name)
    : m_depth(depth)
{
    // The check comes before the count, so the depth never passes kMaximumDepth. When it throws,
    // the constructor does not finish, so the destructor never undoes an increment that did not
    // happen.
    if (m_depth >= kMaximumDepth) {
        // The name fills %1 in upper case: calls of %1 with nvl reads calls of NVL nested deeper
        // than 200 levels.
        const QString named = name.isEmpty() ? QString(construct) : QString(construct).arg(name.toString().toUpper());
        throw ESqlTranslationError(QStringLiteral("%1 nested deeper than %2 levels").arg(named).arg(kMaximumDepth), position, QString());
    }
    ++m_depth;
}

namespace OracleSyntax {

std::size_t ClosingBracket(const TSqlTokenTree& tokens, std::size_t open, std::size_t end)
{
    const std::size_t close = tokens.partner(open);
    // A partner at or beyond end counts as missing, so the whole bracket must lie inside the
    // range.
    if (close == TSqlTokenTree::kNoPartner || close >= end)
        throw ESqlTranslationError(QStringLiteral("unbalanced brackets"), PositionAt(tokens.tokens(), open), QString());
    return close;
}

std::size_t CaseEnd(const TSqlTokenTree& tokens, std::size_t caseIndex, std::size_t end)
{
    const std::size_t caseEnd = tokens.partner(caseIndex);
    if (caseEnd == TSqlTokenTree::kNoPartner || caseEnd >= end)
        throw ESqlTranslationError(QStringLiteral("CASE without END"), PositionAt(tokens.tokens(), caseIndex), QString());
    return caseEnd;
}

std::size_t NestedEnd(const TSqlTokenTree& tokens, std::size_t i, std::size_t end)
{
    const std::size_t partner = tokens.partner(i);
    // Unlike ClosingBracket, a missing or out-of-range partner is no error here: the walk then
    // just moves on from i.
    return partner == TSqlTokenTree::kNoPartner || partner >= end ? i : partner;
}

std::vector<TSqlRange> SplitAtCommas(const TSqlTokenTree& tokens, TSqlRange range)
{
    std::vector<TSqlRange> parts;
    std::size_t start = range.begin;
    for (;;) {
        // An empty range still yields one empty part, and a trailing comma gives an empty last
        // part. Over a , b (tokens 0 to 3), the parts are {0,1} and {2,3}.
        const std::size_t comma = FindTopLevel(tokens, {start, range.end},
                                               [](const TSqlToken& t, std::size_t) { return t.isSymbol(QLatin1StringView(",")); });
        parts.push_back({start, comma});
        if (comma == range.end)
            return parts;
        start = comma + 1;
    }
}

std::vector<TSqlRange> SplitConjunction(const TSqlTokenTree& tokens, TSqlRange range)
{
    std::vector<TSqlRange> parts;
    std::size_t start = range.begin;
    // Each BETWEEN claims the next top-level AND as its own, so x BETWEEN 1 AND 2 AND y splits
    // into x BETWEEN 1 AND 2 and y.
    int pendingBetween = 0;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const TSqlToken& token = tokens[i];
        if (token.isSymbol(QLatin1StringView("("))) {
            i = ClosingBracket(tokens, i, range.end);
        } else if (token.isWord(QLatin1StringView("CASE"))) {
            i = CaseEnd(tokens, i, range.end);
        } else if (token.isWord(QLatin1StringView("BETWEEN"))) {
            ++pendingBetween;
        } else if (token.isWord(QLatin1StringView("AND"))) {
            if (pendingBetween > 0) {
                --pendingBetween;
            } else {
                parts.push_back({start, i});
                start = i + 1;
            }
        }
    }
    parts.push_back({start, range.end});
    return parts;
}

std::size_t FindKeyword(const TSqlTokenTree& tokens, TSqlRange range, std::initializer_list<QLatin1StringView> words)
{
    return FindTopLevel(tokens, range, [&words](const TSqlToken& token, std::size_t) {
        // Only Word tokens are compared against the list.
        if (token.kind != TSqlToken::Kind::Word)
            return false;
        for (const auto& word : words) {
            if (token.isWord(word))
                return true;
        }
        return false;
    });
}

bool IsKeyword(const TSqlToken& token)
{
    static const char* const keywordTexts[] = {
        "ALL", "AND", "ANY", "AS", "ASC", "BETWEEN", "BY", "CASE", "CONNECT", "CROSS", "DELETE", "DESC",
        "DISTINCT", "ELSE", "END", "ESCAPE", "EXCEPT", "EXISTS", "FOR", "FROM", "FULL", "GROUP", "HAVING",
        "IN", "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "LEFT", "LIKE", "MINUS", "NOT", "NOWAIT",
        "OF", "ON", "OR", "ORDER", "OUTER", "PRIOR", "RETURNING", "RIGHT", "SELECT", "SET", "SOME", "START",
        "THEN", "UNION", "UNIQUE", "UPDATE", "USING", "VALUES", "WHEN", "WHERE", "WITH"};
    // By first letter: nearly every name is tested, and few key words share a letter.
    static const auto keywords = [] {
        std::array<std::vector<QLatin1StringView>, 26> byLetter;
        for (const char* text : keywordTexts)
            byLetter[text[0] - 'A'].emplace_back(text);
        return byLetter;
    }();
    // No key word is longer than nine letters (INTERSECT, RETURNING), so longer words are rejected
    // without a lookup.
    if (token.kind != TSqlToken::Kind::Word || token.key.size() > 9)
        return false;
    // Clearing bit 0x20 folds a to A. Only ASCII letters land in A to Z, and isWord still makes
    // the exact comparison.
    const char16_t first = token.key.front().unicode() & ~char16_t(0x20);
    if (first < u'A' || first > u'Z')
        return false;
    const auto& candidates = keywords[first - u'A'];
    return std::any_of(candidates.begin(), candidates.end(), [&token](QLatin1StringView keyword) { return token.isWord(keyword); });
}

bool IsQuery(const TSqlTokenTree& tokens, TSqlRange range)
{
    // Leading brackets are skipped, so (( SELECT counts as a query. An empty range, or one holding
    // only brackets, does not.
    const std::size_t i = tokens.afterOpeningBrackets(range.begin);
    return i < range.end && (tokens[i].isWord(QLatin1StringView("SELECT")) || tokens[i].isWord(QLatin1StringView("WITH")));
}

int PositionAt(const TSqlTokens& tokens, std::size_t index)
{
    // Searches back from index, clamped to the last token, for the nearest token with a
    // non-negative position; returns 0 when none has one.
    for (std::size_t i = std::min(index + 1, tokens.size()); i-- > 0;) {
        if (tokens[i].position >= 0)
            return tokens[i].position;
    }
    return 0;
}

} // namespace OracleSyntax
