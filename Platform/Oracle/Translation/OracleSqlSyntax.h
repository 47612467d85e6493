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

// The tokens of one text with the partner of every bracket and of every CASE, found in one
// pass: a walk over one level of the text steps over what is nested in it in one step, so
// that it costs the tokens of that level only, however deep the text nests.
class TSqlTokenTree {
public:
    static constexpr std::size_t kNoPartner = std::size_t(-1);

    // The tokens must outlive the tree.
    explicit TSqlTokenTree(const TSqlTokens& tokens);

    const TSqlTokens& tokens() const { return m_tokens; }
    const TSqlToken& operator[](std::size_t i) const { return m_tokens[i]; }
    std::size_t size() const { return m_tokens.size(); }

    // The ")" of the "(" at i, the END of the CASE at i; kNoPartner for other tokens and
    // for those that are never closed.
    std::size_t partner(std::size_t i) const { return m_partner[i]; }
    // The first token from i on that is no "(" (size() when there is none).
    std::size_t afterOpeningBrackets(std::size_t i) const { return m_afterOpenings[i]; }

private:
    const TSqlTokens& m_tokens;
    std::vector<std::size_t> m_partner;
    std::vector<std::size_t> m_afterOpenings; // one more than the tokens: size() at the end
};

// How deep the translation has descended into nested constructs. Each rewrite that
// descends holds a level while it works inside, so a text nested deeper than any real
// statement is refused before the descent could exhaust the stack of a worker thread.
class TSqlNestingLevel {
public:
    // The client's deepest statements nest a few dozen levels; the server refuses texts
    // nested some thousands deep. The deepest text allowed (subqueries in select lists,
    // the kind that takes most stack for each level) translates within 200 KB of stack
    // in an optimised build, 350 KB unoptimised and 750 KB with AddressSanitizer, where a
    // worker thread gets the system's 8 MB.
    static constexpr int kMaximumDepth = 200;

    // construct names what nests, in the plural ("brackets", "calls of %1" with the
    // function's name for %1).
    TSqlNestingLevel(int& depth, QLatin1StringView construct, int position, QStringView name = {});
    ~TSqlNestingLevel() { --m_depth; }
    TSqlNestingLevel(const TSqlNestingLevel&) = delete;
    TSqlNestingLevel& operator=(const TSqlNestingLevel&) = delete;

private:
    int& m_depth;
};

// The light grammar the rewrites need: brackets, top-level lists and key words. Every
// function looks at one level and steps over nested brackets and CASE ... END whole.
namespace OracleSyntax {

// Index of the ")" that closes the "(" at open; raises ESqlTranslationError when missing.
std::size_t ClosingBracket(const TSqlTokenTree& tokens, std::size_t open, std::size_t end);

// Index of the END that closes the CASE at caseIndex.
std::size_t CaseEnd(const TSqlTokenTree& tokens, std::size_t caseIndex, std::size_t end);

// Index of the last token of the nested construct (bracket or CASE ... END) that starts at
// i and closes before end; i itself when none does.
std::size_t NestedEnd(const TSqlTokenTree& tokens, std::size_t i, std::size_t end);

// The parts of the range between top-level commas.
std::vector<TSqlRange> SplitAtCommas(const TSqlTokenTree& tokens, TSqlRange range);

// The conditions of a range joined by top-level AND (the AND of BETWEEN ... AND excluded).
std::vector<TSqlRange> SplitConjunction(const TSqlTokenTree& tokens, TSqlRange range);

// First top-level token in the range for which the test holds, or range.end.
template <typename Test>
std::size_t FindTopLevel(const TSqlTokenTree& tokens, TSqlRange range, Test test)
{
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (tokens[i].isSymbol(QLatin1StringView("(")))
            i = ClosingBracket(tokens, i, range.end);
        else if (const std::size_t nestedEnd = NestedEnd(tokens, i, range.end); nestedEnd != i)
            i = nestedEnd;
        else if (test(tokens[i], i))
            return i;
    }
    return range.end;
}

// First top-level occurrence of one of the upper-case key words, or range.end.
std::size_t FindKeyword(const TSqlTokenTree& tokens, TSqlRange range, std::initializer_list<QLatin1StringView> words);

// A word that Oracle reserves for its grammar: never a column, alias or function name.
bool IsKeyword(const TSqlToken& token);

// Whether the range, without its outer brackets, is a query (SELECT or WITH first).
bool IsQuery(const TSqlTokenTree& tokens, TSqlRange range);

// The position to report for an error at the given token (the nearest token of the
// Oracle text when rewrites made it).
int PositionAt(const TSqlTokens& tokens, std::size_t index);

} // namespace OracleSyntax
