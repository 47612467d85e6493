#include "OracleSqlSyntax.h"

#include "OracleSqlTranslator.h"

#include <algorithm>
#include <array>

namespace OracleSyntax {

std::size_t ClosingBracket(const TSqlTokens& tokens, std::size_t open, std::size_t end)
{
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        if (tokens[i].isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (tokens[i].isSymbol(QLatin1StringView(")")) && --depth == 0)
            return i;
    }
    throw ESqlTranslationError(QStringLiteral("unbalanced brackets"), PositionAt(tokens, open), QString());
}

std::size_t CaseEnd(const TSqlTokens& tokens, std::size_t caseIndex, std::size_t end)
{
    int depth = 0;
    for (std::size_t i = caseIndex; i < end; ++i) {
        if (tokens[i].isSymbol(QLatin1StringView("(")))
            i = ClosingBracket(tokens, i, end);
        else if (tokens[i].isWord(QLatin1StringView("CASE")))
            ++depth;
        else if (tokens[i].isWord(QLatin1StringView("END")) && --depth == 0)
            return i;
    }
    throw ESqlTranslationError(QStringLiteral("CASE without END"), PositionAt(tokens, caseIndex), QString());
}

std::vector<TSqlRange> SplitAtCommas(const TSqlTokens& tokens, TSqlRange range)
{
    std::vector<TSqlRange> parts;
    std::size_t start = range.begin;
    for (;;) {
        const std::size_t comma = FindTopLevel(tokens, {start, range.end},
                                               [](const TSqlToken& t, std::size_t) { return t.isSymbol(QLatin1StringView(",")); });
        parts.push_back({start, comma});
        if (comma == range.end)
            return parts;
        start = comma + 1;
    }
}

std::vector<TSqlRange> SplitConjunction(const TSqlTokens& tokens, TSqlRange range)
{
    std::vector<TSqlRange> parts;
    std::size_t start = range.begin;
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

std::size_t FindKeyword(const TSqlTokens& tokens, TSqlRange range, std::initializer_list<QLatin1StringView> words)
{
    return FindTopLevel(tokens, range, [&words](const TSqlToken& token, std::size_t) {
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
    if (token.kind != TSqlToken::Kind::Word || token.key.size() > 9)
        return false;
    const char16_t first = token.key.front().unicode() & ~char16_t(0x20);
    if (first < u'A' || first > u'Z')
        return false;
    const auto& candidates = keywords[first - u'A'];
    return std::any_of(candidates.begin(), candidates.end(), [&token](QLatin1StringView keyword) { return token.isWord(keyword); });
}

bool IsQuery(const TSqlTokens& tokens, TSqlRange range)
{
    std::size_t i = range.begin;
    while (i < range.end && tokens[i].isSymbol(QLatin1StringView("(")))
        ++i;
    return i < range.end && (tokens[i].isWord(QLatin1StringView("SELECT")) || tokens[i].isWord(QLatin1StringView("WITH")));
}

int PositionAt(const TSqlTokens& tokens, std::size_t index)
{
    for (std::size_t i = std::min(index + 1, tokens.size()); i-- > 0;) {
        if (tokens[i].position >= 0)
            return tokens[i].position;
    }
    return 0;
}

} // namespace OracleSyntax
