#ifndef SDK_STORAGE_TXMLNODE_H
#define SDK_STORAGE_TXMLNODE_H

#include <memory>
#include <vector>

#include "sdk/core/Types.h"

namespace pugi {
struct xml_node_struct;
class xml_document;
} // namespace pugi

// A read-only view of one node of a parsed XML document. Copies are cheap and share the document, which lives as
// long as any node of it does. A default-constructed or "not found" node is invalid and answers every query with an
// empty result.
class TXmlNode {
public:
  TXmlNode();

  // Parses a game file (same path rules as TFile). out becomes the document node: GetChild("root") gives the
  // root element. On failure out is invalid and pError, when given, says what went wrong and on which line.
  static bool ParseFile(const str& path, TXmlNode& out, str* pError = nullptr);
  static bool ParseString(const str& text, TXmlNode& out, str* pError = nullptr);

  bool IsValid() const { return m_pNode != nullptr; }
  str GetName() const;
  // First child element with that name; invalid when there is none.
  TXmlNode GetChild(const str& name) const;
  // Element children in document order.
  std::vector<TXmlNode> GetChildren() const;
  bool HasAttribute(const str& name) const;
  str GetAttribute(const str& name, const str& def = "") const;
  // The node's first text (or CDATA) child; "" when it has none.
  str GetText() const;
  // Everything inside the element as written: text decoded, child elements kept as markup ("a <i>b</i> c").
  str GetInnerText() const;

private:
  TXmlNode(std::shared_ptr<pugi::xml_document> pDoc, pugi::xml_node_struct* pNode);

  std::shared_ptr<pugi::xml_document> m_pDoc;
  pugi::xml_node_struct* m_pNode;
};

#endif // SDK_STORAGE_TXMLNODE_H
