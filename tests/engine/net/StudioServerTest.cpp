// The studio server from tools/studio-server, serving the real assets/studio folder on
// loopback, read through the game's own web and XML path.
#include "NetTestSupport.h"

#include "StudioServer.h"
#include "engine/net/Xml.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(StudioServerTest, ServesGamesListAndIconsToWebRequests) {
    studio::StudioServer server(testing_support::assetsDir() / "studio");
    ASSERT_TRUE(server.bind(0));
    server.listenInBackground();
    engine::Runtime rt; // closes its connections before the server stops

    auto list = engine::WebRequest::get(server.baseUrl() + "/Oyunlar.xml");
    ASSERT_TRUE(net_test::pumpUntilDone(rt, list));
    ASSERT_EQ(list->error(), "");
    auto parsed = engine::XmlDocument::parse(list->text());
    ASSERT_TRUE(parsed) << parsed.error;

    // The list points at port 8765; fetch each icon from this server's port instead.
    for (auto& game : parsed.document.selectNodes("/Oyunlar/Oyun")) {
        std::string icon = game.childAt(0).text();
        SCOPED_TRACE(icon);
        auto r = engine::WebRequest::get(server.baseUrl() + icon.substr(icon.rfind('/')));
        ASSERT_TRUE(net_test::pumpUntilDone(rt, r));
        auto tex = r->texture();
        ASSERT_NE(tex, nullptr);
        EXPECT_TRUE(tex->width() == 64 || tex->width() == 128);
        EXPECT_EQ(tex->width(), tex->height());
    }

    auto missing = engine::WebRequest::get(server.baseUrl() + "/nothing.xml");
    ASSERT_TRUE(net_test::pumpUntilDone(rt, missing));
    EXPECT_EQ(missing->status(), 404);

    // A raw client sends ".." as it is (curl would normalise it away).
    httplib::Client raw("127.0.0.1", server.port());
    auto res = raw.Get("/../settings.toml");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
}

TEST(StudioServerTest, RequestPathsNeverLeaveTheRoot) {
    testing_support::TempDir tmp;
    fs::create_directories(tmp / "root/sub");
    std::ofstream(tmp / "root/sub/in.txt") << "in";
    std::ofstream(tmp / "secret.txt") << "secret";
    fs::create_symlink(tmp / "secret.txt", tmp / "root/link.txt");
    fs::create_directory_symlink(tmp.path(), tmp / "root/up");
    auto root = tmp / "root";

    EXPECT_EQ(studio::resolveRequestPath(root, "/sub/in.txt"), fs::canonical(root / "sub/in.txt"));
    for (const char* path : {"/../secret.txt", "/sub/../../secret.txt", "//" /* absolute */,
                             "/link.txt", "/up/secret.txt", "/sub", "/", "", "sub/in.txt",
                             "/sub\\..\\..\\secret.txt", "/missing.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(studio::resolveRequestPath(root, path));
    }
    std::string absolute = "/" + (tmp / "secret.txt").string(); // "//tmp/.../secret.txt"
    EXPECT_FALSE(studio::resolveRequestPath(root, absolute));
}

} // namespace
