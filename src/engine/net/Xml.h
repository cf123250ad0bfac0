// XML documents with XPath selection, for the studio's games list. Nodes are light handles
// that keep their document alive, so a node outlives neither its text nor its parent.
//
//   auto parsed = engine::XmlDocument::parse(text);
//   if (!parsed) log::error(parsed.error);
//   for (auto& game : parsed.document.selectNodes("/Oyunlar/Oyun"))
//       use(game.attribute("isim"), game.childAt(0).text());
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
} // namespace pugi

namespace engine {

class XmlNode {
public:
    XmlNode() = default;

    /// False for the empty node (a missing child, an XPath that matched nothing).
    bool valid() const { return node_ != nullptr; }
    explicit operator bool() const { return valid(); }

    /// Element name ("" for the empty node).
    std::string name() const;
    /// Attribute value; "" when absent.
    std::string attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;
    /// Element children only, by position from 0; the empty node past the end.
    XmlNode childAt(std::size_t index) const;
    std::size_t childCount() const;
    /// The whole text content: every text and CDATA section below this node, in order.
    std::string text() const;

    /// XPath relative to this node; matches in document order. A bad expression is logged and
    /// matches nothing.
    std::vector<XmlNode> selectNodes(std::string_view xpath) const;
    /// The first match in document order, or the empty node.
    XmlNode selectSingle(std::string_view xpath) const;

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<pugi::xml_document> doc, pugi::xml_node_struct* node)
        : doc_(std::move(doc)), node_(node) {}

    std::shared_ptr<pugi::xml_document> doc_;
    pugi::xml_node_struct* node_ = nullptr;
};

struct XmlParseResult;

/// Deepest element nesting a document may have; deeper ones are refused when parsed.
inline constexpr int kMaxXmlDepth = 256;

class XmlDocument {
public:
    /// Parses `text`; a malformed document gives an error with its offset, and one nested
    /// deeper than kMaxXmlDepth is refused (with one log line).
    static XmlParseResult parse(std::string_view text);

    /// The document node (XPath from here may be absolute or relative).
    XmlNode root() const;
    /// The top element.
    XmlNode documentElement() const;
    std::vector<XmlNode> selectNodes(std::string_view xpath) const {
        return root().selectNodes(xpath);
    }
    XmlNode selectSingle(std::string_view xpath) const { return root().selectSingle(xpath); }

private:
    std::shared_ptr<pugi::xml_document> doc_;
};

struct XmlParseResult {
    XmlDocument document;
    std::string error; // empty on success
    explicit operator bool() const { return error.empty(); }
};

} // namespace engine
