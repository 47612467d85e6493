/*
 * Turns an anonymous PL/SQL block into PostgreSQL. TranslateOracleBlock first tries
 * translateDirectCall, which accepts only a generated package call, optionally with sys.diutil
 * boolean conversions, or a procedure called with binds by position, and makes it a single CALL or
 * SELECT with $n parameters. Any other block goes to TDoBlockTranslator, which renames its binds
 * to nax_bN variables. It then walks declarations, nested blocks, IF statements and simple
 * statements recursively, passing each SQL piece to TStatementRewriter. The result is a DO body
 * split at the binds the block only reads, followed by set_config steps that hand back the binds
 * it assigns. The catalogue may be null; without it, calls are taken for procedures.
 */
#include "OracleBlockTranslation.h"

#include "OracleCatalogSnapshot.h"
#include "OracleRewriteTokens.h"
#include "OracleStatementRewriter.h"
#include "OracleStatementTranslation.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace OracleRewrite;
using namespace OracleSyntax;

namespace {

constexpr QLatin1StringView kSemicolon(";");
constexpr QLatin1StringView kAssign(":=");
constexpr QLatin1StringView kArrow("=>");
constexpr QLatin1StringView kComma(",");

// sys.diutil.<function>( at i.
bool isDiutilCall(const TSqlTokens& t, std::size_t i, std::size_t end, QLatin1StringView function)
{
    // Six tokens are checked: SYS . DIUTIL . function (; the argument starts at i + 6.
    return i + 5 < end && t[i].isWord(QLatin1StringView("SYS")) && t[i + 1].isSymbol(kDot)
        && t[i + 2].isWord(QLatin1StringView("DIUTIL")) && t[i + 3].isSymbol(kDot) && t[i + 4].isWord(function)
        && t[i + 5].isSymbol(kOpen);
}

// A bind's name as the caller's variables know it.
QString bindName(const TSqlToken& token)
{
    // Upper-cased, so :x and :X name the same bind.
    return token.key.toString().toUpper();
}

// The routine's name as PostgreSQL calls it: a package is a schema, so an owner in front
// of the package is dropped.
struct TRoutineName {
    QString sql;
    QString package; // Oracle's name; empty without one
    QString routine;
};

TRoutineName routineName(const TSqlTokens& t, std::size_t begin, std::size_t end)
{
    // The names sit at every other token, between the dots. Only the last two are kept, so
    // OWNER.PKG.F keeps PKG and F, giving package PKG and routine F; a single name leaves package
    // empty. The caller must pass a non-empty range, since parts.back() is read.
    TRoutineName name;
    std::vector<std::size_t> parts;
    for (std::size_t i = begin; i < end; i += 2)
        parts.push_back(i);
    if (parts.size() > 2)
        parts.erase(parts.begin(), parts.end() - 2);
    for (const std::size_t part : parts)
        name.sql += (name.sql.isEmpty() ? QString() : QStringLiteral(".")) + PostgresIdentifier(t[part].oracleName());
    name.routine = t[parts.back()].oracleName();
    if (parts.size() == 2)
        name.package = t[parts.front()].oracleName();
    return name;
}

// The end of a name chain a.b.c starting at i (a name, then dot and name pairs).
std::size_t nameChainEnd(const TSqlTokens& t, std::size_t i, std::size_t end)
{
    // Gives i itself when no name starts there; for a . b . c ( it gives the index of the (.
    if (i >= end || !t[i].isName())
        return i;
    ++i;
    while (i + 1 < end && t[i].isSymbol(kDot) && t[i + 1].isName())
        i += 2;
    return i;
}

bool isProcedure(const TOracleCatalogSnapshot* catalog, const TRoutineName& name)
{
    // Without a catalogue a call statement is taken for a procedure, as Oracle's are.
    return !catalog || catalog->IsProcedure(name.package, name.routine);
}

// Only a package's function is known to read; an unqualified name may find another.
bool isReadingFunction(const TOracleCatalogSnapshot* catalog, const TRoutineName& name)
{
    return catalog && !name.package.isEmpty() && catalog->IsReadingFunction(name.package, name.routine);
}

// The result column of a function with OUT parameters, followed by a comma; the server
// names it function_result, as the generated blocks name their result's bind.
QString resultColumn(const QString& resultBind, bool boolean)
{
    // An empty bind means no result column at all, so the caller's list starts with the OUT
    // columns.
    if (resultBind.isEmpty())
        return QString();
    const QString column = QStringLiteral("function_result");
    const QString alias = PostgresIdentifier(resultBind);
    // A boolean result goes back as an integer, matching the integer bind that the block's
    // bool_to_int filled.
    if (boolean)
        return QStringLiteral("CAST(%1 AS integer) AS %2, ").arg(column, alias);
    // For example, bind R gives "function_result AS r, " (with R in PostgresIdentifier's form); a
    // bind that already renders as function_result gets no alias.
    return (alias == column ? column : column + QStringLiteral(" AS ") + alias) + QStringLiteral(", ");
}

// A procedure's arguments given by position, each a bind of its own (as a report's block
// passes its id list and writer): its OUT and IN OUT values come back as the columns of the
// call's one row, in the order of its parameters. False when the catalogue does not know
// the one procedure of that name and arity, or an argument is anything but a bind.
bool positionalArguments(const TSqlTokens& t, const std::vector<TSqlRange>& given, const TOracleCatalogSnapshot* catalog,
                         const TRoutineName& name, TTranslatedStatement& statement, QStringList& arguments)
{
    // The modes come one character per parameter, so a catalogue that does not know the procedure,
    // or knows no single procedure of that arity, gives a size that does not match and the call is
    // refused.
    const QString modes = catalog && catalog->IsProcedure(name.package, name.routine)
        ? catalog->ProcedureParameterModes(name.package, name.routine, int(given.size()))
        : QString();
    if (modes.size() != qsizetype(given.size()))
        return false;
    for (std::size_t k = 0; k < given.size(); ++k) {
        // Every argument must be a lone bind, and a parameter of mode v refuses the whole call.
        if (given[k].size() != 1 || t[given[k].begin].kind != TSqlToken::Kind::Bind || modes[qsizetype(k)] == u'v')
            return false;
        const QString bind = bindName(t[given[k].begin]);
        statement.bindNames << bind;
        // The $n number is the bind's place in bindNames, counting the binds added before it.
        arguments << QLatin1Char('$') + QString::number(statement.bindNames.size());
        // Modes o and b come back as the call's row; other binds only go in.
        if (modes[qsizetype(k)] == u'o' || modes[qsizetype(k)] == u'b')
            statement.intoBindNames << bind;
    }
    return true;
}

// The block of a generated package call:
//   [declare  B boolean; ...] begin  [B := sys.diutil.int_to_bool(:B); ...]
//   [:R := | F := ] name[(P => :P | P => B, ...)];  [:R := sys.diutil.bool_to_int(F);]  end;
// becomes one CALL or SELECT with real parameters, and so does a procedure called with
// binds by position; false for any other block.
bool translateDirectCall(const TSqlTokens& t, const TOracleCatalogSnapshot* catalog, TTranslatedStatement& statement)
{
    std::size_t end = t.size();
    // The ; after END is dropped, so end points just past END.
    if (end > 0 && t[end - 1].isSymbol(kSemicolon))
        --end;
    std::size_t i = 0;
    QSet<QString> booleans;
    if (t[i].isWord(QLatin1StringView("DECLARE"))) {
        // Only NAME BOOLEAN; triples are accepted; any other declaration stops this loop, and the
        // BEGIN test after it then refuses the block.
        for (++i; i + 2 < end && t[i].isName() && t[i + 1].isWord(QLatin1StringView("BOOLEAN")) && t[i + 2].isSymbol(kSemicolon); i += 3)
            booleans.insert(t[i].oracleName());
    }
    if (i >= end || !t[i].isWord(QLatin1StringView("BEGIN")))
        return false;
    ++i;
    QHash<QString, QString> booleanBinds; // local -> bind
    // The 11 tokens are B := SYS . DIUTIL . INT_TO_BOOL ( :X ) ;, so the bind sits at i + 8 and
    // the statement ends at i + 10.
    while (i + 10 < end && t[i].isName() && booleans.contains(t[i].oracleName()) && t[i + 1].isSymbol(kAssign)
           && isDiutilCall(t, i + 2, end, QLatin1StringView("INT_TO_BOOL")) && t[i + 8].kind == TSqlToken::Kind::Bind
           && t[i + 9].isSymbol(kClose) && t[i + 10].isSymbol(kSemicolon)) {
        booleanBinds.insert(t[i].oracleName(), bindName(t[i + 8]));
        i += 11;
    }
    QString resultBind;
    QString booleanResult;
    // The result is either :R := directly, or a boolean local B := whose value the block copies
    // into a bind through BOOL_TO_INT after the call.
    if (i + 1 < end && t[i + 1].isSymbol(kAssign)) {
        if (t[i].kind == TSqlToken::Kind::Bind)
            resultBind = bindName(t[i]);
        else if (t[i].isName() && booleans.contains(t[i].oracleName()))
            booleanResult = t[i].oracleName();
        else
            return false;
        i += 2;
    }
    const std::size_t nameEnd = nameChainEnd(t, i, end);
    // At most three names, owner.package.routine, which take five tokens.
    if (nameEnd == i || nameEnd - i > 5)
        return false;
    const TRoutineName name = routineName(t, i, nameEnd);
    i = nameEnd;

    // A function's OUT parameters come back as columns beside its result, and are no
    // arguments of the server's call.
    const QSet<QString> outParameters =
        catalog && !isProcedure(catalog, name) ? catalog->FunctionOutParameters(name.package, name.routine) : QSet<QString>();
    QStringList arguments;
    QStringList outColumns;
    if (i < end && t[i].isSymbol(kOpen)) {
        const TSqlTokenTree tree(t);
        const std::size_t close = ClosingBracket(tree, i, end);
        const std::vector<TSqlRange> given = SplitAtCommas(tree, {i + 1, close});
        // A named argument takes at least three tokens, so a single token in first place means the
        // arguments are given by position. Positional calls with a result are refused.
        const bool byPosition = !given.empty() && given.front().size() == 1;
        if (byPosition && (!resultBind.isEmpty() || !booleanResult.isEmpty()
                           || !positionalArguments(t, given, catalog, name, statement, arguments)))
            return false;
        if (!byPosition) {
            for (const TSqlRange argument : given) {
                const std::size_t a = argument.begin;
                if (argument.size() < 3 || !t[a].isName() || !t[a + 1].isSymbol(kArrow))
                    return false;
                const QString parameter = t[a].oracleName();
                QString bind;
                bool boolean = false;
                if (argument.size() == 3 && t[a + 2].kind == TSqlToken::Kind::Bind) {
                    bind = bindName(t[a + 2]);
                } else if (argument.size() == 3 && t[a + 2].isName()) {
                    bind = booleanBinds.value(t[a + 2].oracleName());
                    boolean = true;
                } else if (argument.size() == 9 && isDiutilCall(t, a + 2, argument.end, QLatin1StringView("INT_TO_BOOL"))
                           && t[a + 8].kind == TSqlToken::Kind::Bind) {
                    bind = bindName(t[a + 8]);
                    boolean = true;
                }
                // OUT values come back as columns named like the parameters.
                if (bind != parameter)
                    return false;
                if (outParameters.contains(parameter)) {
                    // A boolean OUT parameter of a function has no column form here, so the block
                    // is refused.
                    if (boolean)
                        return false;
                    outColumns << PostgresIdentifier(parameter);
                    continue;
                }
                statement.bindNames << bind;
                const QString value = QLatin1Char('$') + QString::number(statement.bindNames.size());
                // A boolean argument is taken as an integer and then made boolean, as int_to_bool
                // did, so 0 gives false and any other number true.
                arguments << PostgresIdentifier(parameter) + QStringLiteral(" => ")
                        + (boolean ? QStringLiteral("CAST(CAST(%1 AS integer) AS boolean)").arg(value) : value);
            }
        }
        i = close + 1;
    }
    if (i >= end || !t[i].isSymbol(kSemicolon))
        return false;
    ++i;
    if (!booleanResult.isEmpty()) {
        // The trailing :R := SYS.DIUTIL.BOOL_TO_INT(B); must convert the same local the call
        // assigned, in exactly 11 tokens.
        if (!(i + 11 < end && t[i].kind == TSqlToken::Kind::Bind && t[i + 1].isSymbol(kAssign)
              && isDiutilCall(t, i + 2, end, QLatin1StringView("BOOL_TO_INT")) && t[i + 8].names(booleanResult)
              && t[i + 9].isSymbol(kClose) && t[i + 10].isSymbol(kSemicolon)))
            return false;
        resultBind = bindName(t[i]);
        i += 11;
    }
    // Only END may remain; a label or any further statement refuses the block.
    if (i + 1 != end || !t[i].isWord(QLatin1StringView("END")))
        return false;

    const QString call = name.sql + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Only the kind is changed here; the text is built below in the same way whatever the kind.
    if (isReadingFunction(catalog, name))
        statement.kind = TOracleStatementKind::ReadingCall;
    // For example, :R := PKG.F(A => :A); with no OUT parameters becomes SELECT pkg.f(a => $1) AS
    // r, with A as its only bind name. R is not among the bind names, because it is filled from
    // the result column.
    if (!outColumns.isEmpty()) {
        statement.sql = QStringLiteral("SELECT ") + resultColumn(resultBind, !booleanResult.isEmpty()) + outColumns.join(QStringLiteral(", "))
            + QStringLiteral(" FROM ") + call;
    } else if (resultBind.isEmpty()) {
        // With no result bind, a procedure takes CALL and a function takes SELECT, its value
        // thrown away.
        statement.sql = (isProcedure(catalog, name) ? QStringLiteral("CALL ") : QStringLiteral("SELECT ")) + call;
    } else {
        statement.sql = QStringLiteral("SELECT ")
            + (booleanResult.isEmpty() ? call : QStringLiteral("CAST(%1 AS integer)").arg(call)) + QStringLiteral(" AS ")
            + PostgresIdentifier(resultBind);
    }
    return true;
}

// Any other block, as the body of a DO block.
class TDoBlockTranslator {
public:
    // The block's binds become its variables, numbered in bindNames.
    TDoBlockTranslator(const TSqlTokens& tokens, QStringList& bindNames, const QString& sql, const TOracleCatalogSnapshot* catalog,
                       TSqlArena& arena)
        : m_sql(sql)
        , m_catalog(catalog)
        , m_arena(arena)
        , m_t(localBinds(withoutDiutil(tokens), bindNames))
        , m_tree(m_t)
    {
    }

    // The original block is wrapped in an outer BEGIN ... END, so the set_config steps come after
    // it as statements of the outer block.
    void translate(TTranslatedStatement& statement)
    {
        TSqlTokens out = words({u"BEGIN"});
        std::size_t i = 0;
        block(i, out);
        // Text left after the block's END, other than its label and ;, is refused.
        if (i < m_t.size())
            fail(QStringLiteral("text after the block's END"), i);
        // The caller's variables are handed back after the block, also when its own
        // exception handler ended it.
        QList<int> assigned(m_assigned.begin(), m_assigned.end());
        std::sort(assigned.begin(), assigned.end());
        for (const int index : std::as_const(assigned)) {
            const QString setting = QStringLiteral("'nax.out_%1'").arg(index);
            const QString local = QStringLiteral("nax_b%1").arg(index);
            // The value is stored as the session setting nax.out_N, prefixed with v, so NULL (an
            // empty setting) stays apart from empty text (v). For example, an assigned nax_b2
            // gives PERFORM set_config('nax.out_2', coalesce('v' || nax_b2::text, ''), false).
            out.push_back(TSqlToken::word(m_arena.keep(QStringLiteral("PERFORM set_config(%1, coalesce('v' || %2::text, ''), false);")
                                                           .arg(setting, local))));
        }
        append(out, words({u"END"}));
        render(out, statement);
        statement.runsAsDo = true;
        statement.outBindIndexes = assigned;
        // bindTypes lines up with bindNames; a bind whose server type no call revealed gets an
        // empty string.
        for (qsizetype i = 0; i < statement.bindNames.size(); ++i)
            statement.bindTypes << m_types.value(int(i + 1));
    }

private:
    // The body in pieces between the places of the binds it only reads: their values are
    // written in there, so that the server gives them the type their place asks for, as
    // Oracle converts binds. The text shows those places as $n.
    void render(const TSqlTokens& out, TTranslatedStatement& statement) const
    {
        // For example, BEGIN x := nax_b1 ; END with nax_b1 only read gives the pieces "BEGIN x :="
        // and "; END", with doBodyBinds [1], and the text BEGIN x := $1 ; END. Assigned binds stay
        // variable names, since they must be writable.
        TSqlTokens piece;
        const auto endPiece = [&statement, &piece]() {
            TTranslatedStatement rendered;
            RenderPostgresSql(piece, rendered);
            statement.doBodyPieces << rendered.sql;
            piece.clear();
        };
        for (const TSqlToken& token : out) {
            // Only Word tokens can be the renamed binds, and they are looked up by their text.
            const auto local = token.kind == TSqlToken::Kind::Word ? m_locals.constFind(token.text.toString()) : m_locals.cend();
            if (local == m_locals.cend() || m_assigned.contains(*local)) {
                piece.push_back(token);
                continue;
            }
            endPiece();
            statement.doBodyBinds << *local;
        }
        endPiece();
        // endPiece runs once more after the loop, so there is one piece more than there are binds
        // and front() always exists.
        statement.sql = statement.doBodyPieces.front();
        for (qsizetype i = 0; i < statement.doBodyBinds.size(); ++i)
            statement.sql += QStringLiteral(" $%1 ").arg(statement.doBodyBinds[i]) + statement.doBodyPieces[i + 1];
    }

    [[noreturn]] void fail(const QString& construct, std::size_t index) const
    {
        // The index is clamped to the last token, so a failure at the end of the text points at
        // the last token.
        throw ESqlTranslationError(construct, PositionAt(m_t, std::min(index, m_t.size() - 1)), m_sql);
    }

    bool isWord(std::size_t i, const char* word) const { return i < m_t.size() && m_t[i].isWord(QLatin1StringView(word)); }

    [[gnu::noinline]] void expect(std::size_t& i, const char* word, TSqlTokens& out)
    {
        // On success the word is copied into out and i moves past it.
        if (!isWord(i, word))
            fail(QStringLiteral("%1 expected in the block").arg(QLatin1StringView(word)), i);
        out.push_back(m_t[i++]);
    }

    void expectSemicolon(std::size_t& i, TSqlTokens& out)
    {
        if (i >= m_t.size() || !m_t[i].isSymbol(kSemicolon))
            fail(QStringLiteral("; expected in the block"), i);
        out.push_back(m_t[i++]);
    }

    // Booleans are native: sys.diutil's conversions become plain expressions.
    TSqlTokens withoutDiutil(const TSqlTokens& in) const
    {
        // The tree built here on the input finds the bracket that closes each conversion.
        const TSqlTokenTree tree(in);
        TSqlTokens out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const bool toBool = isDiutilCall(in, i, in.size(), QLatin1StringView("INT_TO_BOOL"));
            if (!toBool && !isDiutilCall(in, i, in.size(), QLatin1StringView("BOOL_TO_INT"))) {
                out.push_back(in[i]);
                continue;
            }
            // i + 5 is the ( of the call; the operand is everything up to its matching ).
            const std::size_t close = ClosingBracket(tree, i + 5, in.size());
            TSqlTokens operand = words({u"("});
            appendRange(operand, in, {i + 6, close});
            append(operand, words({u")"}));
            TSqlTokens converted;
            // INT_TO_BOOL(x) becomes ((x) <> 0), and BOOL_TO_INT(x) becomes CASE WHEN (x) THEN 1
            // WHEN NOT (x) THEN 0 END, which gives NULL for NULL since neither branch matches.
            if (toBool) {
                converted = words({u"("});
                append(converted, operand);
                append(converted, words({u"<>", u"0", u")"}));
            } else {
                converted = words({u"CASE", u"WHEN"});
                append(converted, operand);
                append(converted, words({u"THEN", u"1", u"WHEN", u"NOT"}));
                append(converted, operand);
                append(converted, words({u"THEN", u"0", u"END"}));
            }
            append(out, spacedLike(std::move(converted), in[i]));
            // The loop's ++i then steps past the closing bracket.
            i = close;
        }
        return out;
    }

    // Binds become the DO block's variables nax_b1 .. nax_bn.
    TSqlTokens localBinds(TSqlTokens tokens, QStringList& bindNames)
    {
        // For example, :A ... :B ... :a become nax_b1, nax_b2, nax_b1, with bindNames [A, B]: a
        // repeated bind shares the variable numbered at its first occurrence.
        QHash<QString, QStringView> locals; // bind -> its variable
        for (TSqlToken& token : tokens) {
            if (token.kind != TSqlToken::Kind::Bind)
                continue;
            const QString name = bindName(token);
            auto local = locals.find(name);
            if (local == locals.end()) {
                bindNames << name;
                // The token keeps only a view of its text, so the arena has to keep the variable's
                // name alive.
                local = locals.insert(name, m_arena.keep(QStringLiteral("nax_b%1").arg(bindNames.size())));
                m_locals.insert(local->toString(), int(bindNames.size()));
            }
            TSqlToken word = TSqlToken::word(*local, token.spaceBefore);
            // The bind's position and length stay on the new word, so errors still point into the
            // caller's text.
            word.position = token.position;
            word.length = token.length;
            token = word;
        }
        return tokens;
    }

    // A target the block assigns: handed back when it is one of the caller's variables.
    void assigned(TSqlRange targets)
    {
        // Every word in the target that is a renamed bind counts as assigned, including one inside
        // a subscript.
        for (std::size_t i = targets.begin; i < targets.end; ++i) {
            if (m_t[i].kind == TSqlToken::Kind::Word) {
                if (const auto local = m_locals.constFind(m_t[i].text.toString()); local != m_locals.cend())
                    m_assigned.insert(*local);
            }
        }
    }

    void block(std::size_t& i, TSqlTokens& out)
    {
        const TSqlNestingLevel level(m_depth, QLatin1StringView("blocks"), PositionAt(m_t, std::min(i, m_t.size() - 1)));
        if (isWord(i, "DECLARE")) {
            out.push_back(m_t[i++]);
            while (i < m_t.size() && !isWord(i, "BEGIN"))
                declaration(i, out);
        }
        expect(i, "BEGIN", out);
        // Statements run until END, or until EXCEPTION starts the handlers.
        statements(i, out, {"END", "EXCEPTION"});
        if (isWord(i, "EXCEPTION")) {
            out.push_back(m_t[i++]);
            while (isWord(i, "WHEN")) {
                out.push_back(m_t[i++]);
                // Everything between WHEN and THEN is copied, with only DUP_VAL_ON_INDEX renamed,
                // so OTHERS and names like it pass as they are.
                for (; i < m_t.size() && !isWord(i, "THEN"); ++i)
                    out.push_back(exceptionName(m_t[i]));
                expect(i, "THEN", out);
                statements(i, out, {"WHEN", "END"});
            }
        }
        expect(i, "END", out);
        // A label after END is dropped, not copied.
        if (i < m_t.size() && m_t[i].isName() && !m_t[i].isSymbol(kSemicolon))
            ++i; // the block's label
        // A missing ; at the very end of the text is supplied.
        if (i < m_t.size())
            expectSemicolon(i, out);
        else
            out.push_back(TSqlToken::symbol(u";"));
    }

    static TSqlToken exceptionName(const TSqlToken& token)
    {
        if (token.isWord(QLatin1StringView("DUP_VAL_ON_INDEX")))
            return TSqlToken::word(u"unique_violation", token.spaceBefore);
        return token;
    }

    // name type [NOT NULL] [:= | DEFAULT expression];
    [[gnu::noinline]] void declaration(std::size_t& i, TSqlTokens& out)
    {
        // A declaration needs at least a name and one type token before its ; at the top level.
        const std::size_t semicolon = FindTopLevel(m_tree, {i, m_t.size()}, [](const TSqlToken& t, std::size_t) { return t.isSymbol(kSemicolon); });
        if (semicolon == m_t.size() || !m_t[i].isName() || semicolon < i + 2)
            fail(QStringLiteral("declaration"), i);
        if (isWord(i, "CURSOR") || isWord(i, "TYPE") || isWord(i, "PRAGMA") || isWord(i + 1, "EXCEPTION"))
            fail(QStringLiteral("%1 in a block").arg(m_t[i + (isWord(i + 1, "EXCEPTION") ? 1 : 0)].oracleName()), i);
        out.push_back(m_t[i]);
        // The type ends at :=, DEFAULT or the NOT of NOT NULL, found at the top level, so a
        // bracketed type like NUMBER(10, 2) stays whole.
        std::size_t typeEnd = FindTopLevel(m_tree, {i + 1, semicolon}, [](const TSqlToken& t, std::size_t) {
            return t.isSymbol(kAssign) || t.isWord(QLatin1StringView("DEFAULT")) || t.isWord(QLatin1StringView("NOT"));
        });
        // Object-typed locals are remembered for member calls and for INTO handling.
        if (const auto declared = objectType({i + 1, typeEnd}))
            m_objectLocals.insert(m_t[i].oracleName(), *declared);
        append(out, type({i + 1, typeEnd}));
        const std::size_t value = FindTopLevel(m_tree, {typeEnd, semicolon}, [](const TSqlToken& t, std::size_t) {
            return t.isSymbol(kAssign) || t.isWord(QLatin1StringView("DEFAULT"));
        });
        // The part between the type and the default, such as NOT NULL, is copied as it is; only
        // the default expression is rewritten.
        appendRange(out, m_t, {typeEnd, value});
        if (value != semicolon) {
            out.push_back(m_t[value]);
            append(out, rewritten({value + 1, semicolon}, false));
        }
        out.push_back(m_t[semicolon]);
        i = semicolon + 1;
    }

    // schema.type naming an object type of the catalogue.
    std::optional<TOracleCatalogSnapshot::TObjectType> objectType(TSqlRange range) const
    {
        // Only a schema.type of exactly three tokens is looked up, and only with a catalogue.
        if (!m_catalog || range.size() != 3 || !m_t[range.begin].isName() || !m_t[range.begin + 1].isSymbol(kDot)
            || !m_t[range.begin + 2].isName())
            return std::nullopt;
        return m_catalog->ObjectType(m_t[range.begin].oracleName(), m_t[range.begin + 2].oracleName());
    }

    // PL/SQL's scalar types as PostgreSQL names them; other types (%TYPE among them) pass.
    TSqlTokens type(TSqlRange range) const
    {
        // Only the first token decides the type. VARCHAR2(30) becomes text and loses its length,
        // while NUMBER(10, 2) becomes numeric(10, 2), because only NUMBER copies the rest of the
        // range.
        const TSqlToken& first = m_t[range.begin];
        const auto as = [&first](const char16_t* name) { return spacedLike(words({name}), first); };
        for (const char* word : {"VARCHAR2", "NVARCHAR2", "VARCHAR", "CLOB", "NCLOB", "LONG", "STRING"}) {
            if (first.isWord(QLatin1StringView(word)))
                return as(u"text");
        }
        for (const char* word : {"PLS_INTEGER", "BINARY_INTEGER", "NATURAL", "POSITIVE", "SIMPLE_INTEGER"}) {
            if (first.isWord(QLatin1StringView(word)))
                return as(u"integer");
        }
        if (first.isWord(QLatin1StringView("BLOB")))
            return as(u"oid");
        if (first.isWord(QLatin1StringView("NUMBER"))) {
            TSqlTokens out = as(u"numeric");
            appendRange(out, m_t, {range.begin + 1, range.end});
            return out;
        }
        TSqlTokens out;
        appendRange(out, m_t, range);
        return out;
    }

    void statements(std::size_t& i, TSqlTokens& out, std::initializer_list<const char*> stops)
    {
        // Reaching the end of the tokens also stops; the caller's expect then reports the missing
        // END.
        while (i < m_t.size()) {
            for (const char* stop : stops) {
                if (isWord(i, stop))
                    return;
            }
            statement(i, out);
        }
    }

    void statement(std::size_t& i, TSqlTokens& out)
    {
        // A nested block recurses into block, adding one to the nesting depth.
        if (isWord(i, "BEGIN") || isWord(i, "DECLARE")) {
            block(i, out);
            return;
        }
        if (isWord(i, "IF")) {
            ifStatement(i, out);
            return;
        }
        statementToSemicolon(i, out);
    }

    // A statement that holds no statements. Kept out of line, as what does not descend
    // must not enlarge the frames that stay on the stack for each nested block.
    [[gnu::noinline]] void statementToSemicolon(std::size_t& i, TSqlTokens& out)
    {
        // Loops, cursor statements, jumps and dynamic SQL are refused with their keyword named in
        // the error.
        for (const char* refused : {"LOOP", "WHILE", "FOR", "FORALL", "OPEN", "FETCH", "CLOSE", "GOTO", "EXIT", "EXECUTE"}) {
            if (isWord(i, refused))
                fail(QStringLiteral("%1 in a block").arg(QLatin1StringView(refused)), i);
        }
        const std::size_t semicolon = FindTopLevel(m_tree, {i, m_t.size()}, [](const TSqlToken& t, std::size_t) { return t.isSymbol(kSemicolon); });
        if (semicolon == m_t.size())
            fail(QStringLiteral("statement without ;"), i);
        append(out, simpleStatement({i, semicolon}));
        out.push_back(m_t[semicolon]);
        i = semicolon + 1;
    }

    void ifStatement(std::size_t& i, TSqlTokens& out)
    {
        const TSqlNestingLevel level(m_depth, QLatin1StringView("IF statements"), PositionAt(m_t, i));
        // Each IF or ELSIF takes its condition up to THEN, and its statements run until the next
        // branch or END.
        while (isWord(i, "IF") || isWord(i, "ELSIF")) {
            condition(i, out);
            statements(i, out, {"ELSIF", "ELSE", "END"});
        }
        if (isWord(i, "ELSE")) {
            out.push_back(m_t[i++]);
            statements(i, out, {"END"});
        }
        expect(i, "END", out);
        expect(i, "IF", out);
        expectSemicolon(i, out);
    }

    // IF or ELSIF, the condition and THEN.
    [[gnu::noinline]] void condition(std::size_t& i, TSqlTokens& out)
    {
        out.push_back(m_t[i]);
        const std::size_t then = FindKeyword(m_tree, {i + 1, m_t.size()}, {QLatin1StringView("THEN")});
        if (then == m_t.size())
            fail(QStringLiteral("IF without THEN"), i);
        // The condition is rewritten as a DML expression, not as a query.
        append(out, rewritten({i + 1, then}, false));
        out.push_back(m_t[then]);
        i = then + 1;
    }

    TSqlTokens simpleStatement(TSqlRange range)
    {
        const std::size_t b = range.begin;
        // Assignment is tested first, so x := f(y) is never taken for a call. A name chain
        // followed by := makes an assignment; its target is marked as assigned and only the right
        // side is rewritten.
        const std::size_t targetEnd = nameChainEnd(m_t, b, range.end);
        if (targetEnd > b && targetEnd < range.end && m_t[targetEnd].isSymbol(kAssign)) {
            assigned({b, targetEnd});
            TSqlTokens out;
            appendRange(out, m_t, {b, targetEnd + 1});
            append(out, rewritten({targetEnd + 1, range.end}, false));
            return out;
        }
        if (isWord(b, "SELECT") || isWord(b, "WITH"))
            return withInto(range, FindKeyword(m_tree, range, {QLatin1StringView("INTO")}), QLatin1StringView("FROM"), true);
        if (isWord(b, "INSERT") || isWord(b, "UPDATE") || isWord(b, "DELETE") || isWord(b, "MERGE")) {
            const std::size_t returning = FindKeyword(m_tree, range, {QLatin1StringView("RETURNING"), QLatin1StringView("RETURN")});
            // INTO is searched for only after RETURNING or RETURN, so an INTO anywhere else in a
            // DML statement is not taken for its targets.
            const std::size_t into = returning == range.end ? range.end : FindKeyword(m_tree, {returning, range.end}, {QLatin1StringView("INTO")});
            return withInto(range, into, QLatin1StringView(), false);
        }
        for (const char* plain : {"NULL", "RETURN", "RAISE", "COMMIT", "ROLLBACK"}) {
            if (isWord(b, plain)) {
                TSqlTokens out;
                appendRange(out, m_t, range);
                return out;
            }
        }
        // Exactly var . method, optionally with arguments, where var is an object local, becomes a
        // member call; this test comes before the general call, so the local wins over a package
        // of the same name.
        if (targetEnd == b + 3 && m_objectLocals.contains(m_t[b].oracleName())
            && (targetEnd == range.end || m_t[targetEnd].isSymbol(kOpen)))
            return memberCall(range, targetEnd);
        if (targetEnd > b && (targetEnd == range.end || m_t[targetEnd].isSymbol(kOpen)))
            return call(range, targetEnd);
        fail(QStringLiteral("statement in a block"), b);
    }

    // A SELECT ... INTO or DML ... RETURNING ... INTO: the statement is rewritten without
    // its INTO, which PL/pgSQL takes at the end. A SELECT INTO wants exactly one row.
    TSqlTokens withInto(TSqlRange range, std::size_t into, QLatin1StringView intoEndWord, bool strict)
    {
        // For example, SELECT a INTO x FROM t becomes SELECT a FROM t INTO STRICT x, because
        // PL/pgSQL takes the INTO at the end. STRICT makes zero rows or several rows raise, as a
        // PL/SQL SELECT INTO does.
        const bool query = isWord(range.begin, "SELECT") || isWord(range.begin, "WITH");
        if (into == range.end)
            return rewritten(range, query);
        const std::size_t intoEnd = intoEndWord.isEmpty() ? range.end : FindKeyword(m_tree, {into, range.end}, {intoEndWord});
        assigned({into + 1, intoEnd});
        const std::vector<TSqlRange> targets = SplitAtCommas(m_tree, {into + 1, intoEnd});
        // A lone target that is an object local sends the whole statement through intoObjects,
        // because PL/pgSQL would spread the row over that variable's attributes.
        if (query && std::any_of(targets.begin(), targets.end(), [this](TSqlRange target) {
                return target.size() == 1 && m_objectLocals.contains(m_t[target.begin].oracleName());
            }))
            return intoObjects(range, into, intoEnd, targets);
        TSqlTokens statement;
        appendRange(statement, m_t, {range.begin, into});
        appendRange(statement, m_t, {intoEnd, range.end});
        TSqlTokens out = rewrite(statement, query);
        out.push_back(TSqlToken::word(u"INTO"));
        if (strict)
            out.push_back(TSqlToken::word(u"STRICT"));
        appendRange(out, m_t, {into + 1, intoEnd});
        return out;
    }

    // variable.method or variable.method(...) as a statement: the method is a routine of the
    // type's schema that takes the object first; a procedure's object is IN OUT, so the
    // variable takes what the method made of it.
    TSqlTokens memberCall(TSqlRange range, std::size_t nameEnd)
    {
        // For example, v.m(a, b) becomes <schema>.m(v, a, b), taking CALL when m is a procedure
        // and PERFORM otherwise. m_objectLocals is filled only with a catalogue, so m_catalog is
        // set whenever this runs.
        const std::size_t b = range.begin;
        const TOracleCatalogSnapshot::TObjectType type = m_objectLocals.value(m_t[b].oracleName());
        const QString schema = type.schema.toUpper();
        const QString member = m_t[b + 2].oracleName();
        if (!m_catalog->IsRoutine(schema, member))
            fail(QStringLiteral("unknown member %1 of %2.%3").arg(member, schema, type.name.toUpper()), b + 2);
        TSqlTokens statement;
        statement.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(type.schema))));
        statement.push_back(TSqlToken::symbol(u"."));
        statement.push_back(TSqlToken::word(m_arena.keep(PostgresIdentifier(member)), false));
        statement.push_back(TSqlToken::symbol(u"("));
        statement.push_back(m_t[b]);
        statement.back().spaceBefore = false;
        if (nameEnd < range.end) {
            const std::size_t close = ClosingBracket(m_tree, nameEnd, range.end);
            if (close > nameEnd + 1) {
                statement.push_back(TSqlToken::symbol(u","));
                appendRange(statement, m_t, {nameEnd + 1, close});
                // The first copied argument token gets a space, so it stands apart from the comma
                // before it.
                statement[statement.size() - (close - nameEnd - 1)].spaceBefore = true;
            }
        }
        statement.push_back(TSqlToken::symbol(u")"));
        TSqlTokens out = words({m_catalog->IsProcedure(schema, member) ? QStringView(u"CALL") : QStringView(u"PERFORM")});
        append(out, rewrite(statement, false));
        return out;
    }

    // PL/pgSQL fills an object variable that is the only target of an INTO from the
    // attributes of the row, and takes none in a list of several: the row goes to a record
    // whose columns are numbered, and each variable takes its column whole.
    //   DECLARE nax_into record; BEGIN SELECT * FROM (query) nax_q(c1, ..) INTO STRICT nax_into;
    //   a := nax_into.c1; ..  END
    TSqlTokens intoObjects(TSqlRange range, std::size_t into, std::size_t intoEnd, const std::vector<TSqlRange>& targets)
    {
        // For example, two targets give nax_q(c1, c2), followed by a := nax_into.c1; b :=
        // nax_into.c2;. The inner DECLARE ... END keeps nax_into local to it, and
        // statementToSemicolon adds the ; after its END.
        TSqlTokens statement;
        appendRange(statement, m_t, {range.begin, into});
        appendRange(statement, m_t, {intoEnd, range.end});
        TSqlTokens out = words({u"DECLARE", u"nax_into", u"record", u";", u"BEGIN", u"SELECT", u"*", u"FROM", u"("});
        append(out, rewrite(statement, true));
        append(out, words({u")", u"nax_q", u"("}));
        for (std::size_t k = 0; k < targets.size(); ++k) {
            if (k > 0)
                out.push_back(TSqlToken::symbol(u","));
            out.push_back(TSqlToken::word(m_arena.keep(QStringLiteral("c%1").arg(k + 1)), k > 0));
        }
        append(out, words({u")", u"INTO", u"STRICT", u"nax_into", u";"}));
        for (std::size_t k = 0; k < targets.size(); ++k) {
            appendRange(out, m_t, targets[k]);
            out[out.size() - targets[k].size()].spaceBefore = true;
            out.push_back(TSqlToken::symbol(u":="));
            out.push_back(TSqlToken::word(m_arena.keep(QStringLiteral("nax_into.c%1").arg(k + 1))));
            out.push_back(TSqlToken::symbol(u";"));
        }
        out.push_back(TSqlToken::word(u"END"));
        return out;
    }

    // A procedure is called with CALL, a function's result is thrown away with PERFORM;
    // raise_application_error is the server's nax_raise.
    TSqlTokens call(TSqlRange range, std::size_t nameEnd)
    {
        TSqlTokens statement;
        TSqlTokens out;
        const TRoutineName name = routineName(m_t, range.begin, nameEnd);
        // Only the unqualified name is treated this way; its arguments pass unchanged to
        // nax_compat.nax_raise.
        if (name.package.isEmpty() && name.routine == u"RAISE_APPLICATION_ERROR") {
            out = words({u"PERFORM"});
            append(statement, words({u"nax_compat", u".", u"nax_raise"}));
            appendRange(statement, m_t, {nameEnd, range.end});
            append(out, rewrite(statement, false));
            return out;
        }
        if (nameEnd < range.end) {
            const std::size_t close = ClosingBracket(m_tree, nameEnd, range.end);
            const std::vector<TSqlRange> arguments = SplitAtCommas(m_tree, {nameEnd + 1, close});
            // Parameter types are looked up only with a catalogue and at least one argument.
            const QStringList types = m_catalog && close > nameEnd + 1
                ? m_catalog->ProcedureParameterTypes(name.package, name.routine, int(arguments.size()))
                : QStringList();
            // OUT arguments: a variable passed on its own may come back changed.
            for (std::size_t k = 0; k < arguments.size(); ++k) {
                const TSqlRange argument = arguments[k];
                const bool named = argument.size() == 3 && m_t[argument.begin + 1].isSymbol(kArrow);
                const std::size_t value = named ? argument.begin + 2 : argument.begin;
                // Only an argument that is a single token, given on its own or as the value of
                // NAME => value, can come back changed; expressions are skipped.
                if (value + 1 != argument.end)
                    continue;
                // Such an argument is marked as assigned whatever the parameter's mode, so its
                // bind is handed back after the block in any case.
                assigned({value, value + 1});
                const auto local = m_locals.constFind(m_t[value].text.toString());
                // Types are taken only for positional arguments, where k is the parameter's place;
                // a named argument's k need not be.
                if (!named && !types.isEmpty() && local != m_locals.cend())
                    m_types.insert(*local, types[qsizetype(k)]);
            }
        }
        appendRange(statement, m_t, range);
        if (!isProcedure(m_catalog, name)) {
            out = words({u"PERFORM"});
            append(out, rewrite(statement, false));
            return out;
        }
        out = words({u"CALL"});
        append(out, rewrite(statement, false));
        // CALL needs brackets even without arguments, so a bare p; becomes CALL p().
        if (nameEnd == range.end)
            append(out, words({u"(", u")"}));
        return out;
    }

    TSqlTokens rewritten(TSqlRange range, bool query)
    {
        TSqlTokens statement;
        appendRange(statement, m_t, range);
        return rewrite(statement, query);
    }

    TSqlTokens rewrite(const TSqlTokens& statement, bool query) const
    {
        // An empty range gives no tokens and no rewriter is built.
        if (statement.empty())
            return {};
        TStatementRewriter rewriter(m_sql, statement, m_catalog, m_arena, m_depth, &m_objectLocals);
        TSqlTokens out;
        if (query)
            rewriter.query({0, statement.size()}, out);
        else
            rewriter.dml({0, statement.size()}, out);
        for (const TSqlToken& token : out) {
            // An outer-join marker that the rewriter left in place was not inside a comma join's
            // WHERE clause, and it is refused here.
            if (token.kind == TSqlToken::Kind::OuterJoin)
                throw ESqlTranslationError(QStringLiteral("(+) outside the WHERE clause of a comma join"), token.position, m_sql);
        }
        return out;
    }

    const QString& m_sql;
    const TOracleCatalogSnapshot* m_catalog;
    TSqlArena& m_arena;
    // Filled by localBinds: nax_bN maps to N, which is the bind's place in bindNames.
    QHash<QString, int> m_locals; // nax_bN -> N
    // Numbers of the binds the block assigns; these come back through set_config and are never cut
    // out as $n in render.
    QSet<int> m_assigned;
    QHash<int, QString> m_types; // nax_bN -> the server's type
    // The object-typed locals of the declarations, shared with each TStatementRewriter.
    TStatementRewriter::TObjectLocals m_objectLocals;
    // Declared after m_arena and m_locals, and before m_tree, because the constructor fills m_t
    // through localBinds, which uses those two, and then builds m_tree from m_t; reordering the
    // members would use them before they are constructed.
    const TSqlTokens m_t;
    const TSqlTokenTree m_tree;
    int m_depth = 0; // of the blocks and IF statements around the statement at hand
};

} // namespace

void TranslateOracleBlock(const TSqlTokens& tokens, const QString& oracleSql, const TOracleCatalogSnapshot* catalog,
                          TSqlArena& arena, TTranslatedStatement& statement)
{
    // Only the single-call shape is tried first; on success the DO path never runs.
    if (translateDirectCall(tokens, catalog, statement))
        return;
    // A direct call that was refused may already have added binds, so the lists are emptied before
    // the DO block numbers its own.
    statement.bindNames.clear();
    statement.intoBindNames.clear();
    TDoBlockTranslator(tokens, statement.bindNames, oracleSql, catalog, arena).translate(statement);
}
