#pragma once

#include "OracleLob.h"
#include "OracleQuery.h"

#include <QObject>
#include <QVariant>
#include <memory>
#include <optional>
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

private:
    bool SameShape(const QString& package, const QString& routine, const std::vector<TPackageParameter>& parameters,
                   std::optional<TPlsqlType> result) const;
    void Reshape(const QString& package, const QString& routine, const std::vector<TPackageParameter>& parameters,
                 std::optional<TPlsqlType> result);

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

// The base of the system's package clients: one method per server routine, each building
// its block by the generated pattern (see OraclePackageCallBlock) through the helpers below.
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

protected:
    // schema may be empty: the package is then found in the session's current schema; both
    // empty for a package object that only holds a session for its holder.
    TOracleCustomPackage(const QString& schema, const QString& package, QObject* parent = nullptr);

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

    QString m_packageName;
    TOraclePackageCall m_call;
    // The last routine called, as given and as the block writes it.
    QString m_routine;
    QString m_quotedRoutine;
};
