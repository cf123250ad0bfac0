#include "StudioServer.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace studio {

namespace {

bool isInside(const fs::path& root, const fs::path& file) {
    auto r = root.begin(), f = file.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == file.end() || *r != *f)
            return false;
    return true;
}

} // namespace

std::optional<fs::path> resolveRequestPath(const fs::path& root, std::string_view requestPath) {
    if (requestPath.empty() || requestPath.front() != '/')
        return std::nullopt;
    std::string_view rel = requestPath.substr(1);
    if (rel.find('\\') != std::string_view::npos || rel.find('\0') != std::string_view::npos)
        return std::nullopt;
    // Refuse ".." segments outright instead of trusting normalisation.
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string_view::npos)
            end = rel.size();
        if (rel.substr(start, end - start) == "..")
            return std::nullopt;
        start = end + 1;
    }
    std::error_code ec;
    fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec)
        return std::nullopt;
    fs::path file = fs::weakly_canonical(canonicalRoot / fs::path(std::string(rel)), ec);
    if (ec || !isInside(canonicalRoot, file) || !fs::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

std::string contentTypeFor(const fs::path& file) {
    std::string ext = file.extension().string();
    if (ext == ".xml")
        return "application/xml; charset=utf-8";
    if (ext == ".png")
        return "image/png";
    if (ext == ".json")
        return "application/json";
    if (ext == ".html" || ext == ".htm")
        return "text/html; charset=utf-8";
    if (ext == ".txt")
        return "text/plain; charset=utf-8";
    return "application/octet-stream";
}

StudioServer::StudioServer(fs::path root, Logger logger)
    : root_(std::move(root)), logger_(std::move(logger)),
      server_(std::make_unique<httplib::Server>()) {
    server_->Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        auto file = resolveRequestPath(root_, req.path);
        std::ifstream in;
        if (file)
            in.open(*file, std::ios::binary);
        if (!file || !in) {
            res.status = 404;
            res.set_content("Not found\n", "text/plain");
            return;
        }
        std::ostringstream body;
        body << in.rdbuf();
        res.set_content(body.str(), contentTypeFor(*file));
    });
    if (logger_)
        server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            logger_(req.method + " " + req.path + " " + std::to_string(res.status));
        });
}

StudioServer::~StudioServer() {
    stop();
}

bool StudioServer::bind(int port) {
    if (port == 0) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        return port_ > 0;
    }
    if (!server_->bind_to_port("127.0.0.1", port))
        return false;
    port_ = port;
    return true;
}

std::string StudioServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void StudioServer::listen() {
    server_->listen_after_bind();
}

void StudioServer::listenInBackground() {
    ended_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        ended_ = true;
    });
    // stop() only ends a running accept loop, so wait for it to start.
    while (!server_->is_running() && !ended_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StudioServer::stop() {
    server_->stop();
    if (thread_.joinable())
        thread_.join();
}

} // namespace studio
