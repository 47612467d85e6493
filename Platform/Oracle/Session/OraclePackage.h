#pragma once

#include "OracleLob.h"
#include "OracleQuery.h"

#include <QObject>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TOracleSession;

// The PL/SQL type of a server routine's parameter or result, which decides its bind.
enum class TPlsqlType { Number, String, Date, Boolean, Clob, Integer };

// One parameter of a package call. A boolean travels as an integer and is converted in the
// block, as sys.diutil does.
struct TPackageParameter {
    QString name; // as on the server, upper case; empty for a positional parameter
    TPlsqlType type = TPlsqlType::String;
    bool out = false;
    QVariant value;               // IN: the caller's value (null stays null)
    TLOBLocator* clob = nullptr;  // a CLOB's locator, IN or OUT
};

// A parameter's direction in a package client's table of routines.
enum class TPlsqlMode { In, Out };

// One routine of a package client's table: its name on the server (upper case), its result
// (none for a procedure) and its parameters (name, type and direction; no values).
struct TPlsqlRoutine {
    QString name;
    std::optional<TPlsqlType> result;
    std::vector<TPackageParameter> parameters;
};

// What a client method passes for one parameter of its routine, by address, so that a call
// copies no value before it binds it: an IN value or CLOB locator, or where an OUT value or
// OUT CLOB goes.
struct TPackageArgument {
    explicit TPackageArgument(const QVariant& value)
        : in(&value)
    {
    }
    explicit TPackageArgument(QVariant& value)
        : out(&value)
    {
    }
    explicit TPackageArgument(TLOBLocator* locator)
        : inClob(locator)
    {
    }
    explicit TPackageArgument(std::unique_ptr<TLOBLocator>& locator)
        : outClob(&locator)
    {
    }
    explicit TPackageArgument(const QVariant&&) = delete;

    const QVariant* in = nullptr;
    QVariant* out = nullptr;
    TLOBLocator* inClob = nullptr;
    std::unique_ptr<TLOBLocator>* outClob = nullptr;
};

// The C++ types of a table's parameters and results: variants, so that any value may be
// null, and CLOBs as locators (an OUT CLOB and a CLOB result belong to the caller).
template <TPlsqlMode, TPlsqlType>
struct TPlsqlArgumentOf {
    using Type = const QVariant&;
};
template <TPlsqlType T>
struct TPlsqlArgumentOf<TPlsqlMode::Out, T> {
    using Type = QVariant&;
};
template <>
struct TPlsqlArgumentOf<TPlsqlMode::In, TPlsqlType::Clob> {
    using Type = TLOBLocator*;
};
template <>
struct TPlsqlArgumentOf<TPlsqlMode::Out, TPlsqlType::Clob> {
    using Type = std::unique_ptr<TLOBLocator>&;
};
template <TPlsqlType T>
using TPlsqlResult = std::conditional_t<T == TPlsqlType::Clob, std::unique_ptr<TLOBLocator>, QVariant>;

// The block of one package call: package is the full package name as the block writes it
// (schema and package, each quoted or not, joined by full stops). Named parameters read
// NAME => :NAME, positional ones :P<n>; a function's result is :FUNCTION_RESULT.
QString OraclePackageCallBlock(const QString& package, const QString& routine,
                               const std::vector<TPackageParameter>& parameters, std::optional<TPlsqlType> result);

// The query that a package client runs its calls on. A call of the same shape as the last
// (routine, result, and each parameter's name, type and direction) keeps the block's text,
// its translation and its variables, and only sets the values: a client that calls the
// same routine again and again builds nothing but them.
class TOraclePackageCall {
public:
    TOracleQuery& Query() { return m_query; }
    const TOracleQuery& Query() const { return m_query; }

    // Runs the call (the text and variables are replaced first when the shape changed); OUT
    // values are written back into the parameters' value (CLOBs into their locators), and a
    // function's result is returned (a boolean as a bool, null staying null; a CLOB result
    // goes into resultClob). package and routine are written into the block as they are:
    // the caller has checked them.
    QVariant Run(const QString& package, const QString& routine, std::vector<TPackageParameter>& parameters,
                 std::optional<TPlsqlType> result, TLOBLocator* resultClob = nullptr);
    // The same for a routine of a client's table, which lives as long as the program and is
    // known again by its address: a call of the routine called last compares nothing. The
    // arguments are in the routine's order; OUT values are written where they point (an
    // OUT CLOB's locator is made by the caller).
    QVariant Run(const QString& package, const TPlsqlRoutine& routine, std::span<const TPackageArgument> arguments,
                 TLOBLocator* resultClob = nullptr);

private:
    bool SameShape(const QString& package, const QString& routine, const std::vector<TPackageParameter>& parameters,
                   std::optional<TPlsqlType> result) const;
    void Reshape(const QString& package, const QString& routine, const std::vector<TPackageParameter>& parameters,
                 std::optional<TPlsqlType> result);
    void SetResult(std::optional<TPlsqlType> result, TLOBLocator* resultClob);
    // Sets the variable of the parameter at position: its IN value (null stays null, a
    // boolean goes as 0 or 1), its CLOB's locator, or NULL for an OUT value.
    void Bind(size_t position, const QVariant* value, TLOBLocator* clob);
    QVariant Read(int variable, TPlsqlType type) const;

    TOracleQuery m_query;
    struct TShapeParameter {
        QString name;
        TPlsqlType type;
        bool out;
        int variable; // the position of its variable in the query
    };
    // The shape the query's text and variables were made for; none before the first call.
    bool m_shaped = false;
    QString m_package;
    QString m_routine;
    std::optional<TPlsqlType> m_result;
    int m_resultVariable = -1;
    std::vector<TShapeParameter> m_shape;
    // The table's routine the shape was made for, if it was.
    const TPlsqlRoutine* m_tableRoutine = nullptr;
};

// An OUT marker of the pack's package: passed where a routine has an OUT parameter, it
// declares the parameter's type; GetParameter reads the value after the call.
struct TOracleOut {
    TPlsqlType type;
};
Q_DECLARE_METATYPE(TOracleOut)
inline const QVariant parString = QVariant::fromValue(TOracleOut{TPlsqlType::String});
inline const QVariant parInteger = QVariant::fromValue(TOracleOut{TPlsqlType::Integer});
inline const QVariant parFloat = QVariant::fromValue(TOracleOut{TPlsqlType::Number});
inline const QVariant parDate = QVariant::fromValue(TOracleOut{TPlsqlType::Date});
inline const QVariant parBoolean = QVariant::fromValue(TOracleOut{TPlsqlType::Boolean});

enum TParameterMode { pmPositional, pmNamed };

// The pack's package: calls the routines of one server package by name, with positional
// values (or, in named mode, name/value pairs). The routine is found by the server among
// its overloads by the number (and names) of the parameters.
class TOraclePackage : public QObject {
    Q_OBJECT
public:
    explicit TOraclePackage(QObject* parent = nullptr);

    TOracleSession* Session() const { return m_call.Query().Session(); }
    void SetSession(TOracleSession* session) { m_call.Query().SetSession(session); }
    // Two or three parts (schema.package or owner.schema.package), each quoted or not.
    const QString& PackageName() const { return m_packageName; }
    void SetPackageName(const QString& name);
    TParameterMode ParameterMode() const { return m_parameterMode; }
    void SetParameterMode(TParameterMode mode) { m_parameterMode = mode; }

    void CallProcedure(const QString& name, const QVariantList& parameters);
    // Null results are 0, 0.0, empty and false.
    qint64 CallIntegerFunction(const QString& name, const QVariantList& parameters);
    double CallFloatFunction(const QString& name, const QVariantList& parameters);
    QString CallStringFunction(const QString& name, const QVariantList& parameters);
    bool CallBooleanFunction(const QString& name, const QVariantList& parameters);

    // The value of an OUT parameter of the last call, by its position in the call's list
    // of parameters (of name/value pairs in named mode), from 0.
    QVariant GetParameter(int index) const;

private:
    QVariant Call(const QString& name, const QVariantList& values, std::optional<TPlsqlType> result);

    QString m_packageName;
    TParameterMode m_parameterMode = pmPositional;
    TOraclePackageCall m_call;
    std::vector<TPackageParameter> m_parameters;
    QString m_checkedRoutine; // the last routine name that passed the check
};

// The base of the system's package clients: one method per server routine, named as the
// routine, made from one table of the package's routines. A maintainer adds or changes a
// routine in one line of that table, and the table is what the tests compare with the
// server's catalogue, so a routine whose signature drifts fails by its name.
//
// The table is a macro list, one line per routine, in the client's header:
//
//   #define NAX_LAGHENDELSER_ROUTINES(FUNCTION, PROCEDURE)
//       FUNCTION(ERAVSLUTTET, Boolean, (I_HID, In, Number))
//       PROCEDURE(HENTSAKSNROGHASNOTE, (I_HID, In, Number), (I_HENDTYPEID, In, Number),
//                 (O_SAKSNR, Out, String), (O_HASNOTE, Out, Clob))
//
// (each line but the last ending in a backslash; a comment between lines goes in /* */).
// Adding or changing a routine is that one line.
// FUNCTION(NAME, result type, parameters...) and PROCEDURE(NAME, parameters...); each
// parameter is (NAME, In or Out, type), the types being those of TPlsqlType, in the server's
// order. The class makes its methods from the list with NAX_PACKAGE_METHODS (or
// NAX_PACKAGE_VIRTUAL_METHODS) in its public part, and its .cpp the table with
// NAX_PACKAGE_TABLE(class, list), which the constructor hands to this base:
//
//   QVariant ERAVSLUTTET(const QVariant& I_HID);
//   void HENTSAKSNROGHASNOTE(const QVariant& I_HID, const QVariant& I_HENDTYPEID, QVariant& O_SAKSNR,
//                            std::unique_ptr<TLOBLocator>& O_HASNOTE);
//
// IN values are const QVariant& (an IN CLOB a TLOBLocator*); OUT values QVariant& (an OUT
// CLOB std::unique_ptr<TLOBLocator>&), cleared on entry and filled after a successful call;
// a function's result is a QVariant (a CLOB function's the locator). Every call binds its
// parameters by name, passes booleans as integers that the block converts (see
// OraclePackageCallBlock), passes the server's errors on as EOracleError and never
// commits: it runs in the open transaction of the package's session. A macro list rather
// than a generator or a hand-written table with methods beside it: the one line is read
// where the class is, in C++, and nothing else names the routine.
class TOracleCustomPackage : public QObject {
    Q_OBJECT
public:
    TOracleSession* Session() const { return m_call.Query().Session(); }
    // A new session moves the package there.
    void SetSession(TOracleSession* session) { m_call.Query().SetSession(session); }
    // As the block names it: "SCHEMA"."PACKAGE" or "PACKAGE"; empty for a package object
    // without routines.
    const QString& PackageName() const { return m_packageName; }
    // The text and variables of the last call, kept until the next one.
    const TOracleQuery& LastCall() const { return m_call.Query(); }
    // The package's table of routines (empty for a package object without them).
    std::span<const TPlsqlRoutine> Routines() const { return m_routines; }

protected:
    // schema may be empty: the package is then found in the session's current schema; both
    // empty for a package object that only holds a session for its holder.
    TOracleCustomPackage(const QString& schema, const QString& package, QObject* parent = nullptr);
    TOracleCustomPackage(const QString& schema, const QString& package, std::span<const TPlsqlRoutine> routines,
                         QObject* parent = nullptr);

    // The calls of the methods that NAX_PACKAGE_METHODS makes: routine is the routine's id
    // (its position in the table), the arguments are the method's own parameters.
    template <class TRoutineId, class... TArguments>
    void Procedure(TRoutineId routine, TArguments&... arguments)
    {
        const std::array<TPackageArgument, sizeof...(TArguments)> bound{TPackageArgument(arguments)...};
        Run(size_t(routine), bound);
    }
    template <TPlsqlType result, class TRoutineId, class... TArguments>
    TPlsqlResult<result> Function(TRoutineId routine, TArguments&... arguments)
    {
        const std::array<TPackageArgument, sizeof...(TArguments)> bound{TPackageArgument(arguments)...};
        if constexpr (result == TPlsqlType::Clob)
            return RunClob(size_t(routine), bound);
        else
            return Run(size_t(routine), bound);
    }

    // Names are given as QStringLiteral: a literal's text is made once, at compile time, and
    // a call of the same routine again is then known by the names' address without reading
    // them. A name of plain characters would be converted anew on every call, so it does
    // not compile.
    static TPackageParameter In(const QString& name, TPlsqlType type, const QVariant& value);
    static TPackageParameter InClob(const QString& name, TLOBLocator* locator);
    static TPackageParameter Out(const QString& name, TPlsqlType type);
    // An OUT CLOB: the call creates its locator, which the caller takes with TakeClob.
    static TPackageParameter OutClob(const QString& name);
    static TPackageParameter In(const char*, TPlsqlType, const QVariant&) = delete;
    static TPackageParameter InClob(const char*, TLOBLocator*) = delete;
    static TPackageParameter Out(const char*, TPlsqlType) = delete;
    static TPackageParameter OutClob(const char*) = delete;

    void CallProcedure(const QString& routine, std::vector<TPackageParameter>& parameters);
    QVariant CallFunction(const QString& routine, TPlsqlType result, std::vector<TPackageParameter>& parameters);
    std::unique_ptr<TLOBLocator> CallClobFunction(const QString& routine, std::vector<TPackageParameter>& parameters);
    void CallProcedure(const char*, std::vector<TPackageParameter>&) = delete;
    QVariant CallFunction(const char*, TPlsqlType, std::vector<TPackageParameter>&) = delete;
    std::unique_ptr<TLOBLocator> CallClobFunction(const char*, std::vector<TPackageParameter>&) = delete;

    // The locator of an OUT CLOB after a successful call; the caller owns it.
    static std::unique_ptr<TLOBLocator> TakeClob(TPackageParameter& parameter);

private:
    // OUT CLOBs get their locators before the call, and lose them again when it fails.
    QVariant Run(const QString& routine, std::optional<TPlsqlType> result, std::vector<TPackageParameter>& parameters,
                 TLOBLocator* resultClob = nullptr);
    QVariant Run(size_t routine, std::span<const TPackageArgument> arguments, TLOBLocator* resultClob = nullptr);
    std::unique_ptr<TLOBLocator> RunClob(size_t routine, std::span<const TPackageArgument> arguments);

    QString m_packageName;
    std::span<const TPlsqlRoutine> m_routines;
    TOraclePackageCall m_call;
    // The last routine called, as given and as the block writes it.
    QString m_routine;
    QString m_quotedRoutine;
};

// The machinery of the macro list above: NAX_PACKAGE_LIST(m, a, b, ...) is m(a), m(b), ...
#define NAX_PACKAGE_PARENS ()
#define NAX_PACKAGE_EXPAND(...) NAX_PACKAGE_EXPAND2(NAX_PACKAGE_EXPAND2(NAX_PACKAGE_EXPAND2(NAX_PACKAGE_EXPAND2(__VA_ARGS__))))
#define NAX_PACKAGE_EXPAND2(...) NAX_PACKAGE_EXPAND1(NAX_PACKAGE_EXPAND1(NAX_PACKAGE_EXPAND1(NAX_PACKAGE_EXPAND1(__VA_ARGS__))))
#define NAX_PACKAGE_EXPAND1(...) __VA_ARGS__
#define NAX_PACKAGE_LIST(m, ...) __VA_OPT__(NAX_PACKAGE_EXPAND(NAX_PACKAGE_LIST_NEXT(m, __VA_ARGS__)))
#define NAX_PACKAGE_LIST_NEXT(m, first, ...) m first __VA_OPT__(, NAX_PACKAGE_LIST_AGAIN NAX_PACKAGE_PARENS(m, __VA_ARGS__))
#define NAX_PACKAGE_LIST_AGAIN() NAX_PACKAGE_LIST_NEXT

// A parameter (NAME, MODE, TYPE) as the method declares it, as the method passes it, and as
// the table holds it.
#define NAX_PACKAGE_DECLARED(NAME, MODE, TYPE) TPlsqlArgumentOf<TPlsqlMode::MODE, TPlsqlType::TYPE>::Type NAME
#define NAX_PACKAGE_PASSED(NAME, MODE, TYPE) NAME
#define NAX_PACKAGE_LISTED(NAME, MODE, TYPE) \
    TPackageParameter { QStringLiteral(#NAME), TPlsqlType::TYPE, TPlsqlMode::MODE == TPlsqlMode::Out }

#define NAX_PACKAGE_ID_FUNCTION(NAME, RESULT, ...) NAME,
#define NAX_PACKAGE_ID_PROCEDURE(NAME, ...) NAME,
#define NAX_PACKAGE_FUNCTION(NAME, RESULT, ...) \
    TPlsqlResult<TPlsqlType::RESULT> NAME(NAX_PACKAGE_LIST(NAX_PACKAGE_DECLARED, __VA_ARGS__)) \
    { \
        return Function<TPlsqlType::RESULT>(TRoutine::NAME __VA_OPT__(, ) NAX_PACKAGE_LIST(NAX_PACKAGE_PASSED, __VA_ARGS__)); \
    }
#define NAX_PACKAGE_PROCEDURE(NAME, ...) \
    void NAME(NAX_PACKAGE_LIST(NAX_PACKAGE_DECLARED, __VA_ARGS__)) \
    { \
        Procedure(TRoutine::NAME __VA_OPT__(, ) NAX_PACKAGE_LIST(NAX_PACKAGE_PASSED, __VA_ARGS__)); \
    }
#define NAX_PACKAGE_VIRTUAL_FUNCTION(...) virtual NAX_PACKAGE_FUNCTION(__VA_ARGS__)
#define NAX_PACKAGE_VIRTUAL_PROCEDURE(...) virtual NAX_PACKAGE_PROCEDURE(__VA_ARGS__)
#define NAX_PACKAGE_ROUTINE_FUNCTION(NAME, RESULT, ...) \
    {QStringLiteral(#NAME), TPlsqlType::RESULT, {NAX_PACKAGE_LIST(NAX_PACKAGE_LISTED, __VA_ARGS__)}},
#define NAX_PACKAGE_ROUTINE_PROCEDURE(NAME, ...) {QStringLiteral(#NAME), std::nullopt, {NAX_PACKAGE_LIST(NAX_PACKAGE_LISTED, __VA_ARGS__)}},

// In the public part of the client's class: a method per routine of the list, and the table
// (Table(), whose order the routine ids follow).
#define NAX_PACKAGE_METHODS(LIST) \
    enum class TRoutine { LIST(NAX_PACKAGE_ID_FUNCTION, NAX_PACKAGE_ID_PROCEDURE) }; \
    static std::span<const TPlsqlRoutine> Table(); \
    LIST(NAX_PACKAGE_FUNCTION, NAX_PACKAGE_PROCEDURE)
// The same with virtual methods, for a client whose callers' tests record the calls.
#define NAX_PACKAGE_VIRTUAL_METHODS(LIST) \
    enum class TRoutine { LIST(NAX_PACKAGE_ID_FUNCTION, NAX_PACKAGE_ID_PROCEDURE) }; \
    static std::span<const TPlsqlRoutine> Table(); \
    LIST(NAX_PACKAGE_VIRTUAL_FUNCTION, NAX_PACKAGE_VIRTUAL_PROCEDURE)
// In the client's .cpp: the table, made once.
#define NAX_PACKAGE_TABLE(CLASS, LIST) \
    std::span<const TPlsqlRoutine> CLASS::Table() \
    { \
        static const TPlsqlRoutine routines[] = {LIST(NAX_PACKAGE_ROUTINE_FUNCTION, NAX_PACKAGE_ROUTINE_PROCEDURE)}; \
        return routines; \
    }
