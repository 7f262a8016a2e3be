#pragma once
// Reading and writing the settings document with libxml2. The reader takes any
// well-formed document whatever encoding it declares, with no network access,
// no document type (so no entity can expand) and at most kMaxSettingsFileBytes.
#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace caldera {

// A settings file is a few kilobytes; anything far larger is treated as unreadable.
// libxml2 checks a start tag's attributes for duplicates in time quadratic in
// their number, so the bound also caps how long a crafted file can stall the
// parse (tens of milliseconds here, against seconds at one megabyte).
inline constexpr size_t kMaxSettingsFileBytes = size_t{64} << 10;

// A section holds a handful of keys. libxml2 builds an element's attribute and
// namespace lists in time quadratic in their length, so an element with more
// than this many is refused before it is built (a crafted file within the size
// bound would otherwise stall the parse for minutes).
inline constexpr int kMaxSettingsAttributesPerElement = 1024;

struct XmlDocumentFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocument = std::unique_ptr<xmlDoc, XmlDocumentFree>;

// Parses a whole file. Null when it is not well-formed, carries a document type
// declaration, has no root element, exceeds the size bound or has an element
// with more than kMaxSettingsAttributesPerElement attributes and namespaces.
XmlDocument ParseSettingsXml(std::string_view bytes);

// A new document holding the XML declaration and an empty root element; null
// when libxml2 cannot create the nodes.
XmlDocument NewSettingsDocument(const std::string& rootName);

// The document as UTF-8 text: the declaration first, one element per line,
// children indented two spaces deeper than their parent. Nullopt on failure.
std::optional<std::string> PrettyPrintSettingsXml(const xmlDoc& doc);

// The document as UTF-8 text without indentation, for a document whose
// indented form would pass the size bound the reader applies.
std::optional<std::string> CompactSettingsXml(const xmlDoc& doc);

// The root element when it carries the given name, else null.
xmlNode* FindRootElement(const xmlDoc& doc, const std::string& rootName);

// The first child element with the given name, else null.
xmlNode* FindChildElement(const xmlNode& parent, const std::string& name);

// The attribute's text; empty when it is absent.
std::string AttributeText(const xmlNode& element, const std::string& name);

}  // namespace caldera
