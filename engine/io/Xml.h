#pragma once

// A small, strict reader of XML documents from outside the game. It answers the element tree
// (names, texts, element children in order) and nothing else: comments, processing
// instructions and the declaration are dropped, CDATA and the five predefined entities and
// character references are read, and any DOCTYPE is refused, so no entity declared by the
// document is ever expanded and nothing is ever fetched. An undeclared entity reference stays
// literal text. Nesting deeper than kMaxXmlDepth is refused.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr int kMaxXmlDepth = 64;

struct XmlElement {
  std::string name;
  // The element's own character data (text and CDATA) joined, without its children's.
  std::string text;
  std::vector<XmlElement> children;
};

struct XmlError {
  std::string message;
  // Byte offset in the text as given (a stripped BOM included).
  std::size_t offset = 0;
};

// The document's root element, or the error. A leading UTF-8 BOM is skipped.
std::optional<XmlElement> ParseXml(std::string_view text, XmlError& error);
// The same for a file of at most maxBytes; a longer file is refused unread past the cap.
std::optional<XmlElement> ReadXmlFile(const std::filesystem::path& path, std::size_t maxBytes,
                                      XmlError& error);

}  // namespace engine
