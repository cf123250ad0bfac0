#include "engine/net/Xml.h"

#include "engine/core/Log.h"

#include <pugixml.hpp>

namespace engine {

namespace {

pugi::xml_node wrap(pugi::xml_node_struct* n) {
    return pugi::xml_node(n);
}

void appendText(pugi::xml_node node, std::string& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
        else if (c.type() == pugi::node_element)
            appendText(c, out);
    }
}

} // namespace

std::string XmlNode::name() const {
    return valid() ? wrap(node_).name() : "";
}

std::string XmlNode::attribute(std::string_view name) const {
    if (!valid())
        return {};
    return wrap(node_).attribute(std::string(name).c_str()).value();
}

bool XmlNode::hasAttribute(std::string_view name) const {
    return valid() && !wrap(node_).attribute(std::string(name).c_str()).empty();
}

XmlNode XmlNode::childAt(std::size_t index) const {
    if (!valid())
        return {};
    std::size_t i = 0;
    for (pugi::xml_node c = wrap(node_).first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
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
        set.sort(); // document order
        out.reserve(set.size());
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
    pugi::xml_parse_result r = doc->load_buffer(text.data(), text.size());
    if (!r) {
        result.error =
            std::string("XML error at offset ") + std::to_string(r.offset) + ": " + r.description();
        return result;
    }
    if (!doc->document_element()) {
        result.error = "XML error: no root element";
        return result;
    }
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
