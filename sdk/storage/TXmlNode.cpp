/*
 * Wraps pugixml so that callers hold small node handles instead of the parser's own types. Parsing
 * puts the document in a shared_ptr, and the nodes handed out by GetChild and GetChildren carry a
 * copy of it beside the raw node pointer, which keeps that pointer valid. ParseFile reads the text
 * and leaves the parsing to ParseString. Queries rebuild a pugi::xml_node from the raw pointer
 * when they need one.
 */
#include "sdk/storage/TXmlNode.h"

#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

#include "sdk/storage/TFile.h"

namespace {

int LineOfOffset(const str& text, ptrdiff_t offset) {
  offset = std::max<ptrdiff_t>(0, std::min<ptrdiff_t>(offset, static_cast<ptrdiff_t>(text.size())));
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + offset, '\n'));
}

} // namespace

TXmlNode::TXmlNode() : m_pNode(nullptr) {}

TXmlNode::TXmlNode(std::shared_ptr<pugi::xml_document> pDoc, pugi::xml_node_struct* pNode)
    : m_pDoc(std::move(pDoc)), m_pNode(pNode) {}

bool TXmlNode::ParseString(const str& text, TXmlNode& out, str* pError) {
  out = TXmlNode();
  auto pDoc = std::make_shared<pugi::xml_document>();
  // Whitespace between inline markup ("<i>a</i> <i>b</i>") is part of a text, so it is kept; element lists skip it.
  pugi::xml_parse_result res =
      pDoc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
  if (!res) {
    if (pError) *pError = lw::Format("%s at line %d", res.description(), LineOfOffset(text, res.offset));
    return false;
  }
  if (!pDoc->document_element()) {
    if (pError) *pError = "no root element";
    return false;
  }
  // Fetched in its own statement because the next one moves pDoc away, and the order in which
  // arguments are evaluated is not fixed.
  pugi::xml_node_struct* pRoot = pDoc->internal_object();
  out = TXmlNode(std::move(pDoc), pRoot);
  return true;
}

bool TXmlNode::ParseFile(const str& path, TXmlNode& out, str* pError) {
  str text;
  if (!TFile::ReadAll(path, text)) {
    out = TXmlNode();
    if (pError) *pError = "cannot read \"" + path + "\"";
    return false;
  }
  if (ParseString(text, out, pError)) return true;
  // ParseString fills pError on both of its failures, so there is a message here to put the path
  // in front of.
  if (pError) *pError = "\"" + path + "\": " + *pError;
  return false;
}

str TXmlNode::GetName() const { return pugi::xml_node(m_pNode).name(); }

TXmlNode TXmlNode::GetChild(const str& name) const {
  if (!m_pNode) return TXmlNode();
  pugi::xml_node child = pugi::xml_node(m_pNode).child(name.c_str());
  return child ? TXmlNode(m_pDoc, child.internal_object()) : TXmlNode();
}

std::vector<TXmlNode> TXmlNode::GetChildren() const {
  std::vector<TXmlNode> out;
  if (!m_pNode) return out;
  for (pugi::xml_node c : pugi::xml_node(m_pNode).children()) {
    if (c.type() == pugi::node_element) out.push_back(TXmlNode(m_pDoc, c.internal_object()));
  }
  return out;
}

bool TXmlNode::HasAttribute(const str& name) const {
  return m_pNode && pugi::xml_node(m_pNode).attribute(name.c_str());
}

str TXmlNode::GetAttribute(const str& name, const str& def) const {
  if (!m_pNode) return def;
  pugi::xml_attribute a = pugi::xml_node(m_pNode).attribute(name.c_str());
  return a ? str(a.value()) : def;
}

str TXmlNode::GetText() const { return pugi::xml_node(m_pNode).text().get(); }

str TXmlNode::GetInnerText() const {
  str out;
  if (!m_pNode) return out;
  for (pugi::xml_node c : pugi::xml_node(m_pNode).children()) {
    switch (c.type()) {
      case pugi::node_pcdata:
      case pugi::node_cdata:
        out += c.value();
        break;
      case pugi::node_element: {
        std::ostringstream os;
        // Raw format adds no indentation or line breaks, and leaving out escapes makes text inside
        // child elements come out decoded, like the direct text above.
        c.print(os, "", pugi::format_raw | pugi::format_no_escapes, pugi::encoding_utf8);
        out += os.str();
        break;
      }
      default:
        break;
    }
  }
  return out;
}
