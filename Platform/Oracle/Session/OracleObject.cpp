/*
 * Converts instances of server composite and array types to and from the server's text forms, and
 * holds one instance for binding. The constructor looks the type up in pg_catalog once. It decides
 * whether the type is a composite or an array and, for a composite, learns its attribute names.
 * Values live in one list, by attribute position or element index. BindValue writes that list with
 * OracleRecordText or OracleArrayText, and SetFromServer parses the server's text back with the
 * matching reader; both directions are built on Quoted and ReadValue.
 */
#include "OracleObject.h"

#include "OracleQuery.h"
#include "OracleSession.h"

#include <QRegularExpression>
#include <cstring>

namespace {

constexpr int kUnknownObject = 4043;    // the type does not exist
constexpr int kUnknownAttribute = 22806; // not an object or an attribute of it
constexpr int kNotACollection = 22921;   // the instance is of the other kind

[[noreturn]] void Malformed(const QByteArray& text)
{
    throw EOracleError(kNotACollection, QStringLiteral("malformed value from the server: %1").arg(QString::fromUtf8(text.left(80))));
}

// A byte array is taken byte for byte; anything else goes through its string form as UTF-8.
QByteArray ValueText(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    return value.toString().toUtf8();
}

// A value in double quotes, with the quote and the backslash escaped by a backslash, which
// both the row and the array reader take.
QByteArray Quoted(const QVariant& value)
{
    QByteArray text = ValueText(value);
    text.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + text + '"';
}

// Reads one value at i up to one of the stop characters: quoted (backslash escapes, and a
// doubled quote inside quotes as the row writer makes it) or plain (backslash escapes).
// Sets quoted when the value was in quotes.
QByteArray ReadValue(const QByteArray& text, qsizetype& i, const char* stops, bool& quoted)
{
    QByteArray value;
    quoted = i < text.size() && text[i] == '"';
    if (quoted) {
        for (++i;; ++i) {
            if (i >= text.size())
                Malformed(text);
            const char c = text[i];
            // A trailing backslash is kept as it is, and the next round then finds no closing
            // quote and reports the text as malformed.
            if (c == '\\' && i + 1 < text.size()) {
                value += text[++i];
            } else if (c == '"') {
                // "a""b" reads as a"b; a lone quote closes the value and leaves i on the character
                // after it.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    value += '"';
                    ++i;
                } else {
                    ++i;
                    break;
                }
            } else {
                value += c;
            }
        }
    }
    // After a closing quote only a stop character may follow, so "a"x is malformed; a plain value
    // runs to the first unescaped stop.
    for (; i < text.size() && !std::strchr(stops, text[i]); ++i) {
        if (quoted)
            Malformed(text);
        value += text[i] == '\\' && i + 1 < text.size() ? text[++i] : text[i];
    }
    // On return i always points at the stop character that ended the value, for the caller to
    // consume.
    if (i >= text.size())
        Malformed(text);
    return value;
}

} // namespace

// {1, null, ""} gives ("1",,""): every present value is quoted, so an empty string stays apart
// from a null.
QByteArray OracleRecordText(const QVariantList& values)
{
    QByteArray text = "(";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            text += ',';
        // A null attribute is nothing between its commas.
        if (!values[i].isNull())
            text += Quoted(values[i]);
    }
    return text + ')';
}

// (1,,"a""b") gives "1", a null and a"b; () gives one null, as a record text always holds at least
// one value.
QVariantList OracleParseRecordText(const QByteArray& text)
{
    if (!text.startsWith('(') || !text.endsWith(')'))
        Malformed(text);
    QVariantList values;
    qsizetype i = 1;
    while (true) {
        bool quoted = false;
        const QByteArray value = ReadValue(text, i, ",)", quoted);
        values << (value.isEmpty() && !quoted ? QVariant() : QVariant(QString::fromUtf8(value)));
        if (text[i++] == ')')
            break;
    }
    // Text after the closing parenthesis, as in ("a")x, is malformed.
    if (i != text.size())
        Malformed(text);
    return values;
}

// {1, null} gives {"1",NULL}; since every present value is quoted, the string NULL stays apart
// from a null.
QByteArray OracleArrayText(const QVariantList& values)
{
    QByteArray text = "{";
    for (qsizetype i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + (values[i].isNull() ? QByteArray("NULL") : Quoted(values[i]));
    return text + '}';
}

QVariantList OracleParseArrayText(const QByteArray& text)
{
    // An array whose lower bound is not 1 comes with its bounds in front: [0:2]={...}.
    qsizetype i = text.startsWith('[') ? text.indexOf('=') + 1 : 0;
    // Without an '=' i is 0 and the bracket itself fails the '{' check; the bounds are dropped and
    // the elements are indexed from 0 all the same.
    if (i < 0 || i >= text.size() || text[i] != '{' || !text.endsWith('}'))
        Malformed(text);
    QVariantList values;
    ++i;
    if (text[i] == '}')
        return values;
    while (true) {
        if (text[i] == '{')
            Malformed(text); // more than one dimension
        bool quoted = false;
        const QByteArray value = ReadValue(text, i, ",}", quoted);
        // Only an unquoted NULL, in any case, is a null.
        values << (!quoted && value.compare("NULL", Qt::CaseInsensitive) == 0 ? QVariant() : QVariant(QString::fromUtf8(value)));
        if (text[i++] == '}')
            break;
    }
    if (i != text.size())
        Malformed(text);
    return values;
}

TOracleObject::TOracleObject(TOracleSession* session, const QString& typeName, QObject* parent)
    : QObject(parent)
    , m_session(session)
{
    NAX_ASSERT(session);
    // The server would refuse a name that is no name with an error of its own.
    static const QRegularExpression kTypeName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    if (!kTypeName.match(typeName).hasMatch())
        throw EOracleError(kUnknownObject, QStringLiteral("object %1 does not exist").arg(typeName.toUpper()));
    // The name is lowered before to_regtype, and an unknown type gives no row rather than an error
    // from the server.
    TOracleQuery query;
    query.SetSession(session);
    // A domain over an array is a collection as much as the array type itself.
    query.SetSQL(QStringLiteral(
        "select format_type(t.oid, null) as type_name, t.typtype as kind, "
        "coalesce(b.typcategory, t.typcategory) as category, "
        "(select string_agg(a.attname, ',' order by a.attnum) from pg_catalog.pg_attribute a "
        "where a.attrelid = t.typrelid and a.attnum > 0 and not a.attisdropped) as attributes "
        "from pg_catalog.pg_type t left join pg_catalog.pg_type b on b.oid = t.typbasetype "
        "where t.oid = to_regtype(lower(:type_name))"));
    query.DeclareVariable(QStringLiteral("type_name"), otString);
    query.SetVariable(QStringLiteral("type_name"), typeName);
    query.Execute();
    // Without a row kind is empty and m_collection false, so the check below throws 4043; a
    // composite has kind c, while an array or a domain over one has category A.
    const QString kind = query.Eof() ? QString() : query.FieldAsString(QStringLiteral("kind"));
    m_collection = !query.Eof() && query.FieldAsString(QStringLiteral("category")) == u"A";
    if (kind != u"c" && !m_collection)
        throw EOracleError(kUnknownObject, QStringLiteral("object %1 does not exist").arg(typeName.toUpper()));
    m_typeName = query.FieldAsString(QStringLiteral("type_name"));
    if (!m_collection) {
        // Names come in attnum order and lower case, one per slot of m_values, and every slot
        // starts null.
        m_attributeNames = query.FieldAsString(QStringLiteral("attributes")).split(QLatin1Char(','));
        m_values.resize(m_attributeNames.size());
    }
}

void TOracleObject::RequireCollection(bool collection) const
{
    // Every attribute and element method calls this first, so the wrong kind fails with 22921
    // before any index is used.
    if (m_collection != collection) {
        throw EOracleError(kNotACollection, m_collection ? QStringLiteral("%1 is a collection").arg(m_typeName)
                                                         : QStringLiteral("%1 is not a collection").arg(m_typeName));
    }
}

int TOracleObject::AttributeIndex(const QString& name) const
{
    RequireCollection(false);
    // The name is lowered to match the catalogue, so "Name" and "NAME" reach the same slot.
    const int index = int(m_attributeNames.indexOf(name.toLower()));
    if (index < 0)
        throw EOracleError(kUnknownAttribute, QStringLiteral("%1 is not an attribute of %2").arg(name.toUpper(), m_typeName));
    return index;
}

QVariant TOracleObject::GetAttr(const QString& name) const
{
    return m_values[AttributeIndex(name)];
}

void TOracleObject::SetAttr(const QString& name, const QVariant& value)
{
    m_values[AttributeIndex(name)] = value;
    // Setting one attribute makes the whole instance a value; the other attributes stay null.
    m_null = false;
}

void TOracleObject::Clear()
{
    RequireCollection(true);
    m_values.clear();
    m_null = false;
}

QVariant TOracleObject::GetElement(int index) const
{
    RequireCollection(true);
    NAX_ASSERT(index >= 0 && index < m_values.size());
    return m_values[index];
}

void TOracleObject::SetElement(int index, const QVariant& value)
{
    RequireCollection(true);
    NAX_ASSERT(index >= 0 && index <= m_values.size());
    // With three elements, index 3 appends a fourth and index 5 fails the assertion.
    if (index == m_values.size())
        m_values.append(value);
    else
        m_values[index] = value;
    m_null = false;
}

TPgValue TOracleObject::BindValue() const
{
    if (m_null)
        return {};
    return m_collection ? OracleArrayText(m_values) : OracleRecordText(m_values);
}

void TOracleObject::SetFromServer(const TPgValue& value)
{
    m_null = !value;
    if (m_null) {
        // A null from the server leaves a collection with no elements, or an object with every
        // attribute null.
        m_values = m_collection ? QVariantList() : QVariantList(m_attributeNames.size());
        return;
    }
    QVariantList values = m_collection ? OracleParseArrayText(*value) : OracleParseRecordText(*value);
    // A row with another attribute count is rejected rather than shifting values between names.
    if (!m_collection && values.size() != m_attributeNames.size())
        Malformed(*value);
    m_values = std::move(values);
}
