// A small static file server for the studio's games list: binds to 127.0.0.1 only and
// serves the regular files under one root folder. Request paths never leave the root (".."
// segments are refused and symbolic links are resolved before the check).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace studio {

/// The file under `root` that a request path ("/Oyunlar.xml") names, or nothing when the
/// path leaves the root or names no regular file.
std::optional<std::filesystem::path> resolveRequestPath(const std::filesystem::path& root,
                                                        std::string_view requestPath);
/// Content type by file extension.
std::string contentTypeFor(const std::filesystem::path& file);

class StudioServer {
public:
    /// One line per request ("GET /Oyunlar.xml 200"); empty = no request log.
    using Logger = std::function<void(const std::string&)>;

    StudioServer(std::filesystem::path root, Logger logger = {});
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

private:
    std::filesystem::path root_;
    Logger logger_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    std::atomic<bool> ended_{false};
    int port_ = 0;
};

} // namespace studio
