/*
 * Tests that a query builder's node tree and constraints are saved as Query text and loaded back
 * into a fresh builder over TA. The fixture makes builders already in the constraints state, adds
 * constraints to nodes picked by pre-order id, and turns loaded constraints into "type node field
 * value" strings so that whole lists can be compared. The tests check the exact saved text, how
 * saved nodes map onto the reader's tree, a custom constraint reader, escaping, the error of each
 * damaged text, and SQL run against the demo database.
 */
#include "NAX_FieldLayouts.h"
#include "NAX_MetaDataField.h"
#include "NAX_QueryBuilder.h"
#include "NAX_QueryConstraints.h"
#include "NaxQueryTest.h"

using NaxTest::RaisesWith;

namespace {

// Saved queries over the query-tree tables. The tree of TA: 1 TA, 2 TB (A_B), 3 TB2 (A_B2),
// 4 TA2 (A_FORELDER) with 5 TB3, 6 TB4 and 7 TC, and 8 TC2.
class SavedQueryTest : public NaxTest::QueryTest {
protected:
    // Writer and reader both start in the constraints state, and later tests expect a load to
    // leave the reader in that state.
    static std::unique_ptr<TNaxQueryBuilder> NewBuilder()
    {
        auto builder = std::make_unique<TNaxQueryBuilder>(metaData, Table(QStringLiteral("TA")));
        builder->EnsureState(kNaxQueryStateConstraints);
        return builder;
    }

    // Ids are 1-based in the fixture's pre-order numbering, while the list is 0-based, so id 3
    // (TB2) is item 2.
    static std::shared_ptr<INaxTableNode> Node(const INaxQueryBuilder& builder, int id)
    {
        return builder.GetAllTableNodes()->GetItem(id - 1);
    }

    // The field is looked up by name on the node's own table. The constraint is built as (node,
    // value, field), the order used by every constraint type in these tests.
    template <class TConstraint>
    static void Add(INaxQueryBuilder& builder, int nodeId, const char* field, const QString& value)
    {
        const auto node = Node(builder, nodeId);
        builder.GetConstraints()->Add(
            std::make_shared<TConstraint>(node, value, node->GetTable()->MustFindFieldByName(QString::fromLatin1(field))));
    }

    // Each constraint as type, node id, field name and value.
    static QStringList Described(const INaxQueryBuilder& builder)
    {
        QStringList described;
        const auto constraints = builder.GetConstraints();
        for (int i = 0; i < constraints->GetCount(); ++i) {
            // The cast gives access to node, field and value. The value is placed last, so an
            // empty value leaves a trailing space, as in "Null 1 NAVN ".
            const auto constraint = std::dynamic_pointer_cast<TNaxInspectorEditableSimpleQueryConstraint>(constraints->GetItem(i));
            // The two-string arg fills %3 and %4 in one pass, so a "%" inside a value is not
            // substituted again.
            described << QStringLiteral("%1 %2 %3 %4")
                             .arg(constraint->GetTypeName())
                             .arg(constraint->GetTableNode()->GetID())
                             .arg(constraint->GetField()->GetName(), constraint->GetValue());
        }
        return described;
    }

    static QString Lines(std::initializer_list<const char*> lines)
    {
        QStringList text;
        for (const char* line : lines)
            text << QString::fromUtf8(line);
        // Lines are joined with CRLF, as in the saved texts, and no break follows the last line.
        return text.join(QStringLiteral("\r\n"));
    }
};

TEST_F(SavedQueryTest, AQueryIsWrittenInTheSavedFormatAndReadsBack)
{
    const auto builder = NewBuilder();
    Add<TNaxSimpleStringConstraint>(*builder, 3, "KODE", QStringLiteral("abc"));
    // Only the root and node 3, the one used by a constraint, are written. The field is referred
    // to by its metadata id 952002 (KODE of TB), not by its name.
    const QString text = builder->SaveToXML();
    EXPECT_EQ(text, Lines({"<Query>",
                           "   <Node ID=\"1\" TableID=\"951\">",
                           "      <Node ID=\"3\" TableID=\"952\">",
                           "      </Node>",
                           "   </Node>",
                           "   <Constraints>",
                           "      <Constraint Type=\"String\">",
                           "         <Value>abc</Value>",
                           "         <FieldRef NodeID=\"3\" FieldID=\"952002\"/>",
                           "      </Constraint>",
                           "   </Constraints>",
                           "</Query>"}));

    // A saved node maps to the first child of its table under its parent's node: node 3
    // is the second TB below the root, so the constraint reads back onto node 2.
    const auto reader = NewBuilder();
    reader->LoadFromXML(text);
    EXPECT_EQ(Described(*reader), QStringList{QStringLiteral("String 2 KODE abc")});
    EXPECT_EQ(reader->GetState(), kNaxQueryStateConstraints);
}

// A text constraint type of its own, read back by a reader derived from the text reader.
class TEgenTekstConstraint : public TNaxSimpleStringConstraint {
public:
    using TNaxSimpleStringConstraint::TNaxSimpleStringConstraint;
    // The type name must equal the reader's own, because the saved Type attribute selects the
    // reader on load.
    QString GetTypeName() const override { return QStringLiteral("EgenTekst"); }
};

class TEgenTekstConstraintReader : public TNaxSimpleStringConstraintReader {
public:
    QString GetTypeName() const override { return QStringLiteral("EgenTekst"); }

protected:
    // The base reader has already resolved node and field from the FieldRef and read the value
    // text; this override only chooses the class to build.
    std::shared_ptr<INaxQueryConstraint> CreateConstraint(std::shared_ptr<INaxTableNode> node, TNaxMetaData_Field* field,
                                                          const QString& value) const override
    {
        return std::make_shared<TEgenTekstConstraint>(std::move(node), value, field);
    }
};

TEST_F(SavedQueryTest, ATextConstraintTypeOfItsOwnReadsBackThroughItsReader)
{
    // Registration comes before the load. The second constraint, of type String, still reads back
    // through the stock reader, so both readers work side by side.
    NaxRegisterConstraintReader(std::make_shared<TEgenTekstConstraintReader>());
    const auto builder = NewBuilder();
    Add<TEgenTekstConstraint>(*builder, 3, "KODE", QStringLiteral("abc"));
    Add<TNaxSimpleStringConstraint>(*builder, 3, "KODE", QStringLiteral("def"));
    const auto reader = NewBuilder();
    reader->LoadFromXML(builder->SaveToXML());
    EXPECT_EQ(Described(*reader), (QStringList{QStringLiteral("EgenTekst 2 KODE abc"), QStringLiteral("String 2 KODE def")}));
}

TEST_F(SavedQueryTest, EveryKindOfValueReadsBackAsItWasSaved)
{
    const auto builder = NewBuilder();
    // A Null constraint carries an empty value but still saves with its own Type attribute.
    Add<TNaxNullConstraint>(*builder, 1, "NAVN", QString());
    Add<TNaxSimpleRangeConstraint>(*builder, 1, "ID", QStringLiteral("10..20"));
    // Markup characters must survive the round trip and come back exactly as given.
    Add<TNaxSimpleStringConstraint>(*builder, 2, "KODE", QStringLiteral("a<b & \"c\" 'd'"));
    // The newline is written as CRLF in the saved text but reads back as a single \n.
    Add<TNaxSimpleStringConstraint>(*builder, 7, "ID", QStringLiteral("første\nlinje æøå ÆØÅ"));
    // An empty string value must read back empty, not be dropped.
    Add<TNaxSimpleStringConstraint>(*builder, 8, "ID", QString());
    const QString text = builder->SaveToXML();
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("<Constraint Type=\"Null\">"));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("<Value>10..20</Value>"));
    EXPECT_THAT(text.toStdString(), ::testing::HasSubstr("<Value>første\r\nlinje æøå ÆØÅ</Value>"));

    const auto reader = NewBuilder();
    reader->LoadFromXML(text);
    EXPECT_EQ(Described(*reader), (QStringList{QStringLiteral("Null 1 NAVN "), QStringLiteral("Range 1 ID 10..20"),
                                               QStringLiteral("String 2 KODE a<b & \"c\" 'd'"),
                                               QStringLiteral("String 7 ID første\nlinje æøå ÆØÅ"),
                                               QStringLiteral("String 8 ID ")}));
    // Equal SQL shows that the loaded constraints sit on nodes that join the same way. Nodes 7 and
    // 8 are the first TC under their parents, so they keep their ids.
    EXPECT_EQ(reader->GetSQL(), builder->GetSQL());
}

// With a field layout, a query without constraints joins no inner node; the text still
// carries the root, so that a search list of an unconstrained search opens.
TEST_F(SavedQueryTest, AnUnconstrainedQueryReadsBack)
{
    const auto builder = NewBuilder();
    // The layout shows KODE of node 3 but puts no constraint on it.
    auto layout = TNaxMetaData_FieldLayout::Create(metaData);
    layout->SetRootNode(builder->GetRootTableNode());
    const auto item = layout->GetFieldsInLayout()->AddNew();
    item->SetNode(Node(*builder, 3));
    item->SetField(item->GetNode()->GetTable()->MustFindFieldByName(QStringLiteral("KODE")));
    builder->SetFieldLayout(layout);
    // The builder is stepped back to the new state and forward again after the layout is set. The
    // saved text is then checked to hold only the root.
    builder->EnsureState(kNaxQueryStateNew);
    builder->EnsureState(kNaxQueryStateConstraints);

    const QString text = builder->SaveToXML();
    EXPECT_EQ(text, Lines({"<Query>", "   <Node ID=\"1\" TableID=\"951\">", "   </Node>", "   <Constraints>",
                           "   </Constraints>", "</Query>"}));
    const auto reader = NewBuilder();
    reader->LoadFromXML(text);
    EXPECT_EQ(reader->GetConstraints()->GetCount(), 0);
}

// Texts from other trees: the root element stands for the root whatever its table, and two
// saved children of one table both map to the first child of that table.
TEST_F(SavedQueryTest, NodeElementsMapByTheirPathFromTheRoot)
{
    const auto reader = NewBuilder();
    // The outer node (ID 7, table 953) stands for the reader's root TA. Node 30, the second TB,
    // maps to node 2, and node 20 goes unused. The type names "null" and "NORMAL" read as Null and
    // Normal, so type lookup ignores case.
    reader->LoadFromXML(Lines({"<Query>", "<Node ID=\"7\" TableID=\"953\">", "<Node ID=\"20\" TableID=\"952\"/>",
                               "<Node ID=\"30\" TableID=\"952\"></Node>", "</Node>", "<Constraints>",
                               "<Constraint Type=\"null\"><Value></Value><FieldRef NodeID=\"30\" FieldID=\"952002\"/></Constraint>",
                               "<Constraint Type=\"NORMAL\"><Value>5</Value><FieldRef NodeID=\"7\" FieldID=\"951001\"/></Constraint>",
                               "</Constraints>", "</Query>"}));
    EXPECT_EQ(Described(*reader), (QStringList{QStringLiteral("Null 2 KODE "), QStringLiteral("Normal 1 ID 5")}));
}

TEST_F(SavedQueryTest, ADamagedQueryRaisesAClearError)
{
    // Builds an otherwise valid query with a root and one TB child, where only the Constraint
    // element's attributes and content vary.
    const auto constraint = [](const char* type, const QString& inside) {
        return QStringLiteral("<Query><Node ID=\"1\" TableID=\"951\"><Node ID=\"2\" TableID=\"952\"/></Node><Constraints>"
                              "<Constraint%1>%2</Constraint></Constraints></Query>")
            .arg(QString::fromLatin1(type), inside);
    };
    // Each case pairs a damaged text with the error it must raise. Node 9 and node -5 are not in
    // the saved tree. Field 951001 belongs to TA and is missing from the TB node. 10000 nested <b>
    // elements pass the 200-level limit, and 20000 empty Constraint elements pass the
    // 10000-element limit.
    const struct {
        QString text;
        const char* error;
    } cases[] = {
        {QStringLiteral("ikke XML"), "XML spørring mangler hovedelement."},
        {QStringLiteral("<Query><Node ID=\"1\">"), "XML spørring kan ikke leses"},
        {QStringLiteral("<Query><Constraints/></Query>"), "Manglet Rotnode element"},
        {constraint("", "<Value>1</Value><FieldRef NodeID=\"1\" FieldID=\"951001\"/>"), "mangler Type attributt"},
        {constraint(" Type=\"Ukjent\"", "<Value>1</Value><FieldRef NodeID=\"1\" FieldID=\"951001\"/>"),
         "Constraint type \"Ukjent\" i <Constraint> element er ukjent."},
        {constraint(" Type=\"Normal\"", "<Value>1<Value>2</Value></Value><FieldRef NodeID=\"1\" FieldID=\"951001\"/>"),
         "Ikke entyding <Value> element i <Constraint>"},
        {constraint(" Type=\"Normal\"", "<Value>1</Value><FieldRef NodeID=\"9\" FieldID=\"951001\"/>"),
         "Klarte ikke avbilde nodeID=9 til gjeldende node"},
        {constraint(" Type=\"Normal\"", "<Value>1</Value><FieldRef NodeID=\"2\" FieldID=\"951001\"/>"),
         "Klarte ikke finne felt med ID=951001 i tabellnoden: TB"},
        {constraint(" Type=\"Normal\"", "<Value>1</Value><FieldRef NodeID=\"1\"/>"), "Manglende FieldID i <FieldRef> element"},
        {constraint(" Type=\"Normal\"", "<Value>1</Value><FieldRef NodeID=\"-5\" FieldID=\"951001\"/>"),
         "XML spørring: Klarte ikke avbilde nodeID=-5 til gjeldende node"},
        {constraint(" Type=\"Range\"", "<Value>10</Value><FieldRef NodeID=\"1\" FieldID=\"951001\"/>"),
         "XML spørring: Intervallet \"10\" mangler \"..\" mellom grensene"},
        {QStringLiteral("<Layout><Node ID=\"1\" TableID=\"951\"/></Layout>"),
         "XML spørring har hovedelementet <Layout>, ventet <Query>."},
        {constraint(" Type=\"Normal\"", "<Value>" + QString("<b>").repeated(10000) + "1" + QString("</b>").repeated(10000)
                                              + "</Value>"),
         "XML spørring er nøstet dypere enn 200 nivåer."},
        {constraint(" Type=\"Normal\"", "<Value>1</Value><FieldRef NodeID=\"1\" FieldID=\"951001\"/>")
             .replace("<Constraints>", "<Constraints>" + QString("<Constraint/>").repeated(20000)),
         "XML spørring har flere enn 10000 elementer."},
    };
    // Each case gets a fresh builder, so one failed load cannot affect the next.
    for (const auto& c : cases) {
        const auto reader = NewBuilder();
        EXPECT_THAT([&] { reader->LoadFromXML(c.text); }, RaisesWith(QString::fromUtf8(c.error))) << c.text.toStdString();
        // A failed load must leave the builder in the state it had before.
        EXPECT_EQ(reader->GetState(), kNaxQueryStateConstraints);
    }
}

// A search list of the demo database: objects acquired in a given way, through the Oracle
// layer, against the same rows read straight from the server.
TEST_F(SavedQueryTest, ASavedQueryOfTheDemoDatabaseSelectsItsObjectIds)
{
    // The demo database's table 1 is the objects table, used here as the root.
    TNaxMetaData_Table* objects = demo->FindTableByID(1);
    ASSERT_TRUE(objects);
    TNaxQueryBuilder builder(demo, objects);
    builder.EnsureState(kNaxQueryStateConstraints);
    const auto root = builder.GetRootTableNode();
    builder.GetConstraints()->Add(std::make_shared<TNaxSimpleStringConstraint>(
        root, QStringLiteral("%A%"), objects->MustFindFieldByName(QStringLiteral("GJENSTANDSBESKRIVELSE"))));
    // The saved text is turned into SQL through the table id alone, the way a stored search list
    // is opened.
    const QString sql = BuildSQLFromQueryXML(demo, 1, builder.SaveToXML());
    const QStringList ids = ClientIds(sql);
    EXPECT_FALSE(ids.isEmpty());
    // The expected rows come from an upper-cased LIKE, so the string constraint's match must agree
    // with that comparison.
    EXPECT_EQ(ids, ServerIds(QStringLiteral("SELECT gjenstandid FROM nax_etno_gjenstand_o.gjenstand "
                                            "WHERE upper(gjenstandsbeskrivelse) LIKE '%A%'")));
    // A table id with no metadata raises instead of producing SQL.
    EXPECT_THAT([&] { BuildSQLFromQueryXML(demo, 99999, builder.SaveToXML()); },
                RaisesWith(QStringLiteral("Klarte ikke finne metatabell med id: 99999")));
}

} // namespace
