/*
 * Compares a package client with its server schema, using signature lines in one shared form,
 * NAME|p or f|name:mode:type,...|result. Server reads the lines from pg_proc, Table builds them
 * from a client's table of routines, and Client rebuilds one line from the block of the client's
 * last call. Drifted pairs the table's lines with the server's by name and reports each name whose
 * lines differ. Every list is sorted on the Qt side, so lists from different sources compare in
 * the same order.
 */
#include "PackageTestSupport.h"

#include <QMap>
#include <QRegularExpression>

namespace PackageSignatures {

QStringList Server(OracleTest::PgClient superuser, const QString& schema)
{
    // The schema goes into the text as %1 and is cast to regnamespace. A function returning a
    // single record with OUT parameters and no function_result is reported with shape p. In the
    // parameter list only mode o counts as out; IN and INOUT both print as i. When proargmodes is
    // NULL, array_fill marks every argument as i. The result column is - for shape p; otherwise it
    // is the type of the function_result argument, or the declared return type when there is none.
    QStringList routines = superuser.Query(QStringLiteral(R"SQL(
        WITH r AS (
          -- A function whose only results are its OUT values (no function_result) has a
          -- procedure's shape: it is how the server marks a procedure that only reads.
          SELECT p.*, CASE WHEN p.prokind = 'f' AND p.prorettype = 'record'::regtype AND NOT p.proretset
                                AND 'o' = ANY (p.proargmodes) AND NOT 'function_result' = ANY (p.proargnames)
                           THEN 'p' ELSE p.prokind::text END AS shape
            FROM pg_proc p WHERE p.pronamespace = '%1'::regnamespace)
        SELECT upper(p.proname) || '|' || p.shape || '|' ||
               coalesce((SELECT string_agg(upper(a.name) || ':' || CASE a.mode WHEN 'o' THEN 'o' ELSE 'i' END || ':' ||
                                           format_type(a.type, NULL), ',' ORDER BY a.i)
                           FROM unnest(p.proargnames, coalesce(p.proargmodes, array_fill('i'::"char", ARRAY[p.pronargs::integer])),
                                       coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY a(name, mode, type, i)
                          WHERE a.name <> 'function_result'), '') || '|' ||
               CASE WHEN p.shape = 'p' THEN '-'
                    ELSE coalesce((SELECT format_type(a.type, NULL)
                                     FROM unnest(p.proargnames, coalesce(p.proallargtypes, p.proargtypes::oid[])) a(name, type)
                                    WHERE a.name = 'function_result'), format_type(p.prorettype, NULL)) END
          FROM r p ORDER BY 1)SQL").arg(schema));
    // Sorted again because ORDER BY 1 follows the server's collation, which need not match
    // QStringList::sort, and the lines are compared with lists sorted here.
    routines.sort();
    return routines;
}

QStringList Table(std::span<const TPlsqlRoutine> routines)
{
    // The server's names of the types, as format_type writes them.
    const QMap<TPlsqlType, QString> typeNames{
        {TPlsqlType::Number, QStringLiteral("numeric")}, {TPlsqlType::String, QStringLiteral("text")},
        {TPlsqlType::Clob, QStringLiteral("text")}, {TPlsqlType::Date, QStringLiteral("timestamp without time zone")},
        {TPlsqlType::Boolean, QStringLiteral("boolean")}, {TPlsqlType::Integer, QStringLiteral("integer")}};
    // A type with no entry in the map gives an empty string, so such a parameter prints as NAME:i:
    // with no type after it.
    const auto typeOf = [&](TPlsqlType type) { return typeNames.value(type); };
    QStringList table;
    for (const TPlsqlRoutine& routine : routines) {
        QStringList parameters;
        for (const TPackageParameter& parameter : routine.parameters)
            parameters << parameter.name + (parameter.out ? QStringLiteral(":o:") : QStringLiteral(":i:")) + typeOf(parameter.type);
        // Having a result makes the routine f with that result's type; a routine with no result is
        // p with the result -, matching how Server prints procedures.
        table << routine.name + (routine.result ? QStringLiteral("|f|") : QStringLiteral("|p|")) + parameters.join(QLatin1Char(','))
                + QLatin1Char('|') + (routine.result ? typeOf(*routine.result) : QStringLiteral("-"));
    }
    table.sort();
    return table;
}

QStringList Drifted(std::span<const TPlsqlRoutine> routines, const QStringList& server)
{
    // For example, table line A|f||numeric and server line A|p||- give "A: table A|f||numeric,
    // server A|p||-". A name found on only one side shows none for the other side.
    QMap<QString, QStringList> byName; // a name's [table line, server line]
    const auto add = [&](const QStringList& lines, qsizetype side) {
        for (const QString& line : lines) {
            QStringList& both = byName[line.section(QLatin1Char('|'), 0, 0)];
            // resize fills only the slots it adds with none, so a line recorded earlier for the
            // name is kept.
            both.resize(2, QStringLiteral("none"));
            // Several lines with the same name on one side, such as overloads, are joined with " &
            // ", so each name is compared as a whole.
            both[side] = both[side] == QStringLiteral("none") ? line : both[side] + QStringLiteral(" & ") + line;
        }
    };
    add(Table(routines), 0);
    add(server, 1);
    QStringList drifted;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (it.value()[0] != it.value()[1])
            drifted << it.key() + QStringLiteral(": table ") + it.value()[0] + QStringLiteral(", server ") + it.value()[1];
    }
    return drifted;
}

QString Client(const TOracleCustomPackage& package, const std::function<bool(const QVariant&)>& isIn)
{
    // Everything is read back from the last call's block text and its variables, so this must run
    // after the call has been made, whether or not the server refused it.
    const TOracleQuery& call = package.LastCall();
    const QString block = call.SQL();
    const auto typeOf = [&](const QString& variable) {
        // A boolean parameter is passed through a local declared in the block as "  NAME
        // boolean;", with its bind typed as an integer. It prints as boolean only when the bind
        // really is otInteger; any other combination prints ?.
        if (block.contains(QStringLiteral("  %1 boolean;").arg(variable)))
            return call.VariableType(variable) == otInteger ? QStringLiteral("boolean") : QStringLiteral("?");
        switch (call.VariableType(variable)) {
        case otFloat:
            return QStringLiteral("numeric");
        case otString:
        case otCLOB:
            return QStringLiteral("text");
        case otDate:
            return QStringLiteral("timestamp without time zone");
        default:
            return QStringLiteral("?");
        }
    };
    // The routine is the last quoted name of the call, before its arguments or its end.
    const QString routine = QRegularExpression(QStringLiteral("\\.\"(\\w+)\"(?=\\(|;)")).match(block).captured(1);
    QStringList parameters;
    // Each NAME => :BIND or NAME => LOCAL pair yields a parameter, and the variable is looked up
    // by the parameter's name; this relies on the generated block naming each bind like its
    // parameter.
    for (const auto& argument : QRegularExpression(QStringLiteral("(\\w+) => :?(\\w+)")).globalMatch(block)) {
        const QString name = argument.captured(1);
        // A boolean goes in through the block's local variable.
        const bool in = isIn(call.GetVariable(name)) || block.contains(QStringLiteral("  %1 boolean;").arg(name));
        parameters << name + (in ? QStringLiteral(":i:") : QStringLiteral(":o:")) + typeOf(name);
    }
    // The block is a function call when it assigns function_result; the result's type is then the
    // type of that variable.
    const bool function = block.contains(QStringLiteral("function_result :="));
    return routine + (function ? QStringLiteral("|f|") : QStringLiteral("|p|")) + parameters.join(QLatin1Char(','))
        + QLatin1Char('|') + (function ? typeOf(QStringLiteral("function_result")) : QStringLiteral("-"));
}

} // namespace PackageSignatures
