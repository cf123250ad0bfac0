// The studio server from tools/studio-server, serving the real assets/studio folder on
// loopback, read through the game's own web and XML path.
#include "NetTestSupport.h"

#include "StudioServer.h"
#include "engine/net/Xml.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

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

// A raw TCP client on loopback, for requests no well-behaved client would send.
class RawClient {
public:
    explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { close(fd_); }
    bool connected() const { return connected_; }
    bool send(std::string_view bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    /// What the server sent until it closed the connection or `waitMs` passed.
    std::string receive(int waitMs) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }
    bool closedByServer() const { return closed_; }

private:
    int fd_;
    bool connected_ = false;
    bool closed_ = false;
};

// Thirty clients that send a header byte every 300 ms hold nothing up: a normal request is
// served at once, and each slow one is cut off when its header deadline passes.
TEST(StudioServerTest, SlowClientsWaitWhileOthersAreServed) {
    studio::StudioServer server(testing_support::assetsDir() / "studio", {},
                                studio::ServerLimits{.headerTimeoutMs = 1500});
    ASSERT_TRUE(server.bind(0));
    server.listenInBackground();

    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 30; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port()));
        ASSERT_TRUE(slow.back()->connected());
    }
    std::jthread trickle([&](std::stop_token stop) {
        const std::string head = "GET /Oyunlar.xml HTTP/1.1\r\nX-Slow: ";
        for (std::size_t i = 0; !stop.stop_requested(); ++i) {
            for (auto& c : slow)
                c->send(std::string(1, i < head.size() ? head[i] : 'z'));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    });

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(1, 0);
    const auto start = std::chrono::steady_clock::now();
    auto res = client.Get("/Oyunlar.xml");
    ASSERT_TRUE(res) << "not served while slow clients wait";
    EXPECT_EQ(res->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    // Past the deadline each slow client has been answered "408" and closed.
    const std::string got = slow.front()->receive(3000);
    trickle.request_stop();
    trickle.join();
    EXPECT_TRUE(got.starts_with("HTTP/1.1 408")) << got;
    EXPECT_TRUE(slow.front()->closedByServer());
}

// It serves files: a request with a body is refused before any of the body is read.
TEST(StudioServerTest, RequestBodiesAreRefused) {
    studio::StudioServer server(testing_support::assetsDir() / "studio");
    ASSERT_TRUE(server.bind(0));
    server.listenInBackground();
    const std::string heads[] = {
        "POST /Oyunlar.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\n",
        "GET /Oyunlar.xml HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n",
        "PUT /up HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
    };
    for (const auto& head : heads) {
        SCOPED_TRACE(head);
        RawClient c(server.port());
        ASSERT_TRUE(c.send(head));
        c.send(std::string(64 * 1024, 'b')); // the start of a large body
        const std::string got = c.receive(2000);
        EXPECT_TRUE(got.starts_with("HTTP/1.1 413")) << got.substr(0, 80);
        EXPECT_TRUE(c.closedByServer());
    }
    // HEAD and GET still work, with or without an empty body.
    httplib::Client client("127.0.0.1", server.port());
    auto head = client.Head("/Oyunlar.xml");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    RawClient empty(server.port());
    empty.send("GET /Oyunlar.xml?x=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(empty.receive(2000).starts_with("HTTP/1.1 200"));
}

} // namespace
