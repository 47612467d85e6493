/*
 * Turns one Oracle statement into PostgreSQL text and its bind list. TranslateOracleStatement
 * tokenizes the text into an arena that holds the tokens' storage. It lets ClassifyOracleStatement
 * pick the kind from the leading words, then hands the tokens by kind to the rewriter, the session
 * translation or the block translation. The LIKE and CONTAINS rewrites then run on the result, and
 * RenderPostgresSql writes the text and numbers the binds into the TTranslatedStatement.
 * Classification must come first, since it decides whether a trailing semicolon is dropped and
 * which path runs; an error leaving without the statement's text is thrown again with it.
 */
#include "OracleStatementTranslation.h"

#include "OracleBlockTranslation.h"
#include "OracleSessionStatements.h"
#include "OracleRewriteTokens.h"
#include "OracleStatementRewriter.h"

#include <QHash>
#include <algorithm>

namespace {

// Any token that is neither a symbol nor an (+) marker, so numbers, strings and binds count as
// well as words; RenderPostgresSql puts a space between two such neighbours.
bool isWordLike(const TSqlToken& token)
{
    return token.kind != TSqlToken::Kind::Symbol && token.kind != TSqlToken::Kind::OuterJoin;
}

// A top-level FOR UPDATE: one inside brackets belongs to nothing the session must know.
bool hasForUpdate(const TSqlTokens& tokens)
{
    // Brackets are counted so that the FOR UPDATE of a subquery, as in "where id in (select id
    // from u for update)", is not seen; i + 1 < size keeps tokens[i + 1] in range.
    int depth = 0;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (tokens[i].isSymbol(QLatin1StringView(")")))
            --depth;
        else if (depth == 0 && tokens[i].isWord(QLatin1StringView("FOR")) && tokens[i + 1].isWord(QLatin1StringView("UPDATE")))
            return true;
    }
    return false;
}

// Oracle's LIKE knows no escape character unless the statement names one; PostgreSQL's
// takes the backslash. A LIKE without ESCAPE whose pattern holds a backslash in a literal,
// or a bind whose value may hold one, gets ESCAPE '', so that the backslash is a character
// of the text, as in Oracle; other patterns mean the same either way and are left as they
// are. The pattern ends where the condition does: at a closing bracket, a comma or a word
// that begins the next part.
void withoutLikeEscape(TSqlTokens& tokens, TSqlArena& arena)
{
    // ESCAPE is among the ends so that the scan stops on an ESCAPE already written and the check
    // after the loop can see it.
    static const char* const conditionEnds[] = {"AND", "OR", "THEN", "ELSE", "WHEN", "END", "ORDER", "GROUP",
                                                "HAVING", "UNION", "INTERSECT", "EXCEPT", "MINUS", "FROM", "WHERE",
                                                "INTO", "FOR", "RETURNING", "ESCAPE", "LIMIT", "OFFSET", "FETCH",
                                                "CONNECT", "START"};
    const auto endsCondition = [](const TSqlToken& token) {
        return std::any_of(std::begin(conditionEnds), std::end(conditionEnds),
                           [&token](const char* word) { return token.isWord(QLatin1StringView(word)); });
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].isWord(QLatin1StringView("LIKE")))
            continue;
        // depth counts the pattern's own open brackets; caseDepth counts CASE expressions at that
        // level whose END is not yet seen, because their WHEN, THEN, ELSE and END belong to the
        // CASE, not to the condition.
        int depth = 0;
        int caseDepth = 0;
        bool backslashPossible = false;
        std::size_t end = i + 1;
        for (; end < tokens.size(); ++end) {
            const TSqlToken& token = tokens[end];
            // Checked before the bracket cases, so a bind or a backslash string anywhere in the
            // pattern, inside brackets too, counts.
            if (token.kind == TSqlToken::Kind::Bind || (token.kind == TSqlToken::Kind::String && token.key.contains(u'\\')))
                backslashPossible = true;
            if (token.isSymbol(QLatin1StringView("("))) {
                ++depth;
            } else if (token.isSymbol(QLatin1StringView(")"))) {
                // A closing bracket with none of the pattern's own open is the bracket around the
                // LIKE, and ends the pattern.
                if (depth-- == 0)
                    break;
            } else if (depth == 0 && token.isWord(QLatin1StringView("CASE"))) {
                ++caseDepth;
            } else if (depth == 0 && caseDepth > 0) {
                if (token.isWord(QLatin1StringView("END")))
                    --caseDepth;
            } else if (depth == 0 && (token.isSymbol(QLatin1StringView(",")) || token.isSymbol(QLatin1StringView(";")) || endsCondition(token))) {
                break;
            }
        }
        // Example: in "navn like 'Trom\s%' order by 1" the string sets backslashPossible and ORDER
        // stops the scan, so end is ORDER's index and ESCAPE '' goes in before it; a pattern
        // already followed by ESCAPE is left alone.
        if (!backslashPossible || (end < tokens.size() && tokens[end].isWord(QLatin1StringView("ESCAPE"))))
            continue;
        const TSqlToken escape[] = {TSqlToken::word(u"ESCAPE"), TSqlToken::string(arena, QString(), true)};
        // end is the token that stopped the scan, or the statement's end when nothing did.
        tokens.insert(tokens.begin() + std::ptrdiff_t(end), std::begin(escape), std::end(escape));
    }
}

// Oracle Text's Contains(column, query) > 0, the free-text search of context fields, as the
// match it stands for: written so, the server puts the match in place and can use the text
// index of the column, which it cannot through the comparison of a function's result.
void containsAsTextMatch(TSqlTokens& tokens)
{
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (!tokens[i].isWord(QLatin1StringView("CONTAINS")) || !tokens[i + 1].isSymbol(QLatin1StringView("(")))
            continue;
        // 0 means no comma yet, as no comma of the call can stand at index 0; a second comma at
        // the call's own level sets comma to tokens.size(), marking more than two arguments.
        std::size_t comma = 0;
        std::size_t close = i + 2;
        // close stops at the call's closing bracket, or at tokens.size() when the brackets never
        // close.
        for (int depth = 0; close < tokens.size(); ++close) {
            if (tokens[close].isSymbol(QLatin1StringView("(")))
                ++depth;
            else if (tokens[close].isSymbol(QLatin1StringView(")")) && depth-- == 0)
                break;
            else if (depth == 0 && tokens[close].isSymbol(QLatin1StringView(",")))
                comma = comma == 0 ? close : tokens.size();
        }
        // Only the exact form > 0 with the number 0 is taken; any other comparison, or a call at
        // the text's end, leaves the call as it is.
        const bool greaterThanZero = close + 2 < tokens.size() && tokens[close + 1].isSymbol(QLatin1StringView(">")) && tokens[close + 2].kind == TSqlToken::Kind::Number
            && tokens[close + 2].key == u"0";
        if (comma == 0 || comma == tokens.size() || !greaterThanZero)
            continue;
        // Example: "Contains(f.navn, 'troms') > 0" becomes "nax_charutil.text_matches(f.navn,
        // 'troms')", keeping the spacing before CONTAINS.
        TSqlTokens match = OracleRewrite::words({u"nax_charutil", u".", u"text_matches", u"("});
        match.front().spaceBefore = tokens[i].spaceBefore;
        match.insert(match.end(), tokens.begin() + std::ptrdiff_t(i + 2), tokens.begin() + std::ptrdiff_t(close));
        // Index 4 is the first argument token, after the four words; it follows the bracket
        // without a space.
        match[4].spaceBefore = false;
        match.push_back(TSqlToken::symbol(u")"));
        // Past the closing bracket, the > and the 0.
        const std::size_t replacedEnd = close + 3;
        tokens.erase(tokens.begin() + std::ptrdiff_t(i), tokens.begin() + std::ptrdiff_t(replacedEnd));
        tokens.insert(tokens.begin() + std::ptrdiff_t(i), match.begin(), match.end());
        // With the loop's ++i, scanning resumes after the new call; the copied arguments are not
        // scanned again.
        i += match.size() - 1;
    }
}

} // namespace

// Leading brackets are skipped, so "(select 1 from dual) union (select 2 from dual)" is a Query.
// An empty text, or one whose first token after them is no word, is refused as "statement" at that
// token, or at 0 when there is none.
TOracleStatementKind ClassifyOracleStatement(const TSqlTokens& tokens)
{
    std::size_t first = 0;
    while (first < tokens.size() && tokens[first].isSymbol(QLatin1StringView("(")))
        ++first;
    if (first == tokens.size() || tokens[first].kind != TSqlToken::Kind::Word)
        throw ESqlTranslationError(QStringLiteral("statement"), first < tokens.size() ? tokens[first].position : 0, QString());
    const TSqlToken& word = tokens[first];
    const auto second = [&tokens, first](const char* expected) {
        return first + 1 < tokens.size() && tokens[first + 1].isWord(QLatin1StringView(expected));
    };
    const auto isOneOf = [&word](std::initializer_list<const char*> words) {
        return std::any_of(words.begin(), words.end(), [&word](const char* w) { return word.isWord(QLatin1StringView(w)); });
    };
    if (isOneOf({"SELECT", "WITH"}))
        return hasForUpdate(tokens) ? TOracleStatementKind::QueryForUpdate : TOracleStatementKind::Query;
    if (isOneOf({"INSERT", "UPDATE", "DELETE", "MERGE", "LOCK"}))
        return TOracleStatementKind::Dml;
    if (isOneOf({"BEGIN", "DECLARE", "CALL"}))
        return TOracleStatementKind::Block;
    // Tested before the DDL words, which also hold ALTER: "alter table" falls through to Ddl.
    if ((word.isWord(QLatin1StringView("ALTER")) && second("SESSION")) || (word.isWord(QLatin1StringView("SET")) && second("ROLE")))
        return TOracleStatementKind::SessionControl;
    if (isOneOf({"COMMIT", "ROLLBACK", "SAVEPOINT"}))
        return TOracleStatementKind::Transaction;
    if (isOneOf({"CREATE", "ALTER", "DROP", "GRANT", "REVOKE", "TRUNCATE", "COMMENT", "RENAME", "ANALYZE"}))
        return TOracleStatementKind::Ddl;
    // Any other leading word is refused by name, as in "statement EXPLAIN".
    throw ESqlTranslationError(QStringLiteral("statement ") + word.oracleName(), word.position, QString());
}

// Names already in statement.bindNames keep the numbers of their places; each name first met in
// the tokens is appended and numbered after them.
void RenderPostgresSql(const TSqlTokens& tokens, TTranslatedStatement& statement)
{
    QString& sql = statement.sql;
    sql.reserve(tokens.size() * 8);
    QHash<QString, qsizetype> bindNumbers;
    for (qsizetype i = 0; i < statement.bindNames.size(); ++i)
        bindNumbers.insert(statement.bindNames[i], i + 1);
    const TSqlToken* previous = nullptr;
    for (const TSqlToken& token : tokens) {
        // A number run into a key word (58and) must not run into it on the server.
        if (previous && (token.spaceBefore || (isWordLike(*previous) && isWordLike(token))))
            sql += QLatin1Char(' ');
        if (token.kind == TSqlToken::Kind::Bind) {
            // Upper-cased so that :pakke_id, :versjon, :Pakke_Id, :VERSJON give $1, $2, $1, $2 and
            // bindNames PAKKE_ID, VERSJON.
            const QString name = token.key.toString().toUpper();
            auto number = bindNumbers.find(name);
            if (number == bindNumbers.end()) {
                statement.bindNames.append(name);
                // After the append the size is the new name's 1-based place.
                number = bindNumbers.insert(name, statement.bindNames.size());
            }
            sql += QLatin1Char('$') + QString::number(*number);
        } else {
            sql += token.text;
        }
        previous = &token;
    }
}

TTranslatedStatement TranslateOracleStatement(const QString& oracleSql, const TOracleCatalogSnapshot* catalog)
{
    TTranslatedStatement statement;
    try {
        // Inside the try, so the arena and the tokens built on it last until rendering is done.
        TSqlArena arena;
        TSqlTokens tokens = TokenizeOracleSql(oracleSql, arena);
        statement.kind = ClassifyOracleStatement(tokens);
        // A statement may end in the semicolon that ends a block's statements.
        if (statement.kind != TOracleStatementKind::Block && tokens.back().isSymbol(QLatin1StringView(";")))
            tokens.pop_back();
        // Built for every kind: its intoBindNames are copied below whatever path ran.
        TStatementRewriter rewriter(oracleSql, tokens, catalog, arena);
        const TSqlRange all{0, tokens.size()};
        TSqlTokens rewritten;
        switch (statement.kind) {
        case TOracleStatementKind::Query:
        case TOracleStatementKind::QueryForUpdate:
            rewriter.query(all, rewritten, true);
            tokens = std::move(rewritten);
            break;
        case TOracleStatementKind::Dml:
        case TOracleStatementKind::Ddl:
            rewriter.dml(all, rewritten);
            tokens = std::move(rewritten);
            break;
        case TOracleStatementKind::SessionControl:
            tokens = TranslateSessionStatement(tokens, arena);
            break;
        case TOracleStatementKind::Block:
            // A dbms_application_info call becomes session control, so it goes on through the two
            // rewrites and the rendering below.
            if (auto applicationInfo = TranslateApplicationInfoCall(tokens, arena)) {
                tokens = std::move(*applicationInfo);
                statement.kind = TOracleStatementKind::SessionControl;
            } else if (!tokens.front().isWord(QLatin1StringView("CALL"))) {
                TranslateOracleBlock(tokens, oracleSql, catalog, arena, statement);
                return statement;
            }
            break;
        case TOracleStatementKind::Transaction:
        case TOracleStatementKind::ReadingCall: // only a block becomes one
            break;
        }
        if (statement.kind != TOracleStatementKind::Block) {
            withoutLikeEscape(tokens, arena);
            containsAsTextMatch(tokens);
        }
        statement.intoBindNames = rewriter.intoBindNames;
        // An (+) left after the rewrite was not taken into a join, as in "select a.x(+) from t a",
        // and is refused where it stands.
        for (const TSqlToken& token : tokens) {
            if (token.kind == TSqlToken::Kind::OuterJoin)
                throw ESqlTranslationError(QStringLiteral("(+) outside the WHERE clause of a comma join"), token.position, QString());
        }
        RenderPostgresSql(tokens, statement);
    } catch (const ESqlTranslationError& error) {
        // An error already carrying a text passes on unchanged; any other is thrown again with the
        // whole Oracle text, keeping its construct and position.
        if (!error.sql().isEmpty())
            throw;
        throw ESqlTranslationError(error.construct(), error.position(), oracleSql);
    }
    return statement;
}
