#include "OracleStatementTranslation.h"

#include "OracleSessionStatements.h"
#include "OracleStatementRewriter.h"

namespace {

bool isWordLike(const TSqlToken& token)
{
    return token.kind != TSqlToken::Kind::Symbol && token.kind != TSqlToken::Kind::OuterJoin;
}

// A top-level FOR UPDATE: one inside brackets belongs to nothing the session must know.
bool hasForUpdate(const TSqlTokens& tokens)
{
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

} // namespace

TOracleStatementKind ClassifyOracleStatement(const TSqlTokens& tokens)
{
    std::size_t first = 0;
    while (first < tokens.size() && tokens[first].isSymbol(QLatin1StringView("(")))
        ++first;
    if (first == tokens.size() || tokens[first].kind != TSqlToken::Kind::Word)
        throw ESqlTranslationError(QStringLiteral("statement"), first < tokens.size() ? tokens[first].position : 0, QString());
    const QString& word = tokens[first].key;
    const QString second = first + 1 < tokens.size() ? tokens[first + 1].key : QString();
    if (word == u"SELECT" || word == u"WITH")
        return hasForUpdate(tokens) ? TOracleStatementKind::QueryForUpdate : TOracleStatementKind::Query;
    if (word == u"INSERT" || word == u"UPDATE" || word == u"DELETE" || word == u"MERGE" || word == u"LOCK")
        return TOracleStatementKind::Dml;
    if (word == u"BEGIN" || word == u"DECLARE" || word == u"CALL")
        return TOracleStatementKind::Block;
    if ((word == u"ALTER" && second == u"SESSION") || (word == u"SET" && second == u"ROLE"))
        return TOracleStatementKind::SessionControl;
    if (word == u"COMMIT" || word == u"ROLLBACK" || word == u"SAVEPOINT")
        return TOracleStatementKind::Transaction;
    static const QStringList ddl{"CREATE", "ALTER", "DROP", "GRANT", "REVOKE", "TRUNCATE", "COMMENT", "RENAME", "ANALYZE"};
    if (ddl.contains(word))
        return TOracleStatementKind::Ddl;
    throw ESqlTranslationError(QStringLiteral("statement ") + word, tokens[first].position, QString());
}

void RenderPostgresSql(const TSqlTokens& tokens, TTranslatedStatement& statement)
{
    QString& sql = statement.sql;
    sql.reserve(tokens.size() * 8);
    const TSqlToken* previous = nullptr;
    for (const TSqlToken& token : tokens) {
        // A number run into a key word (58and) must not run into it on the server.
        if (previous && (token.spaceBefore || (isWordLike(*previous) && isWordLike(token))))
            sql += QLatin1Char(' ');
        if (token.kind == TSqlToken::Kind::Bind) {
            qsizetype index = statement.bindNames.indexOf(token.key);
            if (index < 0) {
                statement.bindNames.append(token.key);
                index = statement.bindNames.size() - 1;
            }
            sql += QLatin1Char('$') + QString::number(index + 1);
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
        TSqlTokens tokens = TokenizeOracleSql(oracleSql);
        statement.kind = ClassifyOracleStatement(tokens);
        // A statement may end in the semicolon that ends a block's statements.
        if (statement.kind != TOracleStatementKind::Block && tokens.back().isSymbol(QLatin1StringView(";")))
            tokens.pop_back();
        TStatementRewriter rewriter(oracleSql, tokens, catalog);
        const TSqlRange all{0, tokens.size()};
        switch (statement.kind) {
        case TOracleStatementKind::Query:
        case TOracleStatementKind::QueryForUpdate:
            tokens = rewriter.query(all, true);
            break;
        case TOracleStatementKind::Dml:
        case TOracleStatementKind::Ddl:
            tokens = rewriter.dml(all);
            break;
        case TOracleStatementKind::SessionControl:
            tokens = TranslateSessionStatement(tokens);
            break;
        case TOracleStatementKind::Block:
            if (auto applicationInfo = TranslateApplicationInfoCall(tokens)) {
                tokens = std::move(*applicationInfo);
                statement.kind = TOracleStatementKind::SessionControl;
            }
            break;
        case TOracleStatementKind::Transaction:
            break;
        }
        statement.intoBindNames = rewriter.intoBindNames;
        for (const TSqlToken& token : tokens) {
            if (token.kind == TSqlToken::Kind::OuterJoin)
                throw ESqlTranslationError(QStringLiteral("(+) outside the WHERE clause of a comma join"), token.position, QString());
        }
        RenderPostgresSql(tokens, statement);
    } catch (const ESqlTranslationError& error) {
        if (!error.sql().isEmpty())
            throw;
        throw ESqlTranslationError(error.construct(), error.position(), oracleSql);
    }
    return statement;
}
