// A small static file server for the studio's games list: binds to 127.0.0.1 only and
// serves the regular files under one root folder (GET and HEAD). Request paths never leave
// the root (".." segments are refused and symbolic links are resolved before the check).
//
// Clients are outside input too: one thread serves every connection without blocking, so a
// slow client holds up nobody; the request head has a deadline and a size cap, request
// bodies are refused unread (413), and a response the client does not take is dropped.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace studio {

/// The file under `root` that a request path ("/Oyunlar.xml") names, or nothing when the
/// path leaves the root or names no regular file.
std::optional<std::filesystem::path> resolveRequestPath(const std::filesystem::path& root,
                                                        std::string_view requestPath);
/// Content type by file extension.
std::string contentTypeFor(const std::filesystem::path& file);

/// What one client may take of the server.
struct ServerLimits {
    /// The request line and headers must all arrive within this time of connecting.
    int headerTimeoutMs = 10000;
    /// A response the client has not taken within this time is dropped.
    int writeTimeoutMs = 10000;
    std::size_t maxHeaderBytes = 8192;
    /// Connections open at once; more wait in the listen queue.
    std::size_t maxClients = 256;
};

class StudioServer {
public:
    /// One line per request ("GET /Oyunlar.xml 200"); empty = no request log.
    using Logger = std::function<void(const std::string&)>;

    StudioServer(std::filesystem::path root, Logger logger = {}, ServerLimits limits = {});
    ~StudioServer();
    StudioServer(const StudioServer&) = delete;
    StudioServer& operator=(const StudioServer&) = delete;

    /// Binds 127.0.0.1:`port` (0 = any free port). False when the port cannot be bound.
    bool bind(int port);
    /// The bound port (0 before bind).
    int port() const { return port_; }
    std::string baseUrl() const;

    /// Serves on this thread until stop().
    void listen();
    /// Serves on a thread of its own (tests); stop() or the destructor ends it.
    void listenInBackground();
    void stop();

    struct Client; // one connection (private to the implementation)

private:
    void acceptClients();
    /// Reads what arrived; true while the connection stays open.
    bool readFrom(Client& client);
    /// Sends what the client will take; true while there is more to send.
    bool writeTo(Client& client);
    void respond(Client& client);

    std::filesystem::path root_;
    Logger logger_;
    ServerLimits limits_;
    int listenFd_ = -1;
    int wakeFd_ = -1; // an eventfd that stop() signals
    std::vector<std::unique_ptr<Client>> clients_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

} // namespace studio
