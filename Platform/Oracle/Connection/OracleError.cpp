#include "OracleError.h"

#include <libpq-fe.h>

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString OracleCode(int errorCode)
{
    return QStringLiteral("ORA-%1").arg(errorCode, 5, 10, QLatin1Char('0'));
}

// What the user reads for an error of this layer or of the server: the code and the
// original text stay after it for support.
struct TErrorText {
    int errorCode;
    const char* bokmal;
    const char* nynorsk;
    // The original text names what failed (a column, a constraint, a table) and follows the
    // code; otherwise it only says in English what the Norwegian text says.
    bool withOriginal;
};

constexpr TErrorText kErrorTexts[] = {
    {1, "Verdien finnes fra før, og den må være unik", "Verdien finst frå før, og han må vere unik", true},
    {54, "Raden er låst av en annen bruker", "Rada er låst av ein annan brukar", false},
    {60, "To brukere ventet på hverandre, og operasjonen ble avbrutt; prøv igjen",
     "To brukarar venta på kvarandre, og operasjonen vart avbroten; prøv igjen", false},
    {900, "Ugyldig SQL-setning", "Ugyldig SQL-setning", true},
    {904, "Ukjent kolonne eller funksjon", "Ukjend kolonne eller funksjon", true},
    {OracleErrorCode::kInvalidCharacter, "Teksten har et tegn som databasen ikke kan ta imot",
     "Teksten har eit teikn som databasen ikkje kan ta imot", false},
    {942, "Tabellen eller visningen finnes ikke", "Tabellen eller visinga finst ikkje", true},
    {OracleErrorCode::kNotAllBound, "Ikke alle variablene har fått en verdi", "Ikkje alle variablane har fått ein verdi",
     true},
    {OracleErrorCode::kBroken, "Operasjonen ble avbrutt", "Operasjonen vart avbroten", false},
    {OracleErrorCode::kLogonDenied, "Feil brukernavn eller passord; påloggingen ble avvist",
     "Feil brukarnamn eller passord; påloggingen vart avvist", false},
    // The refused schema, table or routine is the server's name for it, which tells the
    // user nothing; the trace keeps the statement.
    {1031, "Du har ikke rettigheter til dette", "Du har ikkje rettar til dette", false},
    {OracleErrorCode::kUnknownSavepoint, "Lagringspunktet finnes ikke", "Lagringspunktet finst ikkje", true},
    {1400, "Et felt som må fylles ut, er tomt", "Eit felt som må fyllast ut, er tomt", true},
    {1403, "Fant ingen data", "Fann ingen data", false},
    {1422, "Spørringen ga flere rader enn én", "Spørjinga gav fleire rader enn éi", false},
    {1435, "Brukeren finnes ikke", "Brukaren finst ikkje", true},
    {1476, "Divisjon med null", "Divisjon med null", false},
    {OracleErrorCode::kNonStandardStrings, "Databaseøkten har en innstilling programmet ikke kan arbeide med",
     "Databaseøkta har ei innstilling programmet ikkje kan arbeide med", true},
    {2289, "Sekvensen finnes ikke", "Sekvensen finst ikkje", true},
    {2291, "Raden viser til en rad som ikke finnes", "Rada viser til ei rad som ikkje finst", true},
    {2292, "Raden kan ikke endres eller slettes fordi andre rader viser til den",
     "Rada kan ikkje endrast eller slettast fordi andre rader viser til henne", true},
    {OracleErrorCode::kLostContact, "Forbindelsen til databasen ble brutt", "Sambandet til databasen vart brote", false},
    {OracleErrorCode::kNotConnected, "Ikke tilkoblet databasen", "Ikkje kopla til databasen", false},
    {OracleErrorCode::kBusy, "Databaseøkten er opptatt med en annen operasjon; vent til den er ferdig",
     "Databaseøkta er oppteken med ein annan operasjon; vent til han er ferdig", false},
    {4043, "Objekttypen finnes ikke", "Objekttypen finst ikkje", true},
    {6550, "Navnet er ikke deklarert", "Namnet er ikkje deklarert", true},
    {8177, "Samtidige endringer hindret transaksjonen; prøv igjen", "Samtidige endringar hindra transaksjonen; prøv igjen",
     false},
    {OracleErrorCode::kUnknownService, "Finner ikke databasetjenesten", "Finn ikkje databasetenesta", false},
    {OracleErrorCode::kNoListener, "Får ikke kontakt med databaseserveren", "Får ikkje kontakt med databasetenaren", false},
    {12899, "Verdien er for lang for feltet", "Verdien er for lang for feltet", true},
    {22275, "Ugyldig peker til et stort objekt", "Ugyldig peikar til eit stort objekt", false},
    {22806, "Ukjent attributt", "Ukjend attributt", true},
    {22921, "Objektet er av feil slag", "Objektet er av feil slag", true},
};

// Errors Oracle has no code for, by SQLSTATE.
struct TSqlStateText {
    const char* sqlState;
    const char* bokmal;
    const char* nynorsk;
};

constexpr TSqlStateText kSqlStateTexts[] = {
    // Also what the server says to a text of two statements, which runs one at a time.
    {"42601", "SQL-teksten har en syntaksfeil, eller den har mer enn én setning",
     "SQL-teksten har ein syntaksfeil, eller han har meir enn éi setning"},
};

bool Nynorsk()
{
    return QLocale().language() == QLocale::NorwegianNynorsk;
}

QString LanguageOf(const char* bokmal, const char* nynorsk, bool nynorskWanted)
{
    return QString::fromUtf8(nynorskWanted ? nynorsk : bokmal);
}

// The server's messages raised by the project's own packages: their text is the user's.
bool IsApplicationError(int errorCode)
{
    return errorCode >= 20000 && errorCode <= 20999;
}

QString UserMessage(int errorCode, const QString& text, const QByteArray& sqlState, bool nynorsk)
{
    if (IsApplicationError(errorCode))
        return text;
    const QString original = text.isEmpty() ? QString() : QStringLiteral(": ") + text;
    if (errorCode == 0) {
        const QString code = QStringLiteral("SQLSTATE ") + QString::fromLatin1(sqlState);
        for (const TSqlStateText& known : kSqlStateTexts) {
            if (sqlState == known.sqlState)
                return LanguageOf(known.bokmal, known.nynorsk, nynorsk) + QStringLiteral(" (") + code + original
                       + QLatin1Char(')');
        }
        return sqlState.isEmpty() ? text : text + QStringLiteral(" (") + code + QLatin1Char(')');
    }
    for (const TErrorText& known : kErrorTexts) {
        if (known.errorCode == errorCode)
            return LanguageOf(known.bokmal, known.nynorsk, nynorsk) + QStringLiteral(" (") + OracleCode(errorCode)
                   + (known.withOriginal ? original : QString()) + QLatin1Char(')');
    }
    return OracleCode(errorCode) + original;
}

QString WithoutTrailingNewline(const char* text)
{
    return QString::fromUtf8(text).trimmed();
}

// The verb and the table of the statement's first write, the table as PostgreSQL names it.
struct TWrite {
    QString verb;
    QString table;
};

TWrite FirstWrite(const QString& statement)
{
    static const QString name = QStringLiteral(R"((?:"(?:[^"]|"")+"|[\w$#]+))");
    static const QRegularExpression write(
        QStringLiteral(R"(\b(insert|update|delete|merge)\b(?:\s+(?:into|from))?(?:\s+only)?\s+(?:%1\s*\.\s*)*(%1))").arg(name),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = write.match(statement);
    QString table = match.captured(2);
    if (table.startsWith(QLatin1Char('"')))
        table = table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    else
        table = table.toLower();
    return {match.captured(1).toLower(), table};
}

// Oracle's codes of the two sides of a foreign key.
constexpr int kChildRecordFound = 2292;
constexpr int kParentKeyNotFound = 2291;

// PostgreSQL has one SQLSTATE for both sides of a foreign key and tells them apart only in
// its message, which is in the server's language. It names the referencing table on both
// sides: a statement that deletes, or that writes another table than that, changed a
// referenced key (Oracle's "child record found"); otherwise the row written lacks its parent.
int ForeignKeyErrorCode(const QString& statement, const QString& referencingTable)
{
    const TWrite write = FirstWrite(statement);
    if (write.verb == QLatin1String("delete"))
        return kChildRecordFound;
    if (!write.table.isEmpty() && !referencingTable.isEmpty() && write.table != referencingTable)
        return kChildRecordFound;
    return kParentKeyNotFound;
}

// A table that refers to itself is on both sides of its foreign key, and an update of it
// may break either. The message about a referenced key names the referenced table and the
// referencing one, in every translation of it, and the other message the referencing one
// only: so the message names such a table twice (outside the constraint's name, which may
// contain the table's) when a key still referenced was changed.
bool ChangedAKeyOfItsOwnRows(const QString& message, const QString& table, const QString& constraint)
{
    if (table.isEmpty())
        return false;
    const auto word = [](const QString& name) {
        return QRegularExpression(QStringLiteral(R"((?<![\w$])%1(?![\w$]))").arg(QRegularExpression::escape(name)),
                                  QRegularExpression::UseUnicodePropertiesOption);
    };
    QString rest = message;
    if (!constraint.isEmpty())
        rest.remove(word(constraint));
    int named = 0;
    for (auto names = word(table).globalMatch(rest); names.hasNext(); names.next())
        ++named;
    return named > 1;
}

} // namespace

QString OracleUserMessage(int errorCode, const QString& text, const QByteArray& sqlState, const QLocale& locale)
{
    return UserMessage(errorCode, text, sqlState, locale.language() == QLocale::NorwegianNynorsk);
}

EOracleError::EOracleError(int errorCode, const QString& text, QByteArray sqlState, QString statement)
    // Copies, not moves: the message reads the SQLSTATE in the same call.
    : EOracleError(UserMessage(errorCode, text, sqlState, Nynorsk()), errorCode, sqlState, statement)
{
}

EOracleError::EOracleError(const QString& message, int errorCode, QByteArray sqlState, QString statement)
    : Exception(message)
    , m_errorCode(errorCode)
    , m_sqlState(std::move(sqlState))
    , m_statement(std::move(statement))
{
}

EOracleError EOracleError::WithStatement(QString statement) const
{
    EOracleError copy(*this);
    copy.m_statement = std::move(statement);
    return copy;
}

EOracleError EOracleError::AsCommitInDoubt() const
{
    const QString text = Nynorsk() ? QStringLiteral("Sambandet til databasen vart brote under lagringa; det er ukjent om "
                                                    "endringane vart lagra")
                                   : QStringLiteral("Forbindelsen til databasen ble brutt under lagringen; det er ukjent om "
                                                    "endringene ble lagret");
    EOracleError doubt(text + QStringLiteral(" (") + OracleCode(OracleErrorCode::kLostContact) + QLatin1Char(')'),
                       OracleErrorCode::kLostContact, m_sqlState, m_statement);
    doubt.m_commitInDoubt = true;
    return doubt;
}

int OracleErrorCodeForSqlState(const QByteArray& sqlState, const QString& failedStatement,
                               const QString& constraintTable)
{
    static const QHash<QByteArray, int> codes{
        {"23505", 1},     // unique constraint violated
        {"23502", 1400},  // cannot insert NULL
        {"42501", 1031},  // insufficient privileges
        {"42P01", 942},   // table or view does not exist
        {"22001", 12899}, // value too large for column
        {"22012", 1476},  // divisor is equal to zero
        {"40001", 8177},  // can't serialize access for this transaction
        {"28P01", OracleErrorCode::kLogonDenied}, // a wrong password or an unknown user
        {"28000", OracleErrorCode::kLogonDenied}, // a role that may not log in, or no entry in pg_hba.conf
        {"57014", 1013},  // user requested cancel of current operation
        {"55P03", 54},    // resource busy and acquire with NOWAIT specified
        {"42703", 904},   // invalid identifier
        {"42883", 904},   // an unknown function is an invalid identifier to Oracle too
        {"40P01", 60},    // deadlock detected while waiting for resource
        {"P0002", 1403},  // no data found (SELECT INTO without a row)
        {"P0003", 1422},  // exact fetch returns more than requested number of rows
        {"3B001", OracleErrorCode::kUnknownSavepoint},
        {"57P01", OracleErrorCode::kLostContact}, // the server ended the session
        {"57P02", OracleErrorCode::kLostContact},
        {"57P03", OracleErrorCode::kLostContact},
    };
    if (sqlState.size() == 5 && sqlState.startsWith("NX"))
        return 20000 + sqlState.mid(2).toInt();
    if (sqlState.startsWith("08"))
        return OracleErrorCode::kLostContact;
    if (sqlState == "23503")
        return ForeignKeyErrorCode(failedStatement, constraintTable);
    return codes.value(sqlState, 0);
}

EOracleError OracleErrorFromServer(const PGresult* result, const PGconn* connection, const QString& statement)
{
    const QByteArray sqlState = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = primary ? WithoutTrailingNewline(primary)
                           : WithoutTrailingNewline(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
    if (connection && PQstatus(connection) == CONNECTION_BAD)
        return EOracleError(OracleErrorCode::kLostContact,
                            text.isEmpty() ? QStringLiteral("end-of-file on communication channel") : text, sqlState,
                            statement);
    // When server code ran the statement that failed, the context names it in its first line.
    const char* context = result ? PQresultErrorField(result, PG_DIAG_CONTEXT) : nullptr;
    const QString failedStatement = context ? QString::fromUtf8(context).section(QLatin1Char('\n'), 0, 0) : statement;
    const QString table = QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_TABLE_NAME) : nullptr);
    const QString constraint = QString::fromUtf8(result ? PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME) : nullptr);
    const int code = sqlState == "23503" && ChangedAKeyOfItsOwnRows(text, table, constraint)
                         ? kChildRecordFound
                         : OracleErrorCodeForSqlState(sqlState, failedStatement, table);
    return EOracleError(code, text, sqlState, statement);
}
