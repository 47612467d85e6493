#pragma once

#include "OracleSqlSyntax.h"

#include <initializer_list>

// Small helpers of the rewrites for building token lists.
namespace OracleRewrite {

inline constexpr QLatin1StringView kOpen("(");
inline constexpr QLatin1StringView kClose(")");
inline constexpr QLatin1StringView kDot(".");

inline void append(TSqlTokens& out, const TSqlTokens& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

inline void append(TSqlTokens& out, TSqlTokens&& more)
{
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

inline void appendRange(TSqlTokens& out, const TSqlTokens& tokens, TSqlRange range)
{
    out.insert(out.end(), tokens.begin() + range.begin, tokens.begin() + range.end);
}

// Tokens that a rewrite adds, spaced as a person would write them: a blank before a word or
// a number, except after an opening bracket, a dot or a cast.
inline TSqlTokens words(std::initializer_list<QStringView> texts)
{
    TSqlTokens out;
    for (const QStringView t : texts) {
        const bool number = t.at(0).isDigit();
        if (!number && !t.at(0).isLetter()) {
            out.push_back(TSqlToken::symbol(t));
            continue;
        }
        const bool glued = !out.empty()
            && (out.back().isSymbol(kOpen) || out.back().isSymbol(kDot) || out.back().isSymbol(QLatin1StringView("::")));
        TSqlToken token = TSqlToken::word(t, !glued);
        if (number)
            token.kind = TSqlToken::Kind::Number;
        out.push_back(token);
    }
    return out;
}

// The first token of a rewritten construct keeps the spacing of the one it replaces.
inline TSqlTokens spacedLike(TSqlTokens tokens, const TSqlToken& original)
{
    if (!tokens.empty())
        tokens.front().spaceBefore = original.spaceBefore;
    return tokens;
}

} // namespace OracleRewrite
