/*
 * Builds and runs anonymous PL/SQL blocks that each call one package routine, for two kinds of
 * client. OraclePackageCallBlock writes the block's text. TOraclePackageCall keeps one query and
 * rebuilds its text and variables only when a call's shape differs from the last; it then binds
 * the values, executes, and reads OUT values and the result back. TOraclePackage infers each
 * parameter's type from the QVariants it is given, while TOracleCustomPackage takes typed
 * parameters or a routine table and manages temporary CLOB locators around the call. Every name
 * that reaches the block's text passes RequireName first.
 */
#include "OraclePackage.h"

#include <QRegularExpression>

namespace {

const QString kFunctionResult = QStringLiteral("function_result");

// Booleans bind as integers because the block converts them with sys.diutil; a value outside the
// enum falls back to a string.
TOracleVariableType BindType(TPlsqlType type)
{
    switch (type) {
    case TPlsqlType::Number:
        return otFloat;
    case TPlsqlType::String:
        return otString;
    case TPlsqlType::Date:
        return otDate;
    case TPlsqlType::Boolean:
    case TPlsqlType::Integer:
        return otInteger;
    case TPlsqlType::Clob:
        return otCLOB;
    }
    return otString;
}

QString BindName(const TPackageParameter& parameter, size_t index)
{
    // Positional parameters are named by their position from 1, so the third unnamed one binds as
    // :P3.
    return parameter.name.isEmpty() ? QStringLiteral("P%1").arg(index + 1) : parameter.name;
}

// Names are written into the block's text: only identifiers, quoted or not, pass.
void RequireName(const QString& name, bool dotted)
{
    // A part is either a quoted name with no quote inside or a letter followed by letters, digits,
    // _, $ or #. A chain is one to three such parts joined by full stops, so "S".P passes and P X
    // does not.
    static const QRegularExpression part(QStringLiteral(R"(^(?:"[^"]+"|[A-Za-z][A-Za-z0-9_$#]*)$)"));
    static const QRegularExpression chain(
        QStringLiteral(R"(^(?:"[^"]+"|[A-Za-z][A-Za-z0-9_$#]*)(?:\.(?:"[^"]+"|[A-Za-z][A-Za-z0-9_$#]*)){0,2}$)"));
    if (!(dotted ? chain : part).match(name).hasMatch())
        throw EOracleError(6550, QStringLiteral("identifier '%1' must be declared").arg(name));
}

} // namespace

// Example: package PKG, routine F, a named IN boolean A, a named OUT number B and a boolean result
// give these lines: declare / function_result boolean; / A boolean; / begin / A :=
// sys.diutil.int_to_bool(:A); / function_result := PKG.F( / A => A, / B => :B); / :function_result
// := sys.diutil.bool_to_int(function_result); / end;
QString OraclePackageCallBlock(const QString& package, const QString& routine,
                               const std::vector<TPackageParameter>& parameters, std::optional<TPlsqlType> result)
{
    const bool booleanResult = result == TPlsqlType::Boolean;
    QStringList lines;
    QStringList booleans;
    bool anyBoolean = booleanResult;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == TPlsqlType::Boolean) {
            booleans << BindName(parameters[i], i);
            anyBoolean = true;
        }
    }
    // A declare section is written only when some boolean needs a PL/SQL local, and each local is
    // named as its bind variable.
    if (anyBoolean) {
        lines << QStringLiteral("declare");
        if (booleanResult)
            lines << QStringLiteral("  function_result boolean;");
        for (const QString& name : std::as_const(booleans))
            lines << QStringLiteral("  %1 boolean;").arg(name);
    }
    lines << QStringLiteral("begin");
    for (size_t i = 0; i < parameters.size(); ++i) {
        // Only IN booleans are converted on the way in; an OUT boolean's local starts null and is
        // converted on the way out after the call.
        if (parameters[i].type == TPlsqlType::Boolean && !parameters[i].out)
            lines << QStringLiteral("  %1 := sys.diutil.int_to_bool(:%1);").arg(BindName(parameters[i], i));
    }
    QString call = QStringLiteral("  ");
    if (booleanResult)
        call += QStringLiteral("function_result := ");
    else if (result)
        call += QStringLiteral(":function_result := ");
    call += package + QLatin1Char('.') + routine;
    QStringList arguments;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const TPackageParameter& parameter = parameters[i];
        const QString bind = BindName(parameter, i);
        // A boolean argument is the local variable, not the bind; only the conversion lines use
        // the bind.
        const QString value = parameter.type == TPlsqlType::Boolean ? bind : QLatin1Char(':') + bind;
        arguments << (parameter.name.isEmpty() ? value : parameter.name + QStringLiteral(" => ") + value);
    }
    // A single argument stays on the call's line, several go one per line, and with none the call
    // has no parentheses, as PKG.P;.
    if (arguments.size() == 1) {
        call += QLatin1Char('(') + arguments.front() + QStringLiteral(");");
        lines << call;
    } else if (arguments.size() > 1) {
        lines << call + QLatin1Char('(');
        for (qsizetype i = 0; i < arguments.size(); ++i)
            lines << QStringLiteral("    ") + arguments[i] + (i + 1 < arguments.size() ? QStringLiteral(",") : QStringLiteral(");"));
    } else {
        lines << call + QLatin1Char(';');
    }
    if (booleanResult)
        lines << QStringLiteral("  :function_result := sys.diutil.bool_to_int(function_result);");
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == TPlsqlType::Boolean && parameters[i].out)
            lines << QStringLiteral("  :%1 := sys.diutil.bool_to_int(%1);").arg(BindName(parameters[i], i));
    }
    lines << QStringLiteral("end;");
    return lines.join(QLatin1Char('\n'));
}

bool TOraclePackageCall::SameShape(const QString& package, const QString& routine,
                                   const std::vector<TPackageParameter>& parameters, std::optional<TPlsqlType> result) const
{
    // Only the shape counts, never the values; the result, count, routine and package are compared
    // before each parameter.
    if (!m_shaped || result != m_result || parameters.size() != m_shape.size() || routine != m_routine || package != m_package)
        return false;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const TShapeParameter& known = m_shape[i];
        if (parameters[i].type != known.type || parameters[i].out != known.out || parameters[i].name != known.name)
            return false;
    }
    return true;
}

void TOraclePackageCall::Reshape(const QString& package, const QString& routine,
                                 const std::vector<TPackageParameter>& parameters, std::optional<TPlsqlType> result)
{
    // Cleared first, so that a failure part way through leaves the call unshaped and the next call
    // rebuilds it.
    m_shaped = false;
    const QString block = OraclePackageCallBlock(package, routine, parameters, result);
    // Variables are deleted only when the text changes; with the same text the existing variables
    // stay, and the loop below declares them again.
    if (block != m_query.SQL())
        m_query.DeleteVariables();
    m_query.SetSQL(block);
    if (result)
        m_query.DeclareVariable(kFunctionResult, BindType(*result));
    for (size_t i = 0; i < parameters.size(); ++i)
        m_query.DeclareVariable(BindName(parameters[i], i), BindType(parameters[i].type));
    // Positions are taken once every variable is declared.
    m_resultVariable = result ? m_query.VariableIndex(kFunctionResult) : -1;
    // Each shape entry keeps its parameter's variable position, so binding and reading need no
    // lookup by name.
    m_shape.clear();
    for (size_t i = 0; i < parameters.size(); ++i) {
        const TPackageParameter& parameter = parameters[i];
        m_shape.push_back({parameter.name, parameter.type, parameter.out, m_query.VariableIndex(BindName(parameter, i))});
    }
    m_package = package;
    m_routine = routine;
    m_result = result;
    m_shaped = true;
}

void TOraclePackageCall::SetResult(std::optional<TPlsqlType> result, TLOBLocator* resultClob)
{
    // A CLOB result binds the caller's locator. Any other result is reset to NULL, so the last
    // call's value cannot be read back. A procedure has nothing to set.
    if (result == TPlsqlType::Clob) {
        NAX_ASSERT(resultClob);
        m_query.SetVariableAt(m_resultVariable, QVariant::fromValue(resultClob));
    } else if (result) {
        m_query.SetVariableAt(m_resultVariable, QVariant());
    }
}

void TOraclePackageCall::Bind(size_t position, const QVariant* value, TLOBLocator* clob)
{
    const TShapeParameter& parameter = m_shape[position];
    // The CLOB case comes first, so an OUT CLOB gets its locator rather than NULL; value is read
    // only for non-CLOB IN parameters.
    if (parameter.type == TPlsqlType::Clob) {
        NAX_ASSERT(clob);
        m_query.SetVariableAt(parameter.variable, QVariant::fromValue(clob));
    } else if (parameter.out) {
        m_query.SetVariableAt(parameter.variable, QVariant());
    } else if (parameter.type == TPlsqlType::Boolean && !value->isNull()) {
        // A true IN boolean binds 1 and a false one 0, which the block turns back with
        // sys.diutil.int_to_bool.
        m_query.SetVariableAt(parameter.variable, value->toBool() ? 1 : 0);
    } else {
        m_query.SetVariableAt(parameter.variable, *value);
    }
}

QVariant TOraclePackageCall::Read(int variable, TPlsqlType type) const
{
    const QVariant& value = m_query.VariableAt(variable);
    // A non-null integer from bool_to_int becomes true when it is not 0; a null boolean and every
    // other type come back as bound.
    return type == TPlsqlType::Boolean && !value.isNull() ? QVariant(value.toLongLong() != 0) : value;
}

QVariant TOraclePackageCall::Run(const QString& package, const QString& routine, std::vector<TPackageParameter>& parameters,
                                 std::optional<TPlsqlType> result, TLOBLocator* resultClob)
{
    if (!SameShape(package, routine, parameters, result))
        Reshape(package, routine, parameters, result);
    // Every value is set, so that nothing of the last call's stays: OUT variables go in as
    // NULL.
    SetResult(result, resultClob);
    // Each OUT value is cleared before binding, so after a failed Execute it reads null.
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].out)
            parameters[i].value = QVariant();
        Bind(i, &parameters[i].value, parameters[i].clob);
    }
    m_query.Execute();
    for (size_t i = 0; i < parameters.size(); ++i) {
        // OUT CLOBs are skipped because their contents are in the locators bound above.
        if (parameters[i].out && parameters[i].type != TPlsqlType::Clob)
            parameters[i].value = Read(m_shape[i].variable, parameters[i].type);
    }
    // A CLOB result is in resultClob, so the return value is then a null QVariant.
    return result && *result != TPlsqlType::Clob ? Read(m_resultVariable, *result) : QVariant();
}

QVariant TOraclePackageCall::Run(const QString& package, const TPlsqlRoutine& routine,
                                 std::span<const TPackageArgument> arguments, TLOBLocator* resultClob)
{
    const std::vector<TPackageParameter>& parameters = routine.parameters;
    NAX_ASSERT(arguments.size() == parameters.size());
    // The table lives as long as the program, so its address identifies the routine; only a call
    // of another routine is checked and compared.
    if (&routine != m_tableRoutine) {
        // The name is quoted so the server keeps its case; RequireName then rejects a name with a
        // quote inside it.
        const QString quoted = QLatin1Char('"') + routine.name + QLatin1Char('"');
        RequireName(quoted, false);
        if (!SameShape(package, quoted, parameters, routine.result))
            Reshape(package, quoted, parameters, routine.result);
        m_tableRoutine = &routine;
    }
    SetResult(routine.result, resultClob);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const TPackageArgument& argument = arguments[i];
        // An OUT argument's in pointer is null, which Bind never reads for an OUT parameter; an
        // OUT CLOB binds the locator its unique_ptr holds.
        Bind(i, argument.in, argument.outClob ? argument.outClob->get() : argument.inClob);
    }
    m_query.Execute();
    for (size_t i = 0; i < arguments.size(); ++i) {
        // Only OUT values are written back; an OUT CLOB argument has no out pointer.
        if (arguments[i].out)
            *arguments[i].out = Read(m_shape[i].variable, parameters[i].type);
    }
    return routine.result && *routine.result != TPlsqlType::Clob ? Read(m_resultVariable, *routine.result) : QVariant();
}

TOraclePackage::TOraclePackage(QObject* parent)
    : QObject(parent)
{
}

void TOraclePackage::SetPackageName(const QString& name)
{
    RequireName(name, true);
    m_packageName = name;
}

QVariant TOraclePackage::Call(const QString& name, const QVariantList& values, std::optional<TPlsqlType> result)
{
    // The check runs only when the routine name changes, so repeated calls of one routine skip the
    // regular expression.
    if (name != m_checkedRoutine) {
        RequireName(name, false);
        m_checkedRoutine = name;
    }
    m_parameters.clear();
    // Named mode reads the list as pairs: {"a", 1, "b", parString} gives A as an IN integer and B
    // as an OUT string.
    const bool named = m_parameterMode == pmNamed;
    NAX_ASSERT(!named || values.size() % 2 == 0);
    for (qsizetype i = 0; i < values.size(); i += named ? 2 : 1) {
        TPackageParameter parameter;
        const QVariant& value = values[named ? i + 1 : i];
        if (named) {
            // Parameter names are upper-cased, as TPackageParameter's name expects, and checked
            // like any name in the block.
            parameter.name = values[i].toString().toUpper();
            RequireName(parameter.name, false);
        }
        // A TOracleOut marker such as parInteger makes an OUT parameter of its type; anything else
        // is an IN value.
        if (value.metaType() == QMetaType::fromType<TOracleOut>()) {
            parameter.out = true;
            parameter.type = value.value<TOracleOut>().type;
        } else {
            parameter.value = value;
            switch (value.metaType().id()) {
            case QMetaType::Bool:
                parameter.type = TPlsqlType::Boolean;
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                parameter.type = TPlsqlType::Integer;
                break;
            case QMetaType::Double:
                parameter.type = TPlsqlType::Number;
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                parameter.type = TPlsqlType::Date;
                break;
            // Every other type binds as a string, an invalid (null) QVariant included.
            default:
                parameter.type = TPlsqlType::String;
            }
        }
        m_parameters.push_back(parameter);
    }
    // m_parameters outlives the call so that GetParameter can read the OUT values written back
    // into it.
    return m_call.Run(m_packageName, name, m_parameters, result);
}

void TOraclePackage::CallProcedure(const QString& name, const QVariantList& parameters)
{
    Call(name, parameters, std::nullopt);
}

qint64 TOraclePackage::CallIntegerFunction(const QString& name, const QVariantList& parameters)
{
    return Call(name, parameters, TPlsqlType::Integer).toLongLong();
}

double TOraclePackage::CallFloatFunction(const QString& name, const QVariantList& parameters)
{
    return Call(name, parameters, TPlsqlType::Number).toDouble();
}

QString TOraclePackage::CallStringFunction(const QString& name, const QVariantList& parameters)
{
    return Call(name, parameters, TPlsqlType::String).toString();
}

bool TOraclePackage::CallBooleanFunction(const QString& name, const QVariantList& parameters)
{
    return Call(name, parameters, TPlsqlType::Boolean).toBool();
}

QVariant TOraclePackage::GetParameter(int index) const
{
    // In named mode a pair takes two slots of the list: with {"a", 1, "b", parString}, index 2 and
    // index 3 both reach B at position 1.
    const int position = m_parameterMode == pmNamed ? index / 2 : index;
    NAX_ASSERT(position >= 0 && size_t(position) < m_parameters.size());
    return m_parameters[size_t(position)].value;
}

TOracleCustomPackage::TOracleCustomPackage(const QString& schema, const QString& package, QObject* parent)
    : QObject(parent)
    , m_packageName(package.isEmpty() ? QString()
                                      : (schema.isEmpty() ? QString() : QLatin1Char('"') + schema + QStringLiteral("\".")) + QLatin1Char('"')
                            + package + QLatin1Char('"'))
{
    // Schema S and package P give "S"."P", quoted so their case is kept as given; an empty package
    // leaves the name empty and unchecked.
    if (!package.isEmpty())
        RequireName(m_packageName, true);
}

TPackageParameter TOracleCustomPackage::In(const QString& name, TPlsqlType type, const QVariant& value)
{
    // The fields are in declaration order: name, type, out, value and CLOB locator.
    return {name, type, false, value, nullptr};
}

TPackageParameter TOracleCustomPackage::InClob(const QString& name, TLOBLocator* locator)
{
    return {name, TPlsqlType::Clob, false, {}, locator};
}

TPackageParameter TOracleCustomPackage::Out(const QString& name, TPlsqlType type)
{
    return {name, type, true, {}, nullptr};
}

TPackageParameter TOracleCustomPackage::OutClob(const QString& name)
{
    return {name, TPlsqlType::Clob, true, {}, nullptr};
}

TOracleCustomPackage::TOracleCustomPackage(const QString& schema, const QString& package,
                                           std::span<const TPlsqlRoutine> routines, QObject* parent)
    : TOracleCustomPackage(schema, package, parent)
{
    m_routines = routines;
}

QVariant TOracleCustomPackage::Run(size_t routine, std::span<const TPackageArgument> arguments, TLOBLocator* resultClob)
{
    // A package may run only if it has a name and the routine id lies inside the table.
    NAX_ASSERT(!m_packageName.isEmpty() && routine < m_routines.size());
    // OUT values are cleared on entry; OUT CLOBs get new locators, which stay the caller's
    // only when the call succeeds.
    for (const TPackageArgument& argument : arguments) {
        // An OUT CLOB's unique_ptr gets a fresh temporary locator before the call binds it, and
        // any locator it held is dropped.
        if (argument.out)
            *argument.out = QVariant();
        else if (argument.outClob)
            argument.outClob->reset(TLOBLocator::CreateTemporary(Session(), otCLOB));
    }
    try {
        return m_call.Run(m_packageName, m_routines[routine], arguments, resultClob);
    } catch (...) {
        // On any failure the new locators are freed again, leaving the caller's pointers empty,
        // and the exception passes on unchanged.
        for (const TPackageArgument& argument : arguments) {
            if (argument.outClob)
                argument.outClob->reset();
        }
        throw;
    }
}

std::unique_ptr<TLOBLocator> TOracleCustomPackage::RunClob(size_t routine, std::span<const TPackageArgument> arguments)
{
    // The result locator is made before the call; if Run throws, the unique_ptr frees it.
    std::unique_ptr<TLOBLocator> locator(TLOBLocator::CreateTemporary(Session(), otCLOB));
    Run(routine, arguments, locator.get());
    return locator;
}

std::unique_ptr<TLOBLocator> TOracleCustomPackage::TakeClob(TPackageParameter& parameter)
{
    NAX_ASSERT(parameter.out && parameter.type == TPlsqlType::Clob);
    // The parameter's pointer is emptied, so the locator has a single owner.
    return std::unique_ptr<TLOBLocator>(std::exchange(parameter.clob, nullptr));
}

QVariant TOracleCustomPackage::Run(const QString& routine, std::optional<TPlsqlType> result,
                                   std::vector<TPackageParameter>& parameters, TLOBLocator* resultClob)
{
    // The quoted name is cached beside the name as given, so an unchanged routine skips the check.
    if (routine != m_routine) {
        const QString quoted = QLatin1Char('"') + routine + QLatin1Char('"');
        RequireName(quoted, false);
        m_routine = routine;
        m_quotedRoutine = quoted;
    }
    NAX_ASSERT(!m_packageName.isEmpty());
    // The new locators are held here during the call; a throwing Run destroys them along with this
    // vector.
    std::vector<std::unique_ptr<TLOBLocator>> created;
    for (TPackageParameter& parameter : parameters) {
        if (parameter.out && parameter.type == TPlsqlType::Clob) {
            created.emplace_back(TLOBLocator::CreateTemporary(Session(), otCLOB));
            parameter.clob = created.back().get();
        }
    }
    const QVariant value = m_call.Run(m_packageName, m_quotedRoutine, parameters, result, resultClob);
    // The call succeeded: the OUT CLOBs are the caller's now.
    for (auto& locator : created)
        locator.release();
    return value;
}

void TOracleCustomPackage::CallProcedure(const QString& routine, std::vector<TPackageParameter>& parameters)
{
    Run(routine, std::nullopt, parameters);
}

QVariant TOracleCustomPackage::CallFunction(const QString& routine, TPlsqlType result, std::vector<TPackageParameter>& parameters)
{
    // A CLOB function goes through CallClobFunction, which supplies the result locator.
    NAX_ASSERT(result != TPlsqlType::Clob);
    return Run(routine, result, parameters);
}

std::unique_ptr<TLOBLocator> TOracleCustomPackage::CallClobFunction(const QString& routine,
                                                                    std::vector<TPackageParameter>& parameters)
{
    std::unique_ptr<TLOBLocator> locator(TLOBLocator::CreateTemporary(Session(), otCLOB));
    Run(routine, TPlsqlType::Clob, parameters, locator.get());
    return locator;
}
