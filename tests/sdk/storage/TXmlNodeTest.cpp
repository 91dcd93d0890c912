/*
 * Checks reading XML through TXmlNode: a parse fills a document node, and callers walk down from
 * it to attributes and text. The document node sits above the root element, so the root too is
 * fetched with GetChild(). A step to a missing child gives an invalid node that answers with empty
 * values or the caller's default, so steps can be chained unchecked. The last test repeats the
 * parse on files, where the path rules also apply.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StorageFixture.h"
#include "sdk/storage/TXmlNode.h"

namespace {

// Gathers the names in order, so that one comparison checks count, order and the absence of other
// nodes.
std::vector<str> Names(const std::vector<TXmlNode>& nodes) {
  std::vector<str> out;
  for (const TXmlNode& n : nodes) out.push_back(n.GetName());
  return out;
}

TEST(TXmlNodeTest, ChildrenInDocumentOrderWithAttributes) {
  TXmlNode doc;
  ASSERT_TRUE(TXmlNode::ParseString("<?xml version=\"1.0\"?>\n"
                                    "<graph>\n"
                                    "  <zone id=\"1\" x=\"-2.5\"/>\n"
                                    "  <!-- a comment -->\n"
                                    "  text between\n"
                                    "  <link a=\"1\" b=\"2\"/>\n"
                                    "  <zone id=\"2\" name=\"&lt;b&amp;\"><p>7</p></zone>\n"
                                    "</graph>",
                                    doc));
  EXPECT_TRUE(doc.IsValid());
  TXmlNode graph = doc.GetChild("graph");
  ASSERT_TRUE(graph.IsValid());
  EXPECT_EQ(graph.GetName(), "graph");

  std::vector<TXmlNode> kids = graph.GetChildren();
  // The comment and the loose text between the elements are left out, which makes the second zone
  // kids[2].
  EXPECT_EQ(Names(kids), (std::vector<str>{"zone", "link", "zone"}));
  EXPECT_EQ(kids[0].GetAttribute("id"), "1");
  EXPECT_EQ(kids[0].GetAttribute("x"), "-2.5");
  EXPECT_EQ(kids[2].GetAttribute("name"), "<b&");
  EXPECT_EQ(kids[2].GetChild("p").GetText(), "7");

  TXmlNode first = graph.GetChild("zone");
  EXPECT_EQ(first.GetAttribute("id"), "1") << "GetChild gives the first match";
  EXPECT_TRUE(first.HasAttribute("x"));
  EXPECT_FALSE(first.HasAttribute("name"));
  // Only the second zone has a name, so the default shows that the lookup stays on its own node.
  EXPECT_EQ(first.GetAttribute("name", "dflt"), "dflt");
  EXPECT_EQ(first.GetAttribute("name"), "");
}

TEST(TXmlNodeTest, MissingNodesAnswerEmpty) {
  TXmlNode doc;
  ASSERT_TRUE(TXmlNode::ParseString("<a/>", doc));
  // The chain already breaks at "b", so "c" is asked of an invalid node.
  TXmlNode none = doc.GetChild("a").GetChild("b").GetChild("c");
  EXPECT_FALSE(none.IsValid());
  EXPECT_EQ(none.GetName(), "");
  EXPECT_TRUE(none.GetChildren().empty());
  EXPECT_FALSE(none.HasAttribute("x"));
  EXPECT_EQ(none.GetAttribute("x", "d"), "d");
  EXPECT_EQ(none.GetText(), "");
  EXPECT_EQ(none.GetInnerText(), "");
  EXPECT_FALSE(TXmlNode().GetChild("a").IsValid());
}

TEST(TXmlNodeTest, NodesKeepTheirDocumentAlive) {
  // Declared outside the block because it must outlive doc: the node has to share ownership of the
  // tree, or the reads below would touch freed memory.
  TXmlNode zone;
  {
    TXmlNode doc;
    ASSERT_TRUE(TXmlNode::ParseString("<g><zone id=\"9\">body</zone></g>", doc));
    zone = doc.GetChild("g").GetChild("zone");
  }
  EXPECT_EQ(zone.GetAttribute("id"), "9");
  EXPECT_EQ(zone.GetText(), "body");
}

TEST(TXmlNodeTest, MalformedTextIsRefusedWithItsLine) {
  const char* bad[] = {"<a>\n<b>\n</a>", "", "just text", "<a x=\"1></a>"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    TXmlNode doc;
    // Fills doc first; on a fresh node the IsValid() check below would hold even if the failed
    // parse left doc alone.
    ASSERT_TRUE(TXmlNode::ParseString("<ok/>", doc));
    str err;
    EXPECT_FALSE(TXmlNode::ParseString(text, doc, &err));
    EXPECT_FALSE(doc.IsValid()) << "a failed parse leaves no stale document";
    EXPECT_FALSE(err.empty());
  }
  str err;
  TXmlNode doc;
  EXPECT_FALSE(TXmlNode::ParseString("<a>\n<b>\n</a>", doc, &err));
  EXPECT_NE(err.find("line 3"), str::npos) << err;
}

TEST(TXmlNodeTest, InnerTextKeepsInlineMarkup) {
  TXmlNode doc;
  ASSERT_TRUE(TXmlNode::ParseString("<s>Tom &amp; <i>Jerry</i> <font color='ff0000ff'>run</font>!</s>", doc));
  // The entity is decoded while the tags stay, so the result is text with markup and not always
  // XML that could be parsed again.
  EXPECT_EQ(doc.GetChild("s").GetInnerText(), "Tom & <i>Jerry</i> <font color=\"ff0000ff\">run</font>!");
}

// A suite of its own, since gtest does not let TEST and TEST_F share one suite name.
class TXmlFileTest : public StorageFixture {};

TEST_F(TXmlFileTest, ParsesFilesUnderThePathRules) {
  // The three leading bytes are the UTF-8 byte order mark, which must not count as text before the
  // root.
  Put(m_Data / "tiles/graph_0_0.xml", "\xEF\xBB\xBF<graph><zone/></graph>");
  Put(m_User / "u.xml", "<u/>");
  Put(m_Base / "outside.xml", "<secret/>");
  TXmlNode doc;
  ASSERT_TRUE(TXmlNode::ParseFile("tiles\\graph_0_0.xml", doc));
  EXPECT_TRUE(doc.GetChild("graph").GetChild("zone").IsValid());
  ASSERT_TRUE(TXmlNode::ParseFile("user:u.xml", doc));
  EXPECT_TRUE(doc.GetChild("u").IsValid());

  str err;
  // doc still holds the user file here, so the check after this call shows that a refused path
  // clears it, as a failed parse does.
  EXPECT_FALSE(TXmlNode::ParseFile("../outside.xml", doc, &err));
  EXPECT_FALSE(doc.IsValid());
  EXPECT_FALSE(TXmlNode::ParseFile("tiles/missing.xml", doc, &err));
  EXPECT_NE(err.find("tiles/missing.xml"), str::npos) << err;
}

} // namespace
