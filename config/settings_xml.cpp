/*
 * Parses, creates, prints and searches settings documents on top of libxml2. Parsing hooks three
 * callbacks into the parser, so a document type or an overloaded element ends the work midway, and
 * the result is checked again before it is handed out. Documents are owned by XmlDocument, while
 * the find functions return plain pointers into the tree, valid only as long as the document and
 * that node exist. Text copied out by libxml2 is moved into std::string and released here.
 */
#include "config/settings_xml.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <climits>

namespace caldera {
namespace {

constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

const xmlChar* Utf8(const std::string& text) { return reinterpret_cast<const xmlChar*>(text.c_str()); }

// Stops the parse and marks the document as refused.
void Refuse(void* context) {
  auto* parser = static_cast<xmlParserCtxt*>(context);
  // Any non-null value would do: the pointer serves only as a flag, which ParseSettingsXml reads
  // after the parse.
  parser->_private = parser;
  xmlStopParser(parser);
}

// Any document type declaration stops the parse before its declarations are
// read: a settings file has none, and refusing it rules out entity expansion.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) { Refuse(context); }

// Builds the element unless it carries more attributes and namespace
// declarations than a settings section can plausibly hold.
void StartElementWithinBound(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                             int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaultedCount,
                             const xmlChar** attributes) {
  // Runs before the element is built. Namespaces and attributes share one limit, so 1000
  // attributes with 24 declarations pass and one more of either is refused.
  if (namespaceCount + attributeCount > kMaxSettingsAttributesPerElement) {
    Refuse(context);
    return;
  }
  xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount,
                        attributes);
}

struct ParserFree {
  void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};

}  // namespace

XmlDocument ParseSettingsXml(std::string_view bytes) {
  // The second test keeps the cast to int below valid even if the file bound is raised.
  if (bytes.size() > kMaxSettingsFileBytes || bytes.size() > size_t{INT_MAX}) return nullptr;
  xmlInitParser();
  std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
  if (!parser || !parser->sax) return nullptr;
  // The callbacks must be set before the read starts, because the parser calls them while it
  // reads.
  parser->sax->internalSubset = &RefuseDocumentType;
  parser->sax->externalSubset = &RefuseDocumentType;
  parser->sax->startElementNs = &StartElementWithinBound;
  parser->_private = nullptr;
  XmlDocument doc(
      xmlCtxtReadMemory(parser.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions));
  // The flag is tested separately, so a refusal counts whatever tree the parser returned.
  if (!doc || parser->_private != nullptr || !parser->wellFormed) return nullptr;
  if (doc->intSubset || doc->extSubset || !xmlDocGetRootElement(doc.get())) return nullptr;
  return doc;
}

XmlDocument NewSettingsDocument(const std::string& rootName) {
  xmlInitParser();
  XmlDocument doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
  if (!doc) return nullptr;
  // xmlFreeDoc frees this string with the document, so it has to be a libxml2 allocation and not
  // the literal itself.
  doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("utf-8"));
  xmlNode* root = xmlNewDocNode(doc.get(), nullptr, Utf8(rootName), nullptr);
  if (!root) return nullptr;
  // From here the document owns the root and frees it along with the rest.
  xmlDocSetRootElement(doc.get(), root);
  return doc;
}

namespace {

std::optional<std::string> SerializeSettingsXml(const xmlDoc& doc, int indent) {
  xmlChar* text = nullptr;
  int size = 0;
  // The buffer is allocated by libxml2, so both ways out release it with xmlFree. The encoding
  // given here decides the output, whatever encoding the document was read in.
  xmlDocDumpFormatMemoryEnc(const_cast<xmlDoc*>(&doc), &text, &size, "UTF-8", indent);
  if (!text || size <= 0) {
    xmlFree(text);
    return std::nullopt;
  }
  std::string result(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
  xmlFree(text);
  return result;
}

}  // namespace

std::optional<std::string> PrettyPrintSettingsXml(const xmlDoc& doc) { return SerializeSettingsXml(doc, 1); }

std::optional<std::string> CompactSettingsXml(const xmlDoc& doc) { return SerializeSettingsXml(doc, 0); }

xmlNode* FindRootElement(const xmlDoc& doc, const std::string& rootName) {
  xmlNode* root = xmlDocGetRootElement(&doc);
  if (root && xmlStrcmp(root->name, Utf8(rootName)) == 0) return root;
  return nullptr;
}

xmlNode* FindChildElement(const xmlNode& parent, const std::string& name) {
  for (xmlNode* child = parent.children; child; child = child->next) {
    // Children can also be text or comments, hence the type test. Deeper levels are not searched.
    if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, Utf8(name)) == 0) return child;
  }
  return nullptr;
}

std::string AttributeText(const xmlNode& element, const std::string& name) {
  // Returns an allocated copy that must be freed. An absent attribute and an empty one both end up
  // as an empty string.
  xmlChar* value = xmlGetNoNsProp(&element, Utf8(name));
  if (!value) return {};
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

}  // namespace caldera
