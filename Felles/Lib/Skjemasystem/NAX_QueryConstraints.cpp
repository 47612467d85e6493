/*
 * Defines the constraint kinds a query can hold, each a condition on one field of one table node.
 * Each kind renders SQL against the node's alias and writes itself to XML as a Constraint element
 * with a Value and a FieldRef. Readers, looked up by type name ignoring case, rebuild constraints
 * from that XML by mapping the saved node id onto the current tree and the field id onto the
 * node's table. Handlers score a typed value against a field, and the highest score picks the
 * factory that builds the constraint. TNaxQueryConstraints keeps the constraints in order and
 * joins their SQL with AND.
 */
#include "NAX_QueryConstraints.h"

#include "NAX_Basis.h"
#include "NAX_InternalIDMapping.h"
#include "NAX_ManualXMLWriter.h"
#include "NAX_MetaDataField.h"
#include "NAX_MetaDataTable.h"
#include "NAX_QueryValues.h"
#include "NAX_TableNodes.h"
#include "NAX_XDOM.h"
#include "NaxException.h"

#include <QDomElement>
#include <QStringList>

namespace {

// The value as element text: "<" and "&" escaped so that the text reads back, line feeds
// as CR LF, and no control characters but carriage return and tab.
QString XmlValueText(const QString& value)
{
    QString text;
    text.reserve(value.size());
    // For example, a<b followed by a line feed becomes a&lt;b followed by CR LF; other characters
    // below 32, such as form feed, are dropped.
    for (const QChar c : value) {
        if (c == u'\n')
            text += QStringLiteral("\r\n");
        else if (c == u'<')
            text += QStringLiteral("&lt;");
        else if (c == u'&')
            text += QStringLiteral("&amp;");
        else if (c.unicode() >= 32 || c == u'\r' || c == u'\t')
            text += c;
    }
    return text;
}

// The one descendant element of the name; none when there are none or several.
QDomElement SingleDescendant(const QDomElement& element, const QString& name)
{
    const QList<QDomElement> found = XDomDescendants(element, name);
    // Descendants at any depth count, and two matches return a null element just as none does, so
    // the reader reports both cases alike.
    return found.size() == 1 ? found.first() : QDomElement();
}

} // namespace

TNaxSimpleQueryConstraint::TNaxSimpleQueryConstraint(std::shared_ptr<INaxTableNode> node, const QString& value,
                                                     TNaxMetaData_Field* field)
    : m_tableNodes(std::make_shared<TNaxTableNodes>()), m_field(field), m_value(value), m_node(std::move(node))
{
    NAX_ASSERT(m_node && m_field);
    // The constraint's node list holds just this node; the query builder reads it to put the node
    // into FROM with an inner join.
    m_tableNodes->Add(m_node);
}

QString TNaxSimpleQueryConstraint::Column() const
{
    // Uses the node's alias, which the query builder assigns while preparing, so the text is right
    // only after that.
    return m_node->GetAlias() + QLatin1Char('.') + m_field->GetName();
}

void TNaxSimpleQueryConstraint::WriteFieldRef(INaxManualXMLWriter& writer) const
{
    NAX_ASSERT(m_node && m_field);
    // NodeID and FieldID are what CreateFromDOMConstraint reads back through the id mapping.
    writer.EmptyElementWithAttributes(QStringLiteral("FieldRef"),
                                      {QStringLiteral("NodeID"), QString::number(m_node->GetID()),
                                       QStringLiteral("FieldID"), QString::number(m_field->GetFieldID())},
                                      true, true);
}

void TNaxSimpleQueryConstraint::WriteToXML(INaxManualXMLWriter& writer) const
{
    writer.StartElementWithAttributes(QStringLiteral("Constraint"), {QStringLiteral("Type"), GetTypeName()}, true, true);
    // Reading finds Value and FieldRef by name, so their order inside Constraint does not matter
    // there.
    writer.TextElement(QStringLiteral("Value"), XmlValueText(GetValue()), true, true);
    WriteFieldRef(writer);
    writer.EndElement(QStringLiteral("Constraint"), true, true);
}

QString TNaxContextConstraint::GetSQLConstraint() const
{
    // The row matches when Contains gives more than zero; the raw value goes in unchanged as a
    // text literal.
    return QStringLiteral("Contains(") + Column() + QLatin1Char(',') + NaxTextLiteral(RawValue())
           + QStringLiteral(")>0");
}

QString TNaxSimpleStringConstraint::GetSQLConstraint() const
{
    const QString& value = RawValue();
    QString column = Column();
    QString converted;
    // Follows the field's character case. A Normal field compares upper(column) with the
    // upper-cased value, so ola% gives upper(STED.NAVN) LIKE the literal OLA%. An Upper field is
    // compared as stored against the upper-cased value, and a Lower field against the lower-cased
    // one.
    switch (Field().GetCharCase()) {
    case kNaxCharCaseNormal:
        converted = NaxNorwegianUpper(value);
        // A lone % leaves the column bare.
        if (value != QLatin1String("%"))
            column = QStringLiteral("upper(") + column + QLatin1Char(')');
        break;
    case kNaxCharCaseUpper:
        converted = NaxNorwegianUpper(value);
        break;
    case kNaxCharCaseLower:
        converted = NaxNorwegianLower(value);
        break;
    default:
        NAX_ASSERT(!"a known character case");
    }
    // Any % makes the value a LIKE pattern; without one the comparison is exact.
    const QString op = converted.contains(u'%') ? QStringLiteral(" LIKE ") : QStringLiteral(" = ");
    return column + op + NaxTextLiteral(converted);
}

QString TNaxNullConstraint::GetSQLConstraint() const
{
    // The value is ignored; only the column is tested.
    return Column() + QStringLiteral(" IS NULL");
}

QString TNaxSimpleNormalConstraint::GetSQLConstraint() const
{
    // The literal is formed according to the field, so it follows the field's type.
    return Column() + QStringLiteral(" = ") + NaxFieldLiteral(Field(), RawValue());
}

TNaxSimpleRangeConstraint::TNaxSimpleRangeConstraint(std::shared_ptr<INaxTableNode> node, const QString& value,
                                                     TNaxMetaData_Field* field)
    : TNaxInspectorEditableSimpleQueryConstraint(std::move(node), value, field)
{
    // Splits at the first "..": 10..20 gives 10 and 20, ..20 gives an empty lower bound, 5.. gives
    // an empty upper bound, and 1...3 gives 1 and .3.
    const qsizetype separator = value.indexOf(QStringLiteral(".."));
    if (separator < 0)
        throw Exception(QStringLiteral("Intervallet \"%1\" mangler \"..\" mellom grensene").arg(value));
    // Both bounds are trimmed, while the base keeps the whole text as written.
    m_lower = value.left(separator).trimmed();
    m_upper = value.mid(separator + 2).trimmed();
}

// Built from separate bounds, the base value is the trimmed lower bound alone.
TNaxSimpleRangeConstraint::TNaxSimpleRangeConstraint(std::shared_ptr<INaxTableNode> node, const QString& lower,
                                                     const QString& upper, TNaxMetaData_Field* field)
    : TNaxInspectorEditableSimpleQueryConstraint(std::move(node), lower.trimmed(), field),
      m_lower(lower.trimmed()), m_upper(upper.trimmed())
{
}

QString TNaxSimpleRangeConstraint::GetSQLConstraint() const
{
    // With both bounds empty, the constraint adds no text.
    if (m_lower.isEmpty() && m_upper.isEmpty())
        return {};
    // A missing bound leaves the range open on that side; BETWEEN includes both bounds.
    if (m_lower.isEmpty())
        return Column() + QStringLiteral(" <= ") + NaxFieldLiteral(Field(), m_upper);
    if (m_upper.isEmpty())
        return Column() + QStringLiteral(" >=") + NaxFieldLiteral(Field(), m_lower);
    return Column() + QStringLiteral(" BETWEEN ") + NaxFieldLiteral(Field(), m_lower) + QStringLiteral(" AND ")
           + NaxFieldLiteral(Field(), m_upper);
}

QString TNaxInSubQueryConstraint::GetSQLConstraint() const
{
    // A blank subquery yields no condition.
    const QString subQuery = RawValue().trimmed();
    if (subQuery.isEmpty())
        return {};
    // The whole test is bracketed so that it stays one term when ANDed with others.
    return QLatin1Char('(') + Column() + QStringLiteral(" in ") + NaxBracketedSubQuery(Field(), subQuery)
           + QLatin1Char(')');
}

TNaxSimpleQueryConstraintReader::TNaxSimpleQueryConstraintReader(const QString& typeName, TNaxConstraintFactory factory)
    : m_typeName(typeName), m_factory(std::move(factory))
{
}

QString TNaxSimpleQueryConstraintReader::Place() const
{
    return QStringLiteral("TNaxSimpleQueryConstraintReader(%1).CreateFromDOMConstraint").arg(m_typeName);
}

std::shared_ptr<INaxQueryConstraint> TNaxSimpleQueryConstraintReader::CreateFromDOMConstraint(
    const QDomElement& element, const INaxInternalIDMapping& mapping) const
{
    NAX_ASSERT(!element.isNull());
    const QString type = element.attribute(QStringLiteral("Type"));
    // The element's Type must match this reader's name, ignoring case.
    if (type.compare(m_typeName, Qt::CaseInsensitive) != 0)
        RaiseInternalError(QStringLiteral("Uoverenstemmelse med typename. Var: ") + type
                               + QStringLiteral(", skulle ha vært: ") + m_typeName,
                           Place());
    // Value and FieldRef must each occur exactly once anywhere below the element.
    const QDomElement valueElement = SingleDescendant(element, QStringLiteral("Value"));
    if (valueElement.isNull())
        RaiseInternalError(QStringLiteral("Ikke entyding <Value> element i <Constraint>"), Place());
    const QDomElement fieldRef = SingleDescendant(element, QStringLiteral("FieldRef"));
    if (fieldRef.isNull())
        RaiseInternalError(QStringLiteral("Ikke entyding <FieldRef> element i <Constraint>"), Place());
    // -1 is the default for an absent attribute, so an id written as -1 also reads as missing.
    const int nodeId = XDomGetIntegerAttribute(fieldRef, QStringLiteral("NodeID"), -1);
    if (nodeId == -1)
        RaiseInternalError(QStringLiteral("Manglende NodeID i <FieldRef> element"), Place());
    const int fieldId = XDomGetIntegerAttribute(fieldRef, QStringLiteral("FieldID"), -1);
    if (fieldId == -1)
        RaiseInternalError(QStringLiteral("Manglende FieldID i <FieldRef> element"), Place());
    const std::shared_ptr<INaxTableNode> node = mapping.FindNode(nodeId);
    // A node that cannot be mapped raises an ordinary Exception rather than an internal error.
    if (!node)
        throw Exception(QStringLiteral("Klarte ikke avbilde nodeID=%1 til gjeldende node").arg(nodeId));
    // The field id is looked up in the mapped node's table.
    TNaxMetaData_Field* field = node->GetTable()->FindFieldByID(fieldId);
    if (!field)
        RaiseInternalError(QStringLiteral("Klarte ikke finne felt med ID=%1 i tabellnoden: ").arg(fieldId)
                           + node->GetTable()->GetName());
    // The factory gets the Value element's text content as the raw value.
    std::shared_ptr<INaxQueryConstraint> constraint = m_factory(node, field, XDomGetTextContent(valueElement));
    NAX_ASSERT(constraint);
    return constraint;
}

TNaxQueryConstraintHandler::TNaxQueryConstraintHandler(TScore score, TNaxConstraintFactory factory)
    : m_score(std::move(score)), m_factory(std::move(factory))
{
}

int TNaxQueryConstraintHandler::GetScore(const INaxNodeField& nodeField, const QString& value) const
{
    NAX_ASSERT(nodeField.GetField());
    // The score rests on the field and the value alone, not on the node.
    return m_score(*nodeField.GetField(), value);
}

std::shared_ptr<INaxQueryConstraint> TNaxQueryConstraintHandler::CreateConstraint(const INaxNodeField& nodeField,
                                                                                  const QString& value) const
{
    return m_factory(nodeField.GetTableNode(), nodeField.GetField(), value);
}

std::shared_ptr<INaxQueryConstraint> TNaxQueryConstraints::GetItem(int index) const
{
    NAX_ASSERT(index >= 0 && index < GetCount());
    return m_items[size_t(index)];
}

QString TNaxQueryConstraints::GetSQL() const
{
    QStringList pieces;
    // Constraints are joined in list order.
    for (const auto& constraint : m_items)
        pieces.append(constraint->GetSQLConstraint());
    return pieces.join(QStringLiteral(" AND "));
}

void TNaxQueryConstraints::Add(const std::shared_ptr<INaxQueryConstraint>& constraint)
{
    NAX_ASSERT(constraint);
    m_items.push_back(constraint);
}

std::shared_ptr<INaxQueryConstraint> TNaxQueryConstraints::CreateConstraintFor(const INaxNodeField& nodeField,
                                                                               const QString& value) const
{
    // Needs a node, a field and a non-empty value.
    NAX_ASSERT(nodeField.GetTableNode() && nodeField.GetField() && !value.isEmpty());
    // With the built-in handlers, the Normal handler always scores 10, so a handler is always
    // found.
    const std::shared_ptr<INaxQueryConstraintHandler> handler = NaxQueryConstraintHandlers().FindBestHandler(nodeField, value);
    if (!handler)
        throw Exception(QStringLiteral("Komponent for å håndtere søk av type: '") + value + QStringLiteral("' mangler."));
    return handler->CreateConstraint(nodeField, value);
}

void TNaxQueryConstraints::WriteToXML(INaxManualXMLWriter& writer) const
{
    writer.StartElement(QStringLiteral("Constraints"), true, true);
    for (const auto& constraint : m_items)
        constraint->WriteToXML(writer);
    writer.EndElement(QStringLiteral("Constraints"), true, true);
}

std::shared_ptr<INaxInspectorEditableQueryConstraint> TNaxQueryConstraints::FindInspectorConstraint(
    const INaxTableNode* node, const TNaxMetaData_Field* field) const
{
    for (const auto& constraint : m_items) {
        // Returns the first constraint that is inspector-editable and sits on the same node and
        // field, both compared by pointer.
        auto editable = std::dynamic_pointer_cast<INaxInspectorEditableQueryConstraint>(constraint);
        if (editable && editable->GetTableNode().get() == node && editable->GetField() == field)
            return editable;
    }
    return nullptr;
}

void TNAXQueryConstraintReaders::AddReader(const std::shared_ptr<INaxQueryConstraintReader>& reader)
{
    NAX_ASSERT(reader);
    // Type names must be unique without regard to case; a second reader of the same name raises an
    // assertion failure.
    if (FindReader(reader->GetTypeName()))
        throw EAssertionFailed(QStringLiteral("Readerens type har samme navn som en annen readers type."), __FILE__,
                               __LINE__);
    m_readers.push_back(reader);
}

std::shared_ptr<INaxQueryConstraintReader> TNAXQueryConstraintReaders::FindReader(const QString& typeName) const
{
    for (const auto& reader : m_readers)
        if (reader->GetTypeName().compare(typeName, Qt::CaseInsensitive) == 0)
            return reader;
    return nullptr;
}

std::shared_ptr<INaxQueryConstraintHandler> TNAXQueryConstraintHandlers::FindBestHandler(const INaxNodeField& nodeField,
                                                                                         const QString& value) const
{
    int bestScore = -1000;
    std::shared_ptr<INaxQueryConstraintHandler> best;
    for (const auto& handler : m_handlers) {
        const int score = handler->GetScore(nodeField, value);
        // Only a strictly higher score replaces the best, so on a tie the handler added first
        // wins. If no score beats -1000, no handler is returned.
        if (score > bestScore) {
            bestScore = score;
            best = handler;
        }
    }
    return best;
}

void TNAXQueryConstraintHandlers::AddHandler(const std::shared_ptr<INaxQueryConstraintHandler>& handler)
{
    NAX_ASSERT(handler);
    m_handlers.push_back(handler);
}

std::shared_ptr<INaxQueryConstraint> TNaxSimpleStringConstraintReader::CreateFromDOMConstraint(
    const QDomElement& element, const INaxInternalIDMapping& mapping) const
{
    // Wraps the generic reader with this class's type name and a factory that calls
    // CreateConstraint, so the checks and the mapping are shared.
    const TNaxSimpleQueryConstraintReader reader(
        GetTypeName(), [this](std::shared_ptr<INaxTableNode> node, TNaxMetaData_Field* field, const QString& value) {
            return CreateConstraint(std::move(node), field, value);
        });
    return reader.CreateFromDOMConstraint(element, mapping);
}

std::shared_ptr<INaxQueryConstraint> TNaxSimpleStringConstraintReader::CreateConstraint(std::shared_ptr<INaxTableNode> node,
                                                                                        TNaxMetaData_Field* field,
                                                                                        const QString& value) const
{
    return NaxConstraintFactory<TNaxSimpleStringConstraint>()(std::move(node), field, value);
}

void NaxAddBuiltInReaders(INaxQueryConstraintReaders& readers)
{
    const auto add = [&](const char* typeName, TNaxConstraintFactory factory) {
        readers.AddReader(std::make_shared<TNaxSimpleQueryConstraintReader>(QString::fromLatin1(typeName), std::move(factory)));
    };
    // Every type name must differ from the others, ignoring case, including the string reader's
    // own name.
    add("Range", NaxConstraintFactory<TNaxSimpleRangeConstraint>());
    add("Context", NaxConstraintFactory<TNaxContextConstraint>());
    readers.AddReader(std::make_shared<TNaxSimpleStringConstraintReader>());
    add("InSubQuery", NaxConstraintFactory<TNaxInSubQueryConstraint>());
    add("Normal", NaxConstraintFactory<TNaxSimpleNormalConstraint>());
    add("NULL", NaxConstraintFactory<TNaxNullConstraint>());
}

void NaxAddBuiltInHandlers(INaxQueryConstraintHandlers& handlers)
{
    const auto add = [&](TNaxQueryConstraintHandler::TScore score, TNaxConstraintFactory factory) {
        handlers.AddHandler(std::make_shared<TNaxQueryConstraintHandler>(std::move(score), std::move(factory)));
    };
    // The built-in scores are 45 for the NULL marker, 40 for a context field, 30 for a text field,
    // 30 for a non-text value with "..", and 10 for anything else. So a text field given #null
    // gets a NULL constraint and a non-text field given 1..5 gets a range. A text field given a..b
    // gets a string match, because the range handler needs a non-text field.
    add([](TNaxMetaData_Field& field, const QString&) { return field.IsContextField() ? 40 : 0; },
        NaxConstraintFactory<TNaxContextConstraint>());
    add([](TNaxMetaData_Field& field, const QString&) { return field.IsTextField() ? 30 : 0; },
        NaxConstraintFactory<TNaxSimpleStringConstraint>());
    add([](TNaxMetaData_Field& field, const QString& value) {
            return !field.IsTextField() && value.contains(QStringLiteral("..")) ? 30 : 0;
        },
        NaxConstraintFactory<TNaxSimpleRangeConstraint>());
    add([](TNaxMetaData_Field&, const QString&) { return 10; }, NaxConstraintFactory<TNaxSimpleNormalConstraint>());
    // #null, #Null and #NULL all match, but a value with blanks around the marker does not.
    add([](TNaxMetaData_Field&, const QString& value) {
            // ASCII upper case only, so that no locale turns another text into the marker.
            return value.toLatin1().toUpper() == "#NULL" ? 45 : 0;
        },
        NaxConstraintFactory<TNaxNullConstraint>());
}
