/*
 * Splits an Oracle SQL text into tokens that carry both the PostgreSQL spelling (text) and the
 * form rewrites compare (key), and builds the PostgreSQL identifiers and string literals that
 * rewrites also need. TTokenizer moves one cursor, m_at, through the text. run skips blanks and
 * comments and notes whether it skipped any. It then calls next, which looks at the first
 * character and hands the token to one reader per kind; each reader moves m_at past its token.
 * Text that differs from what was written (unescaped values, requoted names, rebuilt literals) is
 * stored in the arena. Everything else is a view into sql, so both the text and the arena must
 * outlive the tokens.
 */
#include "OracleSqlTokenizer.h"

#include "OracleSqlTranslator.h"

#include <QSet>

namespace {

// Used both by the tokenizer and by the TSqlToken factories. position keeps its default of -1 and
// length stays 0; make sets position for scanned tokens and run sets length.
TSqlToken madeToken(TSqlToken::Kind kind, QStringView text, QStringView key, bool spaceBefore)
{
    TSqlToken token;
    token.kind = kind;
    token.spaceBefore = spaceBefore;
    token.text = text;
    token.key = key;
    return token;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// QChar::isLetter also accepts non-ASCII letters, so those start words. Digits, $ and # can only
// continue a word (isWordPart), never begin one.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The closing delimiter of Oracle's q'<open>...<close>' quoting.
QChar closingQuoteDelimiter(QChar open)
{
    // Only the four opening brackets have a partner; any other character, such as ! in q'!text!',
    // closes the string itself.
    switch (open.unicode()) {
    case u'[': return u']';
    case u'{': return u'}';
    case u'(': return u')';
    case u'<': return u'>';
    default: return open;
    }
}

// PostgreSQL's reserved key words: an identifier spelled like one must be quoted.
const QSet<QString>& reservedWords()
{
    // PostgresIdentifier looks names up here after folding to lower case, so every entry is
    // written in lower case.
    static const QSet<QString> words{
        "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "authorization", "binary",
        "both", "case", "cast", "check", "collate", "collation", "column", "concurrently", "constraint", "create",
        "cross", "current_catalog", "current_date", "current_role", "current_schema", "current_time",
        "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct", "do", "else", "end",
        "except", "false", "fetch", "for", "foreign", "freeze", "from", "full", "grant", "group", "having", "ilike",
        "in", "initially", "inner", "intersect", "into", "is", "isnull", "join", "lateral", "leading", "left",
        "like", "limit", "localtime", "localtimestamp", "natural", "not", "notnull", "null", "offset", "on", "only",
        "or", "order", "outer", "overlaps", "placing", "primary", "references", "returning", "right", "select",
        "session_user", "similar", "some", "symmetric", "system_user", "table", "tablesample", "then", "to",
        "trailing", "true", "union", "unique", "user", "using", "variadic", "verbose", "when", "where", "window",
        "with"};
    return words;
}

class TTokenizer {
public:
    // Both the text and the arena are held by reference: the tokens view them, so the caller must
    // keep both alive for as long as the tokens are used.
    TTokenizer(const QString& sql, TSqlArena& arena) : m_sql(sql), m_arena(arena) {}

    TSqlTokens run()
    {
        TSqlTokens tokens;
        // Sized for about one token per four characters, to cut down reallocations on long texts.
        tokens.reserve(m_sql.size() / 4);
        // The comma operator skips first and tests second, so the loop ends as soon as only blanks
        // or comments remain.
        while (skipBlanksAndComments(), m_at < m_sql.size()) {
            const int start = m_at;
            TSqlToken token = next();
            // Length comes from how far next moved the cursor. spaceBefore is cleared after use,
            // so only the first token after a gap gets it.
            token.length = m_at - start;
            token.spaceBefore = m_spaceBefore;
            m_spaceBefore = false;
            tokens.push_back(std::move(token));
        }
        return tokens;
    }

private:
    // Past the end this returns a null QChar, which equals none of the characters tested.
    // Lookaheads such as at(m_at + 1) therefore need no bounds check.
    QChar at(int i) const { return i < m_sql.size() ? m_sql.at(i) : QChar(); }

    [[noreturn]] void fail(const char* construct, int position) const
    {
        throw ESqlTranslationError(QString::fromLatin1(construct), position, m_sql);
    }

    void skipBlanksAndComments()
    {
        while (m_at < m_sql.size()) {
            const QChar c = m_sql.at(m_at);
            if (c.isSpace()) {
                ++m_at;
            } else if (c == u'-' && at(m_at + 1) == u'-') {
                // A -- comment ends at the newline, or at the end of the text. The newline itself
                // is skipped as a blank on the next pass.
                while (m_at < m_sql.size() && m_sql.at(m_at) != u'\n')
                    ++m_at;
            } else if (c == u'/' && at(m_at + 1) == u'*') {
                const int end = m_sql.indexOf(QLatin1StringView("*/"), m_at + 2);
                if (end < 0)
                    fail("unterminated comment", m_at);
                m_at = end + 2;
            } else {
                return;
            }
            // Set after every blank or comment; run copies it onto the next token and then clears
            // it.
            m_spaceBefore = true;
        }
    }

    TSqlToken make(TSqlToken::Kind kind, int start, QStringView text, QStringView key)
    {
        TSqlToken token = madeToken(kind, text, key, false);
        token.position = start;
        return token;
    }

    QStringView slice(int from, int to) const { return QStringView(m_sql).mid(from, to - from); }

    TSqlToken next()
    {
        const int start = m_at;
        const QChar c = m_sql.at(m_at);
        if (c == u'\'')
            return quotedString(start, start + 1, u'\'');
        // Prefixes are tested before words; otherwise n'x' would read as the word n followed by
        // the string 'x'.
        if (isQuotePrefix())
            return prefixedString(start);
        if (isWordStart(c))
            return word(start);
        // A leading dot followed by a digit, as in .5, starts a number; a lone dot is a symbol.
        if (isDigit(c) || (c == u'.' && isDigit(at(m_at + 1))))
            return number(start);
        if (c == u'"')
            return quotedName(start);
        // :: does not start a bind, because ':' is no word part. It falls through to symbol, which
        // takes :: whole.
        if (c == u':' && isWordPart(at(m_at + 1)))
            return bind(start);
        return symbol(start);
    }

    // n'...', q'[...]' and nq'[...]' strings: the prefix letters stand right before the quote.
    bool isQuotePrefix() const
    {
        // Upper or lower case: N'..', Q'..', nq'..' and NQ'..' all qualify.
        const QChar c = m_sql.at(m_at).toLower();
        if (c == u'n' && at(m_at + 1) == u'\'')
            return true;
        if (c == u'q' && at(m_at + 1) == u'\'')
            return true;
        return c == u'n' && at(m_at + 1).toLower() == u'q' && at(m_at + 2) == u'\'';
    }

    TSqlToken prefixedString(int start)
    {
        // Steps over the one or two prefix letters to the quote that isQuotePrefix found.
        while (m_sql.at(m_at) != u'\'')
            ++m_at;
        // The letter just before the quote decides the form: q or nq means alternative quoting, a
        // plain n does not.
        const bool alternativeQuoting = m_sql.at(m_at - 1).toLower() == u'q';
        if (!alternativeQuoting)
            return quotedString(start, m_at + 1, u'\'');
        const QChar open = at(m_at + 1);
        if (open.isNull() || open.isSpace())
            fail("q-quoted string without delimiter", start);
        const QChar close = closingQuoteDelimiter(open);
        // Scans from the character after the opening delimiter to the first close that a quote
        // follows. In q'[it's]' the value is it's, and the inner quote needs no doubling.
        int end = m_at + 2;
        while (end < m_sql.size() && !(m_sql.at(end) == close && at(end + 1) == u'\''))
            ++end;
        if (end >= m_sql.size())
            fail("unterminated string", start);
        const QStringView value = slice(m_at + 2, end);
        m_at = end + 2;
        // The value is taken raw, so the literal is always rebuilt with the escaping PostgreSQL
        // needs.
        return stringToken(start, value, m_arena.keep(PostgresStringLiteral(value.toString())));
    }

    // A string or quoted identifier whose content starts at contentStart; a doubled quote
    // character stands for one. Its value is viewed in the text unless it has doubled
    // quotes.
    TSqlToken quotedString(int start, int contentStart, QChar quote)
    {
        // Each pass finds the next quote. If another quote follows it, the pair is one escaped
        // character and the search goes on after both. In 'it''s' the first quote found is
        // doubled, and the next one ends the string, leaving m_at just past it.
        int i = contentStart;
        bool doubled = false;
        for (;;) {
            const int end = m_sql.indexOf(quote, i);
            if (end < 0)
                fail(quote == u'\'' ? "unterminated string" : "unterminated quoted identifier", start);
            if (at(end + 1) != quote) {
                m_at = end + 1;
                break;
            }
            doubled = true;
            i = end + 2;
        }
        // The content between the quotes, with any doubled quotes still doubled.
        const QStringView written = slice(contentStart, m_at - 1);
        // Only a string with doubled quotes needs a copy in the arena, in which each pair becomes
        // one quote; any other value stays a view into the text.
        const QStringView value = doubled ? m_arena.keep(written.toString().replace(QString(2, quote), QString(quote))) : written;
        // A plain Oracle string is already the PostgreSQL literal, unless a backslash makes it
        // depend on the session's standard_conforming_strings.
        const QStringView literal = quote == u'\'' && contentStart == start + 1 && !value.contains(u'\\')
            ? slice(start, m_at)
            : QStringView();
        return stringToken(start, value, literal.isNull() ? m_arena.keep(PostgresStringLiteral(value.toString())) : literal);
    }

    // q'[]' and "" also reach this check, so an empty value becomes NULL whatever its quoting.
    TSqlToken stringToken(int start, QStringView value, QStringView literal)
    {
        // Oracle reads the empty string as NULL.
        if (value.isEmpty())
            return make(TSqlToken::Kind::Word, start, u"NULL", u"NULL");
        return make(TSqlToken::Kind::String, start, literal, value);
    }

    TSqlToken quotedName(int start)
    {
        TSqlToken token = quotedString(start, start + 1, u'"');
        // An empty "" comes back from stringToken as the word NULL, which is how it is caught
        // here.
        if (token.kind != TSqlToken::Kind::String)
            fail("empty quoted identifier", start);
        token.kind = TSqlToken::Kind::QuotedName;
        const QString name = token.key.toString();
        // An all-upper-case name goes through PostgresIdentifier, which lowers it and quotes it
        // only when needed: "NAVN" becomes navn. A name with any lower case keeps its case and is
        // always quoted, with inner quotes doubled: "Navn" stays "Navn".
        token.text = m_arena.keep(name == name.toUpper() ? PostgresIdentifier(name)
                                                         : QLatin1Char('"') + QString(name).replace(u'"', QLatin1StringView("\"\"")) + QLatin1Char('"'));
        return token;
    }

    TSqlToken word(int start)
    {
        while (m_at < m_sql.size() && isWordPart(m_sql.at(m_at)))
            ++m_at;
        // The key stays as written, so rewrites compare the name regardless of case, as Oracle
        // does. Only text may change.
        const QStringView written = slice(start, m_at);
        bool plain = true;
        for (const QChar c : written)
            plain = plain && (isAsciiLetter(c) || isDigit(c) || c == u'_' || c == u'$');
        // PostgreSQL reads # as an operator and folds only ASCII letters: such names are
        // written quoted, in the lower case the server's names have.
        const QStringView text = plain ? written : m_arena.keep(PostgresIdentifier(written.toString().toUpper()));
        return make(TSqlToken::Kind::Word, start, text, written);
    }

    TSqlToken number(int start)
    {
        // The fraction is taken unless a second dot follows, so 1..2 reads as the number 1, the
        // symbol .. and the number 2. 1.5e-3 is read whole.
        while (isDigit(at(m_at)))
            ++m_at;
        if (at(m_at) == u'.' && at(m_at + 1) != u'.') {
            ++m_at;
            while (isDigit(at(m_at)))
                ++m_at;
        }
        // An exponent only when digits follow: 58else is the number 58 and the keyword else.
        if (at(m_at).toLower() == u'e') {
            int exponent = m_at + 1;
            if (at(exponent) == u'+' || at(exponent) == u'-')
                ++exponent;
            if (isDigit(at(exponent))) {
                m_at = exponent;
                while (isDigit(at(m_at)))
                    ++m_at;
            }
        }
        const QStringView text = slice(start, m_at);
        return make(TSqlToken::Kind::Number, start, text, text);
    }

    TSqlToken bind(int start)
    {
        // Steps past the colon. Both text and key hold the name without it, and the name may be
        // empty of nothing but word characters.
        ++m_at;
        while (m_at < m_sql.size() && isWordPart(m_sql.at(m_at)))
            ++m_at;
        const QStringView name = slice(start + 1, m_at);
        return make(TSqlToken::Kind::Bind, start, name, name);
    }

    TSqlToken symbol(int start)
    {
        const QChar c = m_sql.at(m_at);
        // ( + ) with blanks inside also becomes one OuterJoin token. Its text is empty, so nothing
        // of it is written unless a rewrite removes or replaces it.
        if (c == u'(') {
            // (+), also written with blanks inside.
            int i = m_at + 1;
            while (at(i).isSpace())
                ++i;
            if (at(i) == u'+') {
                ++i;
                while (at(i).isSpace())
                    ++i;
                if (at(i) == u')') {
                    m_at = i + 1;
                    return make(TSqlToken::Kind::OuterJoin, start, QStringView(), u"(+)");
                }
            }
        }
        // "::" is taken whole, so the name of a cast's type never reads as a bind.
        static const char* const pairs[] = {"||", "::", ":=", "<=", ">=", "<>", "!=", "^=", "=>", ".."};
        // Each pair is tried against the next two characters. Only when none matches does the
        // single character become the token.
        for (const char* pair : pairs) {
            if (c == QLatin1Char(pair[0]) && at(m_at + 1) == QLatin1Char(pair[1])) {
                m_at += 2;
                const QStringView text = slice(start, m_at);
                // Oracle's ^= is PostgreSQL's <>.
                return make(TSqlToken::Kind::Symbol, start, text == u"^=" ? QStringView(u"<>") : text, text);
            }
        }
        // Any other character becomes a one-character symbol, so this reader never fails.
        const QStringView text = slice(start, ++m_at);
        return make(TSqlToken::Kind::Symbol, start, text, text);
    }

    const QString& m_sql;
    TSqlArena& m_arena;
    int m_at = 0;
    bool m_spaceBefore = false;
};

} // namespace

// Tokens made by rewrites have no position (-1), and their text and key are the same view.
TSqlToken TSqlToken::word(QStringView text, bool spaceBefore)
{
    return madeToken(Kind::Word, text, text, spaceBefore);
}

TSqlToken TSqlToken::symbol(QStringView text, bool spaceBefore)
{
    return madeToken(Kind::Symbol, text, text, spaceBefore);
}

// The key is the plain value kept in the arena, and the text is its PostgreSQL literal, kept there
// too. Both are views, so the arena must outlive the token.
TSqlToken TSqlToken::string(TSqlArena& arena, const QString& value, bool spaceBefore)
{
    const QStringView kept = arena.keep(value);
    return madeToken(Kind::String, arena.keep(PostgresStringLiteral(value)), kept, spaceBefore);
}

TSqlTokens TokenizeOracleSql(const QString& sql, TSqlArena& arena)
{
    // The tokenizer is temporary; the tokens it returns view sql and the arena, not the tokenizer.
    return TTokenizer(sql, arena).run();
}

QString PostgresIdentifier(const QString& oracleName)
{
    // Worked examples: NAVN becomes navn, which is plain and unreserved, so it is returned bare.
    // Navn keeps its capital, is not plain, and becomes "Navn". ORDER becomes order, which is
    // reserved, so it becomes "order". An empty name is never plain and is quoted.
    const QString name = oracleName == oracleName.toUpper() ? oracleName.toLower() : oracleName;
    bool plain = !name.isEmpty() && ((name.at(0) >= u'a' && name.at(0) <= u'z') || name.at(0) == u'_');
    for (const QChar c : name)
        plain = plain && ((c >= u'a' && c <= u'z') || isDigit(c) || c == u'_' || c == u'$');
    if (plain && !reservedWords().contains(name))
        return name;
    // Inner double quotes are doubled inside the quoted name.
    return QLatin1Char('"') + QString(name).replace(u'"', QLatin1StringView("\"\"")) + QLatin1Char('"');
}

QString PostgresStringLiteral(const QString& value)
{
    const QString quoted = OracleStringLiteral(value);
    // With standard_conforming_strings off (a login may turn it off at any time) the server
    // reads a backslash in a plain literal as an escape, and a value could end its literal
    // early. An escape string literal reads the same under both settings.
    // See https://www.postgresql.org/docs/15/sql-syntax-lexical.html#SQL-SYNTAX-STRINGS-ESCAPE
    if (!value.contains(u'\\'))
        return quoted;
    // Example: a\b is first quoted as 'a\b', then written as E'a\\b'.
    return QLatin1Char('E') + QString(quoted).replace(u'\\', QLatin1StringView("\\\\"));
}

QString OracleStringLiteral(const QString& value)
{
    // Each single quote in the value is doubled: it's becomes 'it''s'.
    return QLatin1Char('\'') + QString(value).replace(u'\'', QLatin1StringView("''")) + QLatin1Char('\'');
}
