// A small static file server for the studio's games list: binds to 127.0.0.1 unless told
// otherwise and serves the regular files under one root folder (GET and HEAD), and, beside
// them, the game's web build from a second folder. Request paths never leave their folder
// (".." segments are refused and symbolic links are resolved before the check). Responses
// carry the type a browser needs, gzip where the client takes it, caching headers and
// "Access-Control-Allow-Origin: *", so a page on another origin can read the games list.
//
// Clients are outside input too: one thread serves every connection without blocking, so a
// slow client holds up nobody; the request head has a deadline and a size cap, request
// bodies are refused unread (413), and a response the client does not take is dropped.
// Slow clients cannot crowd others out either: when every connection is taken, or one
// address holds its share, the request head that has been arriving the longest is dropped
// to make room for the newcomer.
#pragma once

#include "StaticFiles.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace studio {

/// What one client may take of the server.
struct ServerLimits {
    /// The request line and headers must all arrive within this time of connecting.
    int headerTimeoutMs = 10000;
    /// A response the client has not taken within this time is dropped.
    int writeTimeoutMs = 10000;
    std::size_t maxHeaderBytes = 8192;
    /// Connections open at once. When all are taken, a newcomer replaces the connection
    /// whose head has been arriving the longest; only when every one is being answered do
    /// more wait in the listen queue.
    std::size_t maxClients = 256;
    /// Connections from one client address that are sending their head or being answered
    /// (one whose answer is all sent does not count); past it, that address's slowest
    /// unfinished head makes room (or, when all of them are being answered, the newcomer
    /// is turned away with a "503").
    std::size_t maxPerAddress = 32;
};

class StudioServer {
public:
    /// One line per request ("GET /Oyunlar.xml 200"); empty = no request log.
    using Logger = std::function<void(const std::string&)>;

    StudioServer(std::filesystem::path root, Logger logger = {}, ServerLimits limits = {});
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    /// Also serves the files under `folder` (the game's web build) for paths the root has
    /// no file for; "/" is its "index.html".
    void serveWebFolder(std::filesystem::path folder) { webRoot_ = std::move(folder); }

    /// Binds `host`:`port` (an IPv4 address; "0.0.0.0" = every interface; port 0 = any free
    /// port). False when the address is not one or cannot be bound.
    bool bind(int port, const std::string& host = "127.0.0.1");
    /// The bound port (0 before bind).
    int port() const { return port_; }
    /// Where a client on this machine reaches the server ("http://127.0.0.1:PORT" when bound
    /// to every interface).
    std::string baseUrl() const;

    /// Serves on this thread until stop().
    void listen();
    /// Serves on a thread of its own (tests); stop() or the destructor ends it.
    void listenInBackground();
    void stop();

    struct Client; // one connection (private to the implementation)

private:
    void acceptClients();
    /// Drops the connection whose request head has been arriving the longest, among all
    /// (no address) or those from `address`; false when none is still sending its head.
    bool evictSlowestHead(std::optional<std::uint32_t> address);
    bool hasUnfinishedHead() const;
    /// Reads what arrived; true while the connection stays open.
    bool readFrom(Client& client);
    /// Sends what the client will take; true while there is more to send.
    bool writeTo(Client& client);
    void respond(Client& client);
    /// The file a request path names: the root's, else the web folder's.
    std::optional<std::filesystem::path> fileFor(const std::string& path) const;

    std::filesystem::path root_;
    std::filesystem::path webRoot_;
    FileCache files_;
    Logger logger_;
    ServerLimits limits_;
    int listenFd_ = -1;
    int wakeFd_ = -1; // an eventfd that stop() signals
    std::vector<std::unique_ptr<Client>> clients_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::string host_;
};

} // namespace studio
