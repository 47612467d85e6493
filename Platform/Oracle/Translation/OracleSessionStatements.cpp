/*
 * Turns Oracle session statements into PostgreSQL statements as token lists. It handles ALTER
 * SESSION SET for the current schema and two language parameters, SET ROLE, and a block or CALL
 * made only of dbms_application_info.set_module. Each translator checks the exact token shape it
 * accepts. For anything else in a statement it owns, it throws ESqlTranslationError through fail,
 * positioned at the offending token. TranslateApplicationInfoCall instead returns empty when the
 * text is not that call at all. New string tokens are made in the caller's arena, and names reach
 * the server through serverName.
 */
#include "OracleSessionStatements.h"

#include "OracleSqlSyntax.h"
#include "OracleSqlTranslator.h"

using namespace OracleSyntax;

namespace {

// The server's name for an Oracle name: unquoted names in lower case, quoted names as
// written unless they are in upper case.
QString serverName(const TSqlToken& name)
{
    // An all-upper-case name such as HR becomes hr; a name like MixedCase has a lower-case letter
    // and is passed on as it stands.
    const QString oracleName = name.oracleName();
    return oracleName == oracleName.toUpper() ? oracleName.toLower() : oracleName;
}

[[noreturn]] void fail(const QString& construct, const TSqlTokens& tokens, std::size_t index)
{
    throw ESqlTranslationError(construct, PositionAt(tokens, index), QString());
}

// Builds verb function('argument') with the argument as one string literal, e.g. SELECT
// nax_compat.set_current_schema('hr').
TSqlTokens call(QStringView verb, QStringView function, const QString& argument, TSqlArena& arena)
{
    return {TSqlToken::word(verb), TSqlToken::word(function), TSqlToken::symbol(u"("),
            TSqlToken::string(arena, argument, false), TSqlToken::symbol(u")")};
}

// ALTER SESSION SET parameter = value
TSqlTokens alterSession(const TSqlTokens& tokens, TSqlArena& arena)
{
    if (tokens.size() < 4 || !tokens[2].isWord(QLatin1StringView("SET")) || tokens[3].kind != TSqlToken::Kind::Word)
        fail(QStringLiteral("ALTER SESSION"), tokens, 2);
    const QString parameter = tokens[3].oracleName();
    // Only the exact six-token shape ALTER SESSION SET name = value is translated, and the value
    // must be a name or a string literal other than NULL.
    const bool hasValue = tokens.size() == 6 && tokens[4].isSymbol(QLatin1StringView("="))
        && (tokens[5].isName() || tokens[5].kind == TSqlToken::Kind::String) && !tokens[5].isWord(QLatin1StringView("NULL"));
    if (!hasValue) {
        // The message names a missing value when the text stops after the name, or has = in fifth
        // place within six tokens (ALTER SESSION SET X, ALTER SESSION SET X = NULL). Longer or
        // otherwise shaped texts are reported at the parameter.
        if (tokens.size() <= 6 && (tokens.size() < 5 || tokens[4].isSymbol(QLatin1StringView("="))))
            fail(QStringLiteral("ALTER SESSION SET %1 without a value").arg(parameter), tokens, tokens.size() - 1);
        fail(QStringLiteral("ALTER SESSION SET %1").arg(parameter), tokens, 3);
    }
    const TSqlToken& value = tokens[5];
    // CURRENT_SCHEMA takes a name, not a string literal, and hands the server function its server
    // spelling.
    if (parameter == u"CURRENT_SCHEMA") {
        if (!value.isName())
            fail(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA"), tokens, 5);
        return call(u"SELECT", u"nax_compat.set_current_schema", serverName(value), arena);
    }
    // Messages come from the server's own language settings; the client's choice is kept
    // where server code can read it, and changes nothing else.
    if (parameter == u"NLS_LANGUAGE" || parameter == u"NLS_TERRITORY") {
        // NLS_LANGUAGE = french becomes SET nax.nls_language = 'FRENCH', a custom setting under
        // the nax prefix.
        return {TSqlToken::word(u"SET"), TSqlToken::word(arena.keep(QStringLiteral("nax.") + parameter.toLower())),
                TSqlToken::symbol(u"=", true), TSqlToken::string(arena, value.key.toString().toUpper())};
    }
    // Every other parameter is refused.
    fail(QStringLiteral("ALTER SESSION SET %1").arg(parameter), tokens, 3);
}

// SET ROLE a, b | NONE: the enabled roles are kept by the server package (roles of a
// PostgreSQL session cannot be several at once).
TSqlTokens setRole(const TSqlTokens& tokens, TSqlArena& arena)
{
    if (tokens.size() < 3)
        fail(QStringLiteral("SET ROLE without a role"), tokens, tokens.size() - 1);
    QStringList roles;
    // Each comma-separated part must be one name, so SET ROLE a, b yields CALL
    // nax_role_admin.enable_roles('a,b'). NONE is a name and is passed on as none.
    for (const TSqlRange role : SplitAtCommas(TSqlTokenTree(tokens), {2, tokens.size()})) {
        if (role.size() != 1 || !tokens[role.begin].isName())
            fail(QStringLiteral("SET ROLE"), tokens, role.begin);
        if (tokens[role.begin].isWord(QLatin1StringView("ALL")))
            fail(QStringLiteral("SET ROLE ALL"), tokens, role.begin);
        roles << serverName(tokens[role.begin]);
    }
    return call(u"CALL", u"nax_role_admin.enable_roles", roles.join(QLatin1Char(',')), arena);
}

} // namespace

TSqlTokens TranslateSessionStatement(const TSqlTokens& tokens, TSqlArena& arena)
{
    // Callers pass only session statements, so any that does not start with ALTER is taken as SET
    // ROLE; tokens must not be empty.
    if (tokens[0].isWord(QLatin1StringView("ALTER")))
        return alterSession(tokens, arena);
    return setRole(tokens, arena);
}

std::optional<TSqlTokens> TranslateApplicationInfoCall(const TSqlTokens& tokens, TSqlArena& arena)
{
    std::size_t begin = 1;
    std::size_t end = tokens.size();
    // Token 0 is BEGIN or CALL, so the call starts at 1. A block may end in an optional ;, which
    // is dropped, and must then end in ; END. end then stops at that ;. For BEGIN
    // DBMS_APPLICATION_INFO . SET_MODULE ( 'x' , NULL ) ; END ; (12 tokens), end goes from 12 to
    // 11 to 9.
    if (tokens.front().isWord(QLatin1StringView("BEGIN"))) {
        if (end > 0 && tokens[end - 1].isSymbol(QLatin1StringView(";")))
            --end;
        if (end < 3 || !tokens[end - 1].isWord(QLatin1StringView("END")) || !tokens[end - 2].isSymbol(QLatin1StringView(";")))
            return std::nullopt;
        end -= 2;
    } else if (!tokens.front().isWord(QLatin1StringView("CALL"))) {
        return std::nullopt;
    }
    // The name, the dot, SET_MODULE and both brackets make at least five tokens.
    if (end - begin < 5 || !tokens[begin].isWord(QLatin1StringView("DBMS_APPLICATION_INFO"))
        || !tokens[begin + 1].isSymbol(QLatin1StringView(".")) || !tokens[begin + 2].isWord(QLatin1StringView("SET_MODULE"))
        || !tokens[begin + 3].isSymbol(QLatin1StringView("(")))
        return std::nullopt;
    const TSqlTokenTree tree(tokens);
    // The call's bracket must close on the last token before end, so nothing may follow it. A
    // bracket that does not close within end throws instead of returning empty.
    if (ClosingBracket(tree, begin + 3, end) != end - 1)
        return std::nullopt;

    std::optional<TSqlToken> module;
    const auto arguments = SplitAtCommas(tree, {begin + 4, end - 1});
    // A named MODULE_NAME => value is taken at any position, and other named arguments are
    // skipped. Otherwise only the first positional argument is the module name. When both appear,
    // the later one wins.
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        TSqlRange argument = arguments[k];
        if (argument.size() == 3 && tokens[argument.begin + 1].isSymbol(QLatin1StringView("=>"))) {
            if (!tokens[argument.begin].isWord(QLatin1StringView("MODULE_NAME")))
                continue;
            argument.begin += 2;
        } else if (k != 0) {
            continue;
        }
        const TSqlToken& value = tokens[argument.begin];
        // The value is copied into the new statement as it stands, so it must be one token: a
        // string literal, a bind or NULL.
        if (argument.size() != 1
            || (value.kind != TSqlToken::Kind::String && value.kind != TSqlToken::Kind::Bind && !value.isWord(QLatin1StringView("NULL"))))
            fail(QStringLiteral("dbms_application_info.set_module with a module name that is no literal or bind"), tokens,
                 argument.begin);
        module = value;
    }
    if (!module)
        fail(QStringLiteral("dbms_application_info.set_module without a module name"), tokens, begin);
    module->spaceBefore = true;
    // Produces SELECT set_config('application_name', coalesce(module, ''), false). coalesce turns
    // NULL into an empty name, and false makes the setting last for the session, not just the
    // current transaction.
    TSqlTokens out{TSqlToken::word(u"SELECT"), TSqlToken::word(u"set_config"), TSqlToken::symbol(u"("),
                   TSqlToken::string(arena, QStringLiteral("application_name"), false), TSqlToken::symbol(u","),
                   TSqlToken::word(u"coalesce"), TSqlToken::symbol(u"("), *module, TSqlToken::symbol(u","),
                   TSqlToken::string(arena, QString()), TSqlToken::symbol(u")"), TSqlToken::symbol(u","),
                   TSqlToken::word(u"false"), TSqlToken::symbol(u")")};
    // The module token, index 7, follows coalesce( without a blank.
    out[7].spaceBefore = false;
    return out;
}
