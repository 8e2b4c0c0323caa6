#include "engine/io/Xml.h"

#include <pugixml.hpp>

#include <utility>

#include "engine/io/Files.h"

namespace engine {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Element children in order, each with its own text; without recursion, so that a deep
// document cannot exhaust the stack.
bool Convert(const pugi::xml_node& root, XmlElement& out, XmlError& error) {
  struct Pending {
    pugi::xml_node node;
    XmlElement* element;
    int depth;
  };
  std::vector<Pending> stack{{root, &out, 1}};
  while (!stack.empty()) {
    const Pending item = stack.back();
    stack.pop_back();
    if (item.depth > kMaxXmlDepth) {
      error = {"elements nested deeper than " + std::to_string(kMaxXmlDepth), 0};
      return false;
    }
    item.element->name = item.node.name();
    std::vector<pugi::xml_node> elements;
    for (pugi::xml_node child = item.node.first_child(); child; child = child.next_sibling()) {
      if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
        item.element->text += child.value();
      else if (child.type() == pugi::node_element)
        elements.push_back(child);
    }
    // The children are sized before any pointer into them is kept.
    item.element->children.resize(elements.size());
    for (std::size_t i = elements.size(); i-- > 0;)
      stack.push_back({elements[i], &item.element->children[i], item.depth + 1});
  }
  return true;
}

}  // namespace

std::optional<XmlElement> ParseXml(std::string_view text, XmlError& error) {
  error = {};
  std::size_t skipped = 0;
  if (text.substr(0, kBom.size()) == kBom) {
    text.remove_prefix(kBom.size());
    skipped = kBom.size();
  }
  pugi::xml_document document;
  // CDATA, escapes and line ends as the default reads them, comments and processing
  // instructions dropped, the DOCTYPE kept as a node so that it can be refused.
  const unsigned options = pugi::parse_default | pugi::parse_doctype;
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!result) {
    error = {result.description(), skipped + static_cast<std::size_t>(result.offset)};
    return std::nullopt;
  }
  pugi::xml_node root;
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_doctype) {
      const std::size_t at = text.find("<!DOCTYPE");
      error = {"a DOCTYPE is not accepted", skipped + (at == std::string_view::npos ? 0 : at)};
      return std::nullopt;
    }
    if (node.type() == pugi::node_element && !root) root = node;
  }
  if (!root) {
    error = {"no document element", skipped};
    return std::nullopt;
  }
  XmlElement element;
  if (!Convert(root, element, error)) return std::nullopt;
  return element;
}

std::optional<XmlElement> ReadXmlFile(const std::filesystem::path& path, std::size_t maxBytes,
                                      XmlError& error) {
  error = {};
  std::string failure;
  std::optional<std::string> text = ReadTextCapped(path, maxBytes, failure);
  if (!text) {
    error = {failure, 0};
    return std::nullopt;
  }
  return ParseXml(*text, error);
}

}  // namespace engine
