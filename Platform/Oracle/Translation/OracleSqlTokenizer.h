#pragma once

#include <QString>
#include <QStringView>
#include <deque>
#include <vector>

// The texts that tokens of one translation view: tokens are copied often while a text
// is rewritten, so they hold views, which are cheap to copy, into the Oracle text, into
// literals, or into this arena.
class TSqlArena {
public:
    QStringView keep(QString text)
    {
        m_texts.push_back(std::move(text));
        return m_texts.back();
    }

private:
    std::deque<QString> m_texts; // a deque never moves what it holds
};

// Whether an unquoted name as written is the given name in upper case, as Oracle folds
// it. Called for nearly every token, so ASCII, by far the most frequent, is compared
// without the Unicode tables.
template <typename UpperCaseName>
bool SameOracleName(QStringView written, UpperCaseName upperCase)
{
    if (written.size() != upperCase.size())
        return false;
    for (qsizetype i = 0; i < written.size(); ++i) {
        char16_t c = written[i].unicode();
        const char16_t u = QChar(upperCase[i]).unicode();
        if (c >= u'a' && c <= u'z')
            c -= u'a' - u'A';
        else if (c >= 0x80)
            c = QChar(c).toUpper().unicode();
        if (c != u)
            return false;
    }
    return true;
}

// One lexical unit of an Oracle text, already in the form PostgreSQL reads it.
struct TSqlToken {
    enum class Kind : unsigned char {
        Word,       // an unquoted identifier or keyword
        QuotedName, // a quoted identifier
        String,     // a string literal
        Number,     // a numeric literal
        Bind,       // a :name bind variable
        Symbol,     // an operator or punctuation
        OuterJoin,  // Oracle's (+) outer-join mark
    };

    Kind kind = Kind::Symbol;
    // Whether whitespace or a comment stood before the token: kept so that the text the
    // server receives reads like the one the caller wrote.
    bool spaceBefore = false;
    // Offset and length of the token in the Oracle text; position is -1 for tokens that a
    // rewrite made.
    int position = -1;
    int length = 0;
    // What PostgreSQL receives (for a bind: its name, numbered when the text is written).
    QStringView text;
    // What rewrites compare: a name as written (words compare without regard to case, as
    // Oracle reads them), a string's value, a symbol itself.
    QStringView key;

    bool isWord(QLatin1StringView upperCaseWord) const { return kind == Kind::Word && SameOracleName(key, upperCaseWord); }
    bool isSymbol(QLatin1StringView symbol) const
    {
        // Symbols are one or two characters: compared here without a call.
        if (kind != Kind::Symbol || key.size() != symbol.size())
            return false;
        for (qsizetype i = 0; i < key.size(); ++i) {
            if (key[i].unicode() != symbol[i].unicode())
                return false;
        }
        return true;
    }
    // A name: a word or a quoted identifier.
    bool isName() const { return kind == Kind::Word || kind == Kind::QuotedName; }
    // Oracle's own name of a name token: upper case unless quoted.
    QString oracleName() const { return kind == Kind::Word ? key.toString().toUpper() : key.toString(); }
    // Whether the name token names what Oracle calls oracleName.
    bool names(const QString& oracleName) const { return kind == Kind::Word ? SameOracleName(key, oracleName) : key == oracleName; }

    // Tokens a rewrite makes. Their texts must outlive the translation: literals, the
    // Oracle text or the arena.
    static TSqlToken word(QStringView text, bool spaceBefore = true);
    static TSqlToken symbol(QStringView text, bool spaceBefore = false);
    // A string literal; its PostgreSQL spelling is kept in the arena.
    static TSqlToken string(TSqlArena& arena, const QString& value, bool spaceBefore = true);
};

using TSqlTokens = std::vector<TSqlToken>;

// Splits an Oracle text into tokens: strings with '' escapes and q'[...]' quoting,
// quoted identifiers, -- and /* */ comments, :name binds (never inside strings, comments
// or after the :: of a cast), numbers (also when a keyword follows without a blank, as
// in 58and). Raises ESqlTranslationError for an unterminated string, identifier or comment.
// The tokens view sql and the arena, which must outlive them.
TSqlTokens TokenizeOracleSql(const QString& sql, TSqlArena& arena);

// The PostgreSQL spelling of an identifier that Oracle reads as the given name: Oracle
// folds unquoted names to upper case and PostgreSQL to lower case, so a name in upper
// case becomes lower case; it is quoted whenever PostgreSQL would not read it unquoted.
QString PostgresIdentifier(const QString& oracleName);

// A PostgreSQL string literal with the given value, which the server reads alike whatever
// the session's standard_conforming_strings.
QString PostgresStringLiteral(const QString& value);

// An Oracle string literal with the given value, for Oracle text that is translated later.
QString OracleStringLiteral(const QString& value);
