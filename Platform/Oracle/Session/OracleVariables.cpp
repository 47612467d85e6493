#include "OracleVariables.h"

#include "OracleLob.h"
#include "OracleObject.h"
#include "OraclePgTypeOids.h"
#include "OracleRowSet.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <optional>

namespace {

QString Key(const QString& name)
{
    return (name.startsWith(QLatin1Char(':')) ? name.mid(1) : name).toUpper();
}

// An integer's digits, written without Qt's general number formatting.
template <typename TInteger>
QByteArray Digits(TInteger number)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, number).ptr;
    return QByteArray(text, end - text);
}

// The integer a variant of an integer type holds, read without a conversion.
std::optional<qlonglong> HeldInteger(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
        return *static_cast<const int*>(value.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong*>(value.constData());
    case QMetaType::UInt:
        return *static_cast<const uint*>(value.constData());
    }
    return std::nullopt;
}

QByteArray IntegerText(const QVariant& value)
{
    if (const auto number = HeldInteger(value))
        return Digits(*number);
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? Digits(number) : PgText(value.toString());
}

TLOBLocator* Locator(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<TLOBLocator*>() ? value.value<TLOBLocator*>() : nullptr;
}

TOracleObject* Object(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<TOracleObject*>() ? value.value<TOracleObject*>() : nullptr;
}

void PutDigits(char*& at, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        at[i] = char('0' + value % 10);
    at += digits;
}

// A date as yyyy-MM-dd, a date and time as yyyy-MM-dd HH:mm:ss.zzz. The common years are
// written here rather than through Qt's date formats, which parse their pattern every time,
// as a date passed to a routine on every call would pay for.
QByteArray DateText(const QVariant& value)
{
    const int type = value.metaType().id();
    if (type != QMetaType::QDate && type != QMetaType::QDateTime)
        return PgText(value.toString());
    const QDateTime dateTime = type == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
    const QDate date = type == QMetaType::QDate ? value.toDate() : dateTime.date();
    // Year 1 to 9999: the day numbers of 0001-01-01 and 9999-12-31.
    if (!date.isValid() || date.toJulianDay() < 1721426 || date.toJulianDay() > 5373484) {
        return type == QMetaType::QDate ? date.toString(Qt::ISODate).toLatin1()
                                        : dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    char text[sizeof "yyyy-MM-dd HH:mm:ss.zzz"];
    char* at = text;
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day); // one conversion of the day number, not three
    PutDigits(at, year, 4);
    *at++ = '-';
    PutDigits(at, month, 2);
    *at++ = '-';
    PutDigits(at, day, 2);
    if (type == QMetaType::QDateTime) {
        const int msecs = dateTime.time().msecsSinceStartOfDay();
        *at++ = ' ';
        PutDigits(at, msecs / 3600000, 2);
        *at++ = ':';
        PutDigits(at, msecs / 60000 % 60, 2);
        *at++ = ':';
        PutDigits(at, msecs / 1000 % 60, 2);
        *at++ = '.';
        PutDigits(at, msecs % 1000, 3);
    }
    return QByteArray(text, at - text);
}

} // namespace

TOracleVariables::TVariable* TOracleVariables::Find(const QString& name)
{
    const auto firstNamed = [this](const auto& matches) -> TVariable* {
        const auto found = std::ranges::find_if(m_variables, [&](const TVariable& variable) { return matches(variable.name); });
        return found == m_variables.end() ? nullptr : &*found;
    };
    // The bind names of a translated statement are keys already; a name of ASCII letters
    // (a column that hands back an OUT value is one in lower case) is compared as its key
    // without making it; only other names are made into one, which costs a new string.
    if (TVariable* variable = firstNamed([&name](const QString& key) { return key == name; }))
        return variable;
    const QStringView bare = name.startsWith(QLatin1Char(':')) ? QStringView(name).sliced(1) : QStringView(name);
    if (std::all_of(bare.begin(), bare.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        return firstNamed([&bare](const QString& key) {
            return key.size() == bare.size()
                && std::equal(bare.begin(), bare.end(), key.begin(), [](QChar c, QChar upper) {
                       const char16_t u = c.unicode();
                       return upper.unicode() == (u >= u'a' && u <= u'z' ? u - (u'a' - u'A') : u);
                   });
        });
    }
    return firstNamed([key = Key(name)](const QString& candidate) { return candidate == key; });
}

const TOracleVariables::TVariable* TOracleVariables::Find(const QString& name) const
{
    return const_cast<TOracleVariables*>(this)->Find(name);
}

TOracleVariables::TVariable& TOracleVariables::Require(const QString& name)
{
    TVariable* variable = Find(name);
    if (!variable)
        throw EOracleError(OracleErrorCode::kNotAllBound, QStringLiteral("not all variables bound (%1)").arg(Key(name)));
    return *variable;
}

void TOracleVariables::Declare(const QString& name, TOracleVariableType type)
{
    if (TVariable* variable = Find(name)) {
        *variable = {variable->name, type, 0, {}};
        return;
    }
    m_variables.push_back({Key(name), type, 0, {}});
    ForgetIndexes();
}

void TOracleVariables::DimPLSQLTable(const QString& name, int tableSize)
{
    TVariable& variable = Require(name);
    NAX_ASSERT(variable.type == otInteger && tableSize > 0);
    variable.tableSize = tableSize;
}

void TOracleVariables::Delete(const QString& name)
{
    const QString key = Key(name);
    std::erase_if(m_variables, [&](const TVariable& variable) { return variable.name == key; });
    ForgetIndexes();
}

const std::vector<int>& TOracleVariables::IndexesOf(const QStringList& names) const
{
    for (const TIndexes& known : m_indexes) {
        if (known.names.constData() == names.constData() && known.names.size() == names.size())
            return known.positions;
    }
    TIndexes& known = m_indexes[m_nextIndexes++ % m_indexes.size()];
    known.positions.clear();
    // The binds of a call mostly come in the order their variables were declared: the one
    // after the last found is tried first.
    size_t next = 0;
    for (const QString& name : names) {
        const TVariable* variable = next < m_variables.size() && m_variables[next].name == name ? &m_variables[next] : Find(name);
        known.positions.push_back(variable ? int(variable - m_variables.data()) : -1);
        next = variable ? size_t(variable - m_variables.data()) + 1 : next;
    }
    known.names = names;
    return known.positions;
}

int TOracleVariables::IndexOf(const QString& name) const
{
    const TVariable* variable = Find(name);
    return variable ? int(variable - m_variables.data()) : -1;
}

void TOracleVariables::Set(const QString& name, const QVariant& value)
{
    Require(name).value = value;
}

QVariant TOracleVariables::Get(const QString& name) const
{
    return const_cast<TOracleVariables*>(this)->Require(name).value;
}

TPgValue TOracleVariables::ToParameter(const TVariable& variable)
{
    const QVariant& value = variable.value;
    // A locator or an object is a type of the program's own; a value of Qt's types is neither.
    if (value.metaType().id() >= QMetaType::User) {
        if (const TLOBLocator* locator = Locator(value))
            return locator->BindValue();
        if (const TOracleObject* object = Object(value))
            return object->BindValue();
    }
    // An object variable without its instance binds a null.
    if (value.isNull() || variable.type == otObject)
        return {};
    if (variable.tableSize > 0) {
        QByteArray text = "{";
        const QVariantList elements = value.toList();
        for (qsizetype i = 0; i < elements.size(); ++i)
            text += (i ? "," : "") + (elements[i].isNull() ? QByteArray("NULL") : IntegerText(elements[i]));
        return text + '}';
    }
    switch (variable.type) {
    case otString: {
        // Oracle knows no empty string: '' is NULL.
        const QString text = value.metaType().id() == QMetaType::QString ? *static_cast<const QString*>(value.constData())
                                                                          : value.toString();
        return text.isEmpty() ? TPgValue() : TPgValue(PgText(text));
    }
    case otCLOB:
        return PgText(value.toString());
    case otInteger:
        return IntegerText(value);
    case otFloat: {
        // An integer is written as it is, without a round trip through a double.
        if (const auto number = HeldInteger(value))
            return Digits(*number);
        if (value.metaType().id() == QMetaType::ULongLong)
            return Digits(*static_cast<const qulonglong*>(value.constData()));
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest) : PgText(value.toString());
    }
    case otDate:
        return DateText(value);
    case otBLOB:
        return "\\x" + value.toByteArray().toHex();
    }
    return {};
}

std::vector<TPgValue> TOracleVariables::Parameters(const QStringList& bindNames, const QString& statement) const
{
    const std::vector<int>& positions = IndexesOf(bindNames);
    std::vector<TPgValue> parameters;
    parameters.reserve(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] < 0)
            throw EOracleError(OracleErrorCode::kNotAllBound, QStringLiteral("not all variables bound (%1)").arg(bindNames[qsizetype(i)]),
                               {}, statement);
        parameters.push_back(ToParameter(m_variables[size_t(positions[i])]));
    }
    return parameters;
}

QByteArray TOracleVariables::SqlType(const QString& name) const
{
    const TVariable& variable = const_cast<TOracleVariables*>(this)->Require(name);
    if (const TLOBLocator* locator = Locator(variable.value))
        return locator->SqlType();
    if (const TOracleObject* object = Object(variable.value))
        return object->SqlType();
    if (variable.tableSize > 0)
        return "bigint[]";
    switch (variable.type) {
    case otString:
    case otCLOB:
        return "text";
    case otInteger:
        return "bigint";
    case otFloat:
        return "numeric";
    case otDate:
        return "timestamp";
    case otBLOB:
        return "bytea";
    }
    return "text";
}

void TOracleVariables::SetFromServer(const QString& name, unsigned type, const TPgValue& text)
{
    SetFromServerAt(int(&Require(name) - m_variables.data()), type, text);
}

void TOracleVariables::SetFromServerAt(int index, unsigned type, const TPgValue& text)
{
    TVariable& variable = m_variables.at(size_t(index));
    if (TLOBLocator* locator = Locator(variable.value)) {
        locator->SetFromServer(text);
        return;
    }
    if (TOracleObject* object = Object(variable.value)) {
        object->SetFromServer(text);
        return;
    }
    if (!text) {
        variable.value = QVariant();
        return;
    }
    if (variable.type == otString || variable.type == otCLOB) {
        variable.value = QString::fromUtf8(*text);
        return;
    }
    // A number into a float variable (a NUMBER OUT value) is read as the double it becomes,
    // without a variant of its own type converted after.
    if (variable.type == otFloat && variable.tableSize == 0) {
        using namespace OraclePgType;
        if (type == kNumeric || type == kInt2 || type == kInt4 || type == kInt8 || type == kFloat4 || type == kFloat8) {
            // Most are integers, which a double holds as they are; reading them as such
            // costs far less than the general conversion of a decimal text.
            bool integral = false;
            const qlonglong number = QByteArrayView(*text).toLongLong(&integral);
            variable.value = integral ? double(number) : QByteArrayView(*text).toDouble();
            return;
        }
    }
    const QVariant value = OracleValueFromText(type, *text);
    if (variable.tableSize > 0) {
        variable.value = value;
        return;
    }
    switch (variable.type) {
    case otInteger:
        variable.value = value.toLongLong();
        break;
    case otFloat:
        variable.value = value.toDouble();
        break;
    case otDate:
        variable.value = value.toDateTime();
        break;
    case otBLOB:
        variable.value = value.toByteArray();
        break;
    case otString:
    case otCLOB:
        break;
    }
}
