// The studio server from tools/studio-server, serving the real assets/studio folder on
// loopback, read through the game's own web and XML path.
#include "NetTestSupport.h"

#include "StudioServer.h"
#include "engine/net/Xml.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fstream>
#include <map>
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

sockaddr_in loopback(int port, int lastByte = 1) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + static_cast<std::uint32_t>(lastByte));
    return addr;
}

// A raw TCP client on loopback, for requests no well-behaved client would send; `from` picks
// its own address, 127.0.0.`from` (all of 127/8 is this machine).
class RawClient {
public:
    explicit RawClient(int port, int from = 1) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in source = loopback(0, from);
        sockaddr_in addr = loopback(port);
        connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
                     connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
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

// Sockets that each send a byte a second of a request head they never finish, from
// 127.0.0.2 onwards, `addresses` of them in turn. They connect without waiting, as an
// attacker would, whether or not the server takes them in.
class SlowClients {
public:
    SlowClients(int port, int count, int addresses) {
        for (int i = 0; i < count; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in source = loopback(0, 2 + i % addresses);
            sockaddr_in addr = loopback(port);
            ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
            connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr); // in progress
            fds_.push_back(fd);
        }
        trickle_ = std::jthread([this](std::stop_token stop) {
            const std::string head = "GET /Oyunlar.xml HTTP/1.1\r\nX-Slow: ";
            for (std::size_t i = 0; !stop.stop_requested(); ++i) {
                const char byte = i < head.size() ? head[i] : 'z';
                for (int fd : fds_)
                    ::send(fd, &byte, 1, MSG_NOSIGNAL);
                for (int t = 0; t < 20 && !stop.stop_requested(); ++t)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~SlowClients() {
        trickle_.request_stop();
        trickle_.join();
        for (int fd : fds_)
            close(fd);
    }
    /// Whether the server has closed client i (waiting up to `waitMs` for it to do so).
    bool closedByServer(std::size_t i, int waitMs) const {
        pollfd p{fds_[i], POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0)
            return false;
        char buffer[256];
        ssize_t n;
        while ((n = recv(fds_[i], buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
        }
        return n == 0 || errno == ECONNRESET;
    }

private:
    std::vector<int> fds_;
    std::jthread trickle_;
};

// 400 slow clients once kept a normal request waiting 9 to 20 s, until their heads timed
// out: the server held as many as it could and left newcomers in the listen queue. Now the
// slowest heads make room, whether the slow ones share one address or come from many. The
// bound is generous; the figure itself is bench_studio's.
TEST(StudioServerTest, FourHundredSlowClientsLeaveRoomForANormalRequest) {
    for (int addresses : {1, 20}) {
        SCOPED_TRACE(std::to_string(addresses) + " addresses");
        studio::StudioServer server(testing_support::assetsDir() / "studio");
        ASSERT_TRUE(server.bind(0));
        server.listenInBackground();
        SlowClients slow(server.port(), 400, addresses);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500)); // all in, two bytes each

        httplib::Client client("127.0.0.1", server.port());
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(5, 0);
        const auto start = std::chrono::steady_clock::now();
        auto res = client.Get("/Oyunlar.xml");
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        ASSERT_TRUE(res) << "no answer within 5 s";
        EXPECT_EQ(res->status, 200);
        EXPECT_TRUE(res->body.starts_with("<?xml"));
        RecordProperty("wait_ms_" + std::to_string(addresses), std::to_string(waited.count()));
    }
}

// One address holds at most its share: its oldest unfinished heads make room for its
// newcomers, and a complete request from there is still answered.
TEST(StudioServerTest, ConnectionsPerAddressAreCapped) {
    studio::StudioServer server(testing_support::assetsDir() / "studio", {},
                                studio::ServerLimits{.maxPerAddress = 8});
    ASSERT_TRUE(server.bind(0));
    server.listenInBackground();
    SlowClients slow(server.port(), 12, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slow.closedByServer(i, i < 4 ? 2000 : 0), i < 4)
            << "the first four made room for the last";
    }
    RawClient normal(server.port(), 2); // the slow clients' address
    ASSERT_TRUE(normal.send("GET /Oyunlar.xml HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_TRUE(normal.receive(2000).starts_with("HTTP/1.1 200"));
    EXPECT_TRUE(slow.closedByServer(4, 2000)) << "the oldest left made room for it";
    RawClient other(server.port(), 3);
    ASSERT_TRUE(other.send("GET /Oyunlar.xml HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_TRUE(other.receive(2000).starts_with("HTTP/1.1 200"));
    EXPECT_FALSE(slow.closedByServer(5, 0)) << "another address takes nothing from this one";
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

// A response as the server sent it, header names in lower case.
struct RawResponse {
    int status = 0;
    std::map<std::string, std::string> headers;
    std::string body;
};

RawResponse rawRequest(int port, const std::string& path, const std::string& headers = "",
                       const std::string& method = "GET") {
    RawClient c(port);
    c.send(method + " " + path + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n");
    const std::string got = c.receive(2000);
    RawResponse r;
    const std::size_t end = got.find("\r\n\r\n");
    if (!got.starts_with("HTTP/1.1 ") || end == std::string::npos)
        return r;
    r.status = std::stoi(got.substr(9, 3));
    for (std::size_t at = got.find("\r\n") + 2; at < end;) {
        const std::size_t eol = got.find("\r\n", at);
        const std::string line = got.substr(at, eol - at);
        at = eol + 2;
        std::string name = line.substr(0, line.find(':'));
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        r.headers[name] = line.substr(line.find(':') + 2);
    }
    r.body = got.substr(end + 4);
    return r;
}

std::string gunzip(const std::string& packed) {
    z_stream z{};
    inflateInit2(&z, 15 + 16);
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : "(not gzip)";
}

// The studio's folder and a web build beside it, as --web-root serves them.
struct WebBuildServer {
    testing_support::TempDir tmp;
    std::unique_ptr<studio::StudioServer> server;
    std::string code = std::string(40000, 'c') + "wasm code";

    WebBuildServer() {
        fs::create_directories(tmp / "studio");
        fs::create_directories(tmp / "web/sub");
        std::ofstream(tmp / "studio/Oyunlar.xml") << "<?xml version=\"1.0\"?><Oyunlar/>";
        std::ofstream(tmp / "secret.txt") << "secret";
        for (const char* name : {"index.html", "velqor.js", "velqor.data", "sub/index.html",
                                 "velqor.3fa9c2d1.js", "deadbeefcafe.js", "icon.png", "style.css"})
            std::ofstream(tmp / "web" / name) << std::string(2000, 'x');
        std::ofstream(tmp / "web/velqor.wasm", std::ios::binary) << code;
        fs::create_symlink(tmp / "secret.txt", tmp / "web/out.txt");
        server = std::make_unique<studio::StudioServer>(tmp / "studio");
        server->serveWebFolder(tmp / "web");
        EXPECT_TRUE(server->bind(0));
        server->listenInBackground();
    }
    RawResponse get(const std::string& path, const std::string& headers = "",
                    const std::string& method = "GET") {
        return rawRequest(server->port(), path, headers, method);
    }
};

// What a browser needs of each file: its type, how long to keep it, and leave to read it
// from a page on another origin.
TEST(StudioServerTest, WebBuildFilesCarryTypesCachingAndCors) {
    WebBuildServer web;
    struct Case {
        const char* path;
        const char* type;
        const char* cache;
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "no-cache"},
        {"/index.html", "text/html; charset=utf-8", "no-cache"},
        {"/sub/", "text/html; charset=utf-8", "no-cache"},
        {"/velqor.wasm", "application/wasm", "no-cache"},
        {"/velqor.js", "text/javascript; charset=utf-8", "no-cache"},
        {"/velqor.data", "application/octet-stream", "no-cache"},
        {"/icon.png", "image/png", "no-cache"},
        {"/style.css", "text/css; charset=utf-8", "no-cache"},
        {"/velqor.3fa9c2d1.js", "text/javascript; charset=utf-8",
         "public, max-age=31536000, immutable"},
        {"/deadbeefcafe.js", "text/javascript; charset=utf-8", "no-cache"}, // a word, no hash
        {"/Oyunlar.xml", "application/xml; charset=utf-8", "no-cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RawResponse r = web.get(c.path);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.headers["content-type"], c.type);
        EXPECT_EQ(r.headers["cache-control"], c.cache);
        EXPECT_EQ(r.headers["access-control-allow-origin"], "*");
        EXPECT_FALSE(r.headers["etag"].empty());
    }
    RawResponse missing = web.get("/nothing.js");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.headers["access-control-allow-origin"], "*") << "so the page sees the 404";
    RawResponse preflight = web.get("/Oyunlar.xml", "Origin: http://elsewhere\r\n", "OPTIONS");
    EXPECT_EQ(preflight.status, 204);
    EXPECT_EQ(preflight.headers["access-control-allow-methods"], "GET, HEAD, OPTIONS");
    EXPECT_EQ(preflight.headers["access-control-allow-origin"], "*");

    // A file asked for again with the tag it had is not sent again.
    RawResponse list = web.get("/Oyunlar.xml");
    RawResponse again = web.get("/Oyunlar.xml", "If-None-Match: " + list.headers["etag"] + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(web.get("/Oyunlar.xml", "If-None-Match: \"other\"\r\n").status, 200);
}

TEST(StudioServerTest, CompressesWhatPaysWhereTheClientTakesGzip) {
    WebBuildServer web;
    RawResponse packed = web.get("/velqor.wasm", "Accept-Encoding: deflate, gzip\r\n");
    EXPECT_EQ(packed.headers["content-encoding"], "gzip");
    EXPECT_EQ(packed.headers["vary"], "Accept-Encoding");
    EXPECT_EQ(packed.headers["content-type"], "application/wasm");
    EXPECT_EQ(packed.headers["content-length"], std::to_string(packed.body.size()));
    EXPECT_LT(packed.body.size(), web.code.size() / 10);
    EXPECT_TRUE(gunzip(packed.body) == web.code);

    RawResponse plain = web.get("/velqor.wasm");
    EXPECT_EQ(plain.headers.count("content-encoding"), 0u);
    EXPECT_TRUE(plain.body == web.code);
    EXPECT_NE(plain.headers["etag"], packed.headers["etag"]) << "one tag per encoding";
    EXPECT_EQ(
        web.get("/velqor.wasm", "If-None-Match: " + packed.headers["etag"] + "\r\n", "HEAD").status,
        200)
        << "the gzip tag does not match the plain bytes";
    EXPECT_EQ(web.get("/icon.png", "Accept-Encoding: gzip\r\n").headers.count("content-encoding"),
              0u)
        << "PNG is compressed already";

    struct Case {
        const char* acceptEncoding;
        bool gzip;
    };
    for (const Case& c :
         {Case{"gzip", true}, Case{"GZIP", true}, Case{"x-gzip", true}, Case{"*", true},
          Case{"br;q=1.0, gzip;q=0.5", true}, Case{"gzip;q=0", false}, Case{"gzip; q=0.000", false},
          Case{"br, deflate", false}, Case{"", false}}) {
        SCOPED_TRACE(c.acceptEncoding);
        EXPECT_EQ(studio::acceptsGzip(c.acceptEncoding), c.gzip);
    }
}

// Neither folder's paths lead out of it, however they are spelled.
TEST(StudioServerTest, WebBuildPathsNeverLeaveTheWebFolder) {
    WebBuildServer web;
    for (const char* path : {"/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt",
                             "/sub/%2E%2E/%2e%2e/secret.txt", "/..%2fsecret.txt", "/out.txt",
                             "/%2fetc/passwd", "/../studio/Oyunlar.xml", "/%"}) {
        SCOPED_TRACE(path);
        RawResponse r = web.get(path);
        EXPECT_TRUE(r.status == 404 || r.status == 400) << r.status;
        EXPECT_EQ(r.body.find("secret"), std::string::npos);
    }
}

TEST(StudioServerTest, BindsTheAddressAskedFor) {
    studio::StudioServer any(testing_support::assetsDir() / "studio");
    ASSERT_TRUE(any.bind(0, "0.0.0.0"));
    EXPECT_EQ(any.baseUrl(), "http://127.0.0.1:" + std::to_string(any.port()));
    any.listenInBackground();
    EXPECT_EQ(rawRequest(any.port(), "/Oyunlar.xml").status, 200);
    studio::StudioServer named(testing_support::assetsDir() / "studio");
    EXPECT_FALSE(named.bind(0, "localhost")) << "an IPv4 address, not a name";
    EXPECT_FALSE(named.bind(0, "203.0.113.77")) << "not this machine's";
}

} // namespace
