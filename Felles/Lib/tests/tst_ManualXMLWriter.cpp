/*
 * Tests for the hand-written XML writer and the XDom helpers. They cover the light and full
 * attribute quoting, the line breaks and three-space indent that the writer's two flags produce,
 * reset, and errors in attribute lists. On the reading side they check that attribute, text and
 * child lookups behave as expected, and that a stored document is parsed only within fixed depth,
 * element-count and length limits and only under the expected root.
 */
#include "NAX_ManualXMLWriter.h"
#include "NAX_XDOM.h"
#include "Nax_XML.h"
#include "NaxException.h"

#include <QDomDocument>
#include <gmock/gmock.h>

// Light quoting uses double quotes unless the value holds a double quote but no single quote, in
// which case it uses single quotes. With both kinds present it escapes the double quote. & and <
// are always escaped and > never is. Full quoting always uses double quotes and writes the double
// quote as &quot;.
TEST(XMLQuotingTest, Table)
{
    struct Case {
        QString value;
        QString light;
        QString full;
    } cases[] = {
        {"abc", "\"abc\"", "\"abc\""},
        {"a\"b", "'a\"b'", "\"a&quot;b\""},
        {"a\"b'c", "\"a&quot;b'c\"", "\"a&quot;b'c\""},
        {"x & y < z > w", "\"x &amp; y &lt; z > w\"", "\"x &amp; y &lt; z > w\""},
        {"it's", "\"it's\"", "\"it's\""},
        {"\"&<", "'\"&amp;&lt;'", "\"&quot;&amp;&lt;\""},
        {"", "\"\"", "\"\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteXMLAttributeValue(c.value), c.light);
        EXPECT_EQ(EscapeXMLAttributeValue(c.value), c.full);
    }
}

// Whatever the quoting mode, a DOM parser must read each value back unchanged; "&amp;" has to come
// back literally, so its ampersand is escaped again when written.
TEST(XMLQuotingTest, EveryValueReadsBack)
{
    const QStringList values{"Søk & finn", "<ny>", "a\"b", "a\"b'c", "it's", "&amp;"};
    for (bool full : {false, true}) {
        TNaxManualXMLWriter writer;
        writer.FullAttributeQuoting = full;
        writer.StartElement(QStringLiteral("Layouts"), true, true);
        for (const QString& value : values)
            writer.EmptyElementWithAttributes(QStringLiteral("Layout"), {QStringLiteral("Title"), value}, true, true);
        writer.EndElement(QStringLiteral("Layouts"), true, true);

        QDomDocument document;
        ASSERT_TRUE(document.setContent(writer.GetText())) << qPrintable(writer.GetText());
        QStringList read;
        for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            read << XDomGetAttributeValue(e, QStringLiteral("Title"), {});
        EXPECT_EQ(read, values);
    }
}

// Lines end in CR LF and each level indents three spaces. An attribute with an empty value (Alias)
// is left out, and no break follows the last end tag.
TEST(ManualXMLWriterTest, TypicalDocumentLayout)
{
    TNaxManualXMLWriter writer;
    writer.XMLDeclaration();
    writer.StartElement(QStringLiteral("Query"), true, true);
    writer.StartElementWithAttributes(QStringLiteral("Node"), {QStringLiteral("ID"), QStringLiteral("1"),
                                                               QStringLiteral("Alias"), QString()},
                                      true, true);
    writer.TextElement(QStringLiteral("Table"), QStringLiteral("gjenstand"), true, true);
    writer.EmptyElementWithAttributes(QStringLiteral("Field"), {QStringLiteral("Name"), QStringLiteral("id")}, true,
                                      true);
    writer.EmptyElement(QStringLiteral("Leaf"), false, false);
    writer.EndElement(QStringLiteral("Node"), true, true);
    writer.EndElement(QStringLiteral("Query"), true, true);
    EXPECT_EQ(writer.GetText(), QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                               "<Query>\r\n"
                                               "   <Node ID=\"1\">\r\n"
                                               "      <Table>gjenstand</Table>\r\n"
                                               "      <Field Name=\"id\"/>\r\n"
                                               "      <Leaf/>\r\n"
                                               "   </Node>\r\n"
                                               "</Query>"));
}

// The two flags ask for a line break before and after an item. A break after is owed and is
// written only when the next item comes, indented for that item's level. The first item never gets
// a leading break, and, as the fifth case shows, an owed break after an item that asked for no
// break before yields nothing.
TEST(ManualXMLWriterTest, LineBreakTable)
{
    using Step = std::function<void(TNaxManualXMLWriter&)>;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        QString text;
    } cases[] = {
        {"first element at the first byte",
         {[](auto& w) { w.StartElement("A", true, true); }},
         "<A>"},
        {"no flags keep one line",
         {[](auto& w) { w.StartElement("A", false, false); },
          [](auto& w) { w.TextElement("B", "t", false, false); },
          [](auto& w) { w.EndElement("A", false, false); }},
         "<A><B>t</B></A>"},
        {"end tag after text element at outer indent",
         {[](auto& w) { w.StartElement("A", true, false); },
          [](auto& w) { w.TextElement("B", "t", false, false); },
          [](auto& w) { w.EndElement("A", true, false); }},
         "<A><B>t</B>\r\n</A>"},
        {"owed break comes before the next item",
         {[](auto& w) { w.StartElement("A", true, true); },
          [](auto& w) { w.StartElement("B", false, false); }},
         "<A>\r\n   <B>"},
        {"the first line begins only with a break",
         {[](auto& w) { w.StartElement("A", false, true); },
          [](auto& w) { w.StartElement("B", false, false); }},
         "<A><B>"},
        {"open and close start tag with attributes",
         {[](auto& w) { w.StartElement("A", true, true); },
          [](auto& w) { w.OpenStartTag("B", true, true); },
          [](auto& w) { w.WriteAttribute("x", "1"); },
          [](auto& w) { w.WriteAttribute("y", ""); },
          [](auto& w) { w.CloseStartTag(false); },
          [](auto& w) { w.EmptyElement("C", true, false); }},
         "<A>\r\n   <B x=\"1\">\r\n      <C/>"},
        {"character data breaks without indent",
         {[](auto& w) { w.StartElement("A", true, true); },
          [](auto& w) { w.StartElement("B", true, true); },
          [](auto& w) { w.PCData("tekst"); },
          [](auto& w) { w.PCData(" "); },
          [](auto& w) { w.CDATA("<rå>"); }},
         "<A>\r\n   <B>\r\ntekst <![CDATA[<rå>]]>"},
        {"doctype, comment and processing instruction",
         {[](auto& w) { w.Comment("c"); },
          [](auto& w) { w.DocType("Query"); },
          [](auto& w) { w.ProcessingInstruction("pi", "d"); },
          [](auto& w) { w.StartElement("A", false, false); }},
         "<!--c--><!DOCTYPE Query><?pi d?>\r\n<A>"},
    };
    for (const auto& c : cases) {
        TNaxManualXMLWriter writer;
        for (const auto& step : c.steps)
            step(writer);
        EXPECT_EQ(writer.GetText(), c.text) << c.name;
    }
}

// Reset clears the text and the owed break, so B lands at the first byte again.
TEST(ManualXMLWriterTest, ResetStartsAFreshDocument)
{
    TNaxManualXMLWriter writer;
    writer.StartElement(QStringLiteral("A"), true, true);
    writer.Reset();
    writer.StartElement(QStringLiteral("B"), true, true);
    EXPECT_EQ(writer.GetText(), QStringLiteral("<B>"));
}

// An empty list writes nothing. An odd count throws an error that names the place. More than 50
// name/value pairs is an assertion failure.
TEST(ManualXMLWriterTest, AttributeListErrors)
{
    TNaxManualXMLWriter writer;
    writer.Attributes({});
    EXPECT_EQ(writer.GetSize(), 0);
    try {
        writer.Attributes({QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("b")});
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(
            QStringLiteral("AttributeNameAndValues must have an even number of elements/strings.")));
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("Problemet oppstod i: NaxManualXMLWriter.Attributes")));
    }
    QStringList many;
    // 51 pairs, that is 102 strings, one pair too many.
    for (int i = 0; i < 51; ++i)
        many << QStringLiteral("a%1").arg(i) << QStringLiteral("v");
    EXPECT_THROW(writer.Attributes(many), EAssertionFailed);
    // Truncating to 100 strings keeps pairs a0 to a49, exactly 50, which is accepted.
    many.resize(100);
    writer.Attributes(many);
    EXPECT_TRUE(writer.GetText().endsWith(QStringLiteral(" a49=\"v\"")));

    writer.TransliteratePCData = true;
    // With transliteration switched on, PCData throws.
    EXPECT_THROW(writer.PCData(QStringLiteral("x")), Exception);
}

// A present but empty attribute gives an empty string, not the default. Text content joins text,
// child element text and CDATA. Child lookup sees only direct children and compares with case, so
// "target" and Inner's Target are skipped and the first Target with n=2 is found.
TEST(XDomTest, Helpers)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<Root a=\"1\" tom=\"\"><Child>en <b>to</b><![CDATA[ <tre>]]></Child><Inner><Target/></Inner>"
        "<target/><Target n=\"2\"/><Target n=\"3\"/></Root>")));
    const QDomElement root = document.documentElement();

    EXPECT_EQ(XDomGetAttributeValue(root, "a", "d"), QStringLiteral("1"));
    EXPECT_EQ(XDomGetAttributeValue(root, "tom", "d"), QString());
    EXPECT_EQ(XDomGetAttributeValue(root, "mangler", "d"), QStringLiteral("d"));

    EXPECT_EQ(XDomGetTextContent(XDomFindChildElement(root, "Child")), QStringLiteral("en to <tre>"));

    // Direct children only, compared with case.
    EXPECT_EQ(XDomFindChildElement(root, "Target").attribute("n"), QStringLiteral("2"));
    EXPECT_TRUE(XDomFindChildElement(root, "Missing").isNull());
    EXPECT_TRUE(XDomFindChildElement(XDomFindChildElement(root, "Child"), "Target").isNull());

    EXPECT_THROW(XDomGetTextContent(QDomElement()), EAssertionFailed);
}

// Every stored document is read within fixed limits, so that a text one user stored cannot
// crash or stall the program of another; the error names the document and what is wrong.
TEST(XDomTest, ADocumentIsReadOnlyWithinItsLimitsAndUnderItsRoot)
{
    // Root counts as one level, so nested(depth) is exactly depth levels deep, and elements(count)
    // is Root plus count-1 empty children.
    const auto nested = [](int depth) {
        return QStringLiteral("<Root>") + QStringLiteral("<a>").repeated(depth - 1) + QStringLiteral("x")
               + QStringLiteral("</a>").repeated(depth - 1) + QStringLiteral("</Root>");
    };
    const auto elements = [](int count) {
        return QStringLiteral("<Root>") + QStringLiteral("<a/>").repeated(count - 1) + QStringLiteral("</Root>");
    };
    const QString place = QStringLiteral("Test.Les");
    EXPECT_EQ(XDomGetTextContent(XDomParseRootElement(nested(kXDomMaximumDepth), "prøve", "Root", place)), "x");
    // At the limit the document still parses: Root holds count-1 children.
    EXPECT_EQ(XDomParseRootElement(elements(kXDomMaximumElements), "prøve", "Root", place).childNodes().size(),
              kXDomMaximumElements - 1);

    const struct {
        QString text;
        QString error;
    } cases[] = {
        {nested(kXDomMaximumDepth + 1), "XML prøve er nøstet dypere enn 200 nivåer."},
        {nested(100000), "XML prøve er nøstet dypere enn 200 nivåer."},
        {elements(kXDomMaximumElements + 1), "XML prøve har flere enn 10000 elementer."},
        {"<Root>" + QString(kXDomMaximumLength, u'x') + "</Root>", "XML prøve er lengre enn 4194304 tegn."},
        {"<Layout/>", "XML prøve har hovedelementet <Layout>, ventet <Root>."},
        {"<Root><a></Root>", "XML prøve kan ikke leses"},
    };
    // ThrowsMessage with HasSubstr needs each error message only to contain the expected text.
    for (const auto& c : cases) {
        EXPECT_THAT([&] { XDomParseRootElement(c.text, "prøve", "Root", place); },
                    ::testing::ThrowsMessage<Exception>(::testing::HasSubstr(c.error.toStdString())))
            << c.text.left(40).toStdString();
    }
}

// Descendants come in pre-order, so the inner a n=2 comes between its ancestor n=1 and the later
// sibling n=3; an element without children yields an empty list.
TEST(XDomTest, DescendantsAreFoundInDocumentOrder)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(
        QStringLiteral("<R><a n=\"1\"><b><a n=\"2\"/></b></a><c/><a n=\"3\"/><x><y/></x></R>")));
    const QDomElement root = document.documentElement();
    QStringList found;
    for (const QDomElement& a : XDomDescendants(root, "a"))
        found << a.attribute("n");
    EXPECT_EQ(found, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(XDomFindFirstDescendant(root, "b").firstChildElement().attribute("n"), "2");
    EXPECT_TRUE(XDomFindFirstDescendant(root, "z").isNull());
    EXPECT_TRUE(XDomDescendants(XDomFindFirstDescendant(root, "c"), "a").isEmpty());
}
