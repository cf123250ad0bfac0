/*
 * Wraps pugixml so that callers see only small node handles. parse() loads the text, checks it and
 * passes the tree to an XmlDocument. Each XmlNode made from it pairs a raw pugixml pointer with
 * shared ownership of the whole tree, so the pointer stays usable after the XmlDocument is gone.
 * Lookups that find nothing give an empty node or an empty string, so calls can be chained without
 * checks between them.
 */
#include "engine/net/Xml.h"

#include "engine/core/Log.h"

#include <pugixml.hpp>

namespace engine {

namespace {

pugi::xml_node wrap(pugi::xml_node_struct* n) {
    return pugi::xml_node(n);
}

// Documents come from the network: every walk below is a loop, never a recursion, so the
// depth of a document cannot exhaust the stack.

/// The node after `node` in document order within `top`'s subtree (null at the end).
pugi::xml_node nextInside(pugi::xml_node node, pugi::xml_node top, bool enterChildren) {
    if (enterChildren && node.first_child())
        return node.first_child();
    // Climbs until an ancestor has a next sibling, and stops at top so the walk never leaves its
    // subtree. In <a>x<b>y</b>z</a> with top a, the step after y climbs to b and returns z; after
    // z it reaches a and ends.
    for (; node && node != top; node = node.parent())
        if (node.next_sibling())
            return node.next_sibling();
    return {};
}

void appendText(pugi::xml_node top, std::string& out) {
    for (pugi::xml_node c = nextInside(top, top, true); c;) {
        const bool element = c.type() == pugi::node_element;
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
        c = nextInside(c, top, element);
    }
}

/// True when some element is nested more than `limit` levels below the document.
bool deeperThan(const pugi::xml_document& doc, int limit) {
    int depth = 0;
    pugi::xml_node top = doc;
    for (pugi::xml_node n = top.first_child(); n;) {
        if (n.first_child()) {
            // depth is 0 at the top element and grows by one with each step down to a first child.
            if (++depth > limit)
                return true;
            n = n.first_child();
            continue;
        }
        // Each step up takes back one step down, so depth fits the node whose sibling comes next.
        // Reaching top means the whole tree was visited.
        while (n && n != top && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        n = (n && n != top) ? n.next_sibling() : pugi::xml_node();
    }
    return false;
}

} // namespace

std::string XmlNode::name() const {
    return valid() ? wrap(node_).name() : "";
}

std::string XmlNode::attribute(std::string_view name) const {
    if (!valid())
        return {};
    // pugixml needs a terminated string, which a string_view does not promise, hence the copy. A
    // missing attribute is a null handle whose value is "".
    return wrap(node_).attribute(std::string(name).c_str()).value();
}

bool XmlNode::hasAttribute(std::string_view name) const {
    // empty() tests for a null handle, not for an empty value, so an attribute written as x=""
    // counts as present.
    return valid() && !wrap(node_).attribute(std::string(name).c_str()).empty();
}

XmlNode XmlNode::childAt(std::size_t index) const {
    if (!valid())
        return {};
    std::size_t i = 0;
    for (pugi::xml_node c = wrap(node_).first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        // Only elements advance the count: in <a>t<b/><c/></a>, index 1 is c. Each call walks from
        // the first child, so fetching all children by index takes quadratic time.
        if (i++ == index)
            return XmlNode(doc_, c.internal_object());
    }
    return {};
}

std::size_t XmlNode::childCount() const {
    std::size_t n = 0;
    if (valid())
        for (pugi::xml_node c = wrap(node_).first_child(); c; c = c.next_sibling())
            n += c.type() == pugi::node_element;
    return n;
}

std::string XmlNode::text() const {
    std::string out;
    if (!valid())
        return out;
    pugi::xml_node n = wrap(node_);
    // An XPath such as text() can select a text node itself. It has no children to walk, so its
    // own value is the answer.
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
        return n.value();
    appendText(n, out);
    return out;
}

std::vector<XmlNode> XmlNode::selectNodes(std::string_view xpath) const {
    std::vector<XmlNode> out;
    if (!valid())
        return out;
    try {
        pugi::xpath_node_set set = wrap(node_).select_nodes(std::string(xpath).c_str());
        // pugixml does not promise an order for the set it returns, and selectSingle relies on the
        // first entry being the earliest match.
        set.sort(); // document order
        out.reserve(set.size());
        // A set can also hold attributes, for which node() is null. Those are skipped, so an
        // expression ending in @name yields nothing here.
        for (const pugi::xpath_node& x : set)
            if (x.node())
                out.push_back(XmlNode(doc_, x.node().internal_object()));
    } catch (const pugi::xpath_exception& e) {
        log::error("Bad XPath '" + std::string(xpath) + "': " + e.what());
    }
    return out;
}

XmlNode XmlNode::selectSingle(std::string_view xpath) const {
    auto all = selectNodes(xpath);
    return all.empty() ? XmlNode() : all.front();
}

XmlParseResult XmlDocument::parse(std::string_view text) {
    XmlParseResult result;
    auto doc = std::make_shared<pugi::xml_document>();
    // load_buffer copies the text, so the caller's buffer need not outlive the document.
    pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size());
    if (!r) {
        result.error =
            std::string("XML error at offset ") + std::to_string(r.offset) + ": " + r.description();
        return result;
    }
    if (deeperThan(*doc, kMaxXmlDepth)) {
        result.error =
            "XML error: elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
        log::warning(result.error);
        return result;
    }
    if (!doc->document_element()) {
        result.error = "XML error: no root element";
        return result;
    }
    // Reached only when every check has passed. After an error the document stays empty and its
    // root() is the empty node.
    result.document.doc_ = std::move(doc);
    return result;
}

XmlNode XmlDocument::root() const {
    return doc_ ? XmlNode(doc_, doc_->internal_object()) : XmlNode();
}

XmlNode XmlDocument::documentElement() const {
    return doc_ ? XmlNode(doc_, doc_->document_element().internal_object()) : XmlNode();
}

} // namespace engine
