/*
 * Feeds XML text to XmlDocument::parse and checks what its nodes and XPath selections give back.
 * One test reads a real games list from the assets folder; the others build their text in the code
 * to pin child positions, text joining, document order, node lifetime, error results and the
 * nesting limit. A parse result tests true or false and carries both an error and a document, and
 * the tests query that document even after a failed parse. LogCapture objects are created before
 * the calls whose messages they look for.
 */
#include "engine/net/Xml.h"

#include "engine/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using engine::XmlDocument;

namespace {

// Binary mode hands the parser the bytes as stored, with no line-end translation. A file that
// can't be opened gives an empty string, which the parser is expected to refuse, so a missing
// asset shows up as a parse error.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// With no slash in the text, rfind returns npos and adding 1 wraps to 0, so the whole string comes
// back. "a/b.png" gives "b.png".
std::string lastPathSegment(const std::string& url) {
    return url.substr(url.rfind('/') + 1);
}

TEST(XmlTest, StudioGamesListReadsAsTheGameReadsIt) {
    auto folder = testing_support::assetsDir() / "studio";
    auto parsed = XmlDocument::parse(readText(folder / "Oyunlar.xml"));
    ASSERT_TRUE(parsed) << parsed.error;

    auto games = parsed.document.selectNodes("/Oyunlar/Oyun");
    // Must be an ASSERT: the loop below runs to games.size() and indexes names, which has just
    // four entries.
    ASSERT_EQ(games.size(), 4u);
    const char* names[] = {"Velqor Drive", "Harbor Run", "Sky Courier", "Pixel Farm"};
    for (std::size_t i = 0; i < games.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(games[i].name(), "Oyun");
        EXPECT_EQ(games[i].attribute("isim"), names[i]);
        std::string icon = games[i].childAt(0).text();
        EXPECT_TRUE(icon.starts_with("http://127.0.0.1:8765/")) << icon;
        // Every icon the list names is served from the same folder.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / lastPathSegment(icon))) << icon;
        EXPECT_TRUE(games[i].childAt(1).text().starts_with("market://details?id=com.velqor."));
        // stoi throws on text that doesn't start with a number, which also fails the test.
        int frequency = std::stoi(games[i].childAt(2).text());
        EXPECT_TRUE(frequency >= 1 && frequency <= 4);
        EXPECT_FALSE(games[i].childAt(3)); // nothing past the third child
    }
    EXPECT_EQ(games[0].childAt(2).text(), "3");
    EXPECT_EQ(games[0].childAt(1).text(), "market://details?id=com.velqor.drive");

    // SonOyun has the same first two children as an Oyun entry: icon, then store link.
    auto last = parsed.document.selectSingle("/Oyunlar/SonOyun");
    ASSERT_TRUE(last);
    EXPECT_EQ(last.childAt(0).text(), "http://127.0.0.1:8765/SkyCourier.png");
    EXPECT_EQ(last.childAt(1).text(), "market://details?id=com.velqor.skycourier");
}

TEST(XmlTest, ChildrenByPositionSkipCommentsAndTextAndTextIsWholeContent) {
    auto parsed = XmlDocument::parse(R"(<Oyunlar>
        <Oyun isim="B"><!-- note -->loose<Icon>i<![CDATA[&b]]></Icon><Store>s<em>1</em>2</Store></Oyun>
        <SonOyun><a>first</a></SonOyun>
        <Oyun isim="A"><Icon>x</Icon></Oyun>
        <SonOyun><a>second</a></SonOyun>
    </Oyunlar>)");
    ASSERT_TRUE(parsed) << parsed.error;
    auto& doc = parsed.document;

    auto b = doc.selectSingle("/Oyunlar/Oyun");
    // The comment and the loose text stand before Icon, yet neither takes up a position, so Icon
    // is child 0 and Store child 1.
    EXPECT_EQ(b.childCount(), 2u);
    EXPECT_EQ(b.childAt(0).name(), "Icon");
    // The CDATA part is joined on as it stands, so its ampersand needs no escaping: "i" and "&b"
    // make "i&b".
    EXPECT_EQ(b.childAt(0).text(), "i&b");
    // Text inside nested elements counts too, in reading order: "s", then "1" from em, then "2".
    EXPECT_EQ(b.childAt(1).text(), "s12");
    EXPECT_FALSE(b.childAt(2));
    // A node that tests false can still be asked for its text, so callers may chain lookups
    // without checking each step.
    EXPECT_EQ(b.childAt(2).text(), "");
    EXPECT_FALSE(b.hasAttribute("missing"));
    EXPECT_EQ(b.attribute("missing"), "");

    // A union is still returned in document order, and the first SonOyun is the single one.
    auto mixed = doc.selectNodes("/Oyunlar/SonOyun | /Oyunlar/Oyun");
    ASSERT_EQ(mixed.size(), 4u);
    // The expression names SonOyun first, so B at index 0 shows that the order comes from the
    // document and not from the union.
    EXPECT_EQ(mixed[0].attribute("isim"), "B");
    EXPECT_EQ(mixed[1].name(), "SonOyun");
    EXPECT_EQ(mixed[2].attribute("isim"), "A");
    EXPECT_EQ(doc.selectSingle("/Oyunlar/SonOyun").text(), "first");

    // Relative selection from a node, and nodes keep their document alive.
    engine::XmlNode icon;
    {
        // The second Oyun is the one with isim "A", whose Icon holds "x". The copy dies with this
        // block, and since doc refers to parsed.document, assigning to parsed below replaces that
        // one as well. Only icon is then left to keep the old tree alive.
        auto copy = doc;
        icon = copy.selectNodes("//Oyun")[1].selectSingle("Icon");
    }
    parsed = XmlDocument::parse("<other/>");
    EXPECT_EQ(icon.text(), "x");
}

TEST(XmlTest, MalformedDocumentsAndBadXPathAreErrors) {
    for (const char* text : {"", "<Oyunlar>", "<a></b>", "not xml at all", "<a x=1/>"}) {
        SCOPED_TRACE(text);
        auto parsed = XmlDocument::parse(text);
        EXPECT_FALSE(parsed);
        EXPECT_NE(parsed.error, "");
        // A failed parse still leaves a document that can be queried and finds nothing.
        EXPECT_TRUE(parsed.document.selectNodes("/Oyunlar/Oyun").empty());
        EXPECT_FALSE(parsed.document.selectSingle("/Oyunlar/SonOyun"));
    }

    engine::LogCapture log;
    auto parsed = XmlDocument::parse("<Oyunlar><Oyun/></Oyunlar>");
    ASSERT_TRUE(parsed);
    // The document itself is good here, so the empty result comes from the unfinished expression,
    // which is logged rather than thrown.
    EXPECT_TRUE(parsed.document.selectNodes("/Oyunlar/[").empty());
    EXPECT_TRUE(log.contains("Bad XPath"));
}

// Wraps inner in depth Oyun elements, one inside the other. Each level adds 13 characters, 6 to
// open and 7 to close.
std::string nested(int depth, const std::string& inner = "x") {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<Oyun>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</Oyun>";
    return text;
}

// A games list nested 100,000 deep is 1.3 MB of text: it must be refused, not walked.
TEST(XmlTest, DeeplyNestedDocumentsAreRefusedAndDeepTextIsRead) {
    engine::LogCapture log;
    auto deep = XmlDocument::parse(nested(100000));
    EXPECT_FALSE(deep);
    EXPECT_NE(deep.error.find("nested deeper than 256"), std::string::npos) << deep.error;
    // One message for the whole document, however many levels lie past the limit.
    EXPECT_EQ(log.count("nested deeper than 256"), 1u);
    EXPECT_EQ(deep.document.documentElement().text(), "");
    // Together with the 256 case below this fixes the boundary: 256 nested Oyun elements are
    // accepted, 257 are not.
    EXPECT_FALSE(XmlDocument::parse(nested(257)));

    // The innermost element mixes text, an empty element and CDATA, so "abc" shows that text is
    // gathered from the very bottom. The empty b inside the 256th Oyun must not cause a refusal.
    auto deepest = XmlDocument::parse(nested(256, "a<b/>b<![CDATA[c]]>"));
    ASSERT_TRUE(deepest) << deepest.error;
    EXPECT_EQ(deepest.document.documentElement().text(), "abc");
    EXPECT_EQ(deepest.document.selectNodes("//Oyun").size(), 256u);
}

} // namespace
