#pragma once

#include "OracleSqlTokenizer.h"

#include <cstddef>
#include <vector>

// A half-open range of tokens [begin, end).
struct TSqlRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin >= end; }
    std::size_t size() const { return end - begin; }
};

// The light grammar the rewrites need: brackets, top-level lists and key words. Every
// function looks at one bracket level and steps over nested brackets whole.
namespace OracleSyntax {

// Index of the ")" that closes the "(" at open; raises ESqlTranslationError when missing.
std::size_t ClosingBracket(const TSqlTokens& tokens, std::size_t open, std::size_t end);

// Index of the END that closes the CASE at caseIndex.
std::size_t CaseEnd(const TSqlTokens& tokens, std::size_t caseIndex, std::size_t end);

// The parts of the range between top-level commas.
std::vector<TSqlRange> SplitAtCommas(const TSqlTokens& tokens, TSqlRange range);

// The conditions of a range joined by top-level AND (the AND of BETWEEN ... AND excluded).
std::vector<TSqlRange> SplitConjunction(const TSqlTokens& tokens, TSqlRange range);

// First top-level token in the range for which the test holds, or range.end.
template <typename Test>
std::size_t FindTopLevel(const TSqlTokens& tokens, TSqlRange range, Test test)
{
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (tokens[i].isSymbol(QLatin1StringView("(")))
            i = ClosingBracket(tokens, i, range.end);
        else if (test(tokens[i], i))
            return i;
    }
    return range.end;
}

// First top-level occurrence of one of the upper-case key words, or range.end.
std::size_t FindKeyword(const TSqlTokens& tokens, TSqlRange range, std::initializer_list<QLatin1StringView> words);

// A word that Oracle reserves for its grammar: never a column, alias or function name.
bool IsKeyword(const TSqlToken& token);

// Whether the range, without its outer brackets, is a query (SELECT or WITH first).
bool IsQuery(const TSqlTokens& tokens, TSqlRange range);

// The position to report for an error at the given token (the nearest token of the
// Oracle text when rewrites made it).
int PositionAt(const TSqlTokens& tokens, std::size_t index);

} // namespace OracleSyntax
