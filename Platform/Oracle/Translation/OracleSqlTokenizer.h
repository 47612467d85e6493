#pragma once

#include <QString>
#include <vector>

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
    QString text;
    // What rewrites compare: a word or bind name in upper case, a quoted name or a string's
    // value as written, a symbol itself.
    QString key;

    bool isWord(QLatin1StringView upperCaseWord) const { return kind == Kind::Word && key == upperCaseWord; }
    bool isSymbol(QLatin1StringView symbol) const { return kind == Kind::Symbol && key == symbol; }
    // A name: a word or a quoted identifier.
    bool isName() const { return kind == Kind::Word || kind == Kind::QuotedName; }

    static TSqlToken word(const QString& text, bool spaceBefore = true);
    static TSqlToken symbol(const QString& text, bool spaceBefore = false);
    static TSqlToken string(const QString& value, bool spaceBefore = true);
    static TSqlToken quotedName(const QString& name, bool spaceBefore = true);
};

using TSqlTokens = std::vector<TSqlToken>;

// Splits an Oracle text into tokens: strings with '' escapes and q'[...]' quoting,
// quoted identifiers, -- and /* */ comments, :name binds (never inside strings, comments
// or after the :: of a cast), numbers (also when a keyword follows without a blank, as
// in 58and). Raises ESqlTranslationError for an unterminated string, identifier or comment.
TSqlTokens TokenizeOracleSql(const QString& sql);

// The PostgreSQL spelling of an identifier that Oracle reads as the given name: Oracle
// folds unquoted names to upper case and PostgreSQL to lower case, so a name in upper
// case becomes lower case; it is quoted whenever PostgreSQL would not read it unquoted.
QString PostgresIdentifier(const QString& oracleName);

// A PostgreSQL string literal with the given value.
QString PostgresStringLiteral(const QString& value);
