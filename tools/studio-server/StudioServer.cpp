#include "StudioServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>

namespace fs = std::filesystem;

namespace studio {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDrainMs = 1000;
constexpr std::size_t kMaxDrainBytes = 1024 * 1024;

const char* reasonFor(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Internal Server Error";
    }
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

/// "%2F"-style escapes decoded; nothing when an escape is malformed.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
            return std::nullopt;
        out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
        i += 2;
    }
    return out;
}

/// The status line and headers. `extra` holds more header lines, each ending in CRLF; a
/// negative length leaves Content-Type and Content-Length out (a "304" has no body).
std::string responseHead(int status, std::string_view contentType, long long length,
                         std::string_view extra = {}) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) + "\r\n";
    if (length >= 0) {
        head += "Content-Type: " + std::string(contentType) + "\r\n";
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    }
    if (status == 405 || status == 204)
        head += "Allow: GET, HEAD, OPTIONS\r\n";
    head += extra;
    // Public files: any page may read them, the games list from another origin included.
    head += "Access-Control-Allow-Origin: *\r\nX-Content-Type-Options: nosniff\r\n";
    return head + "Connection: close\r\n\r\n";
}

std::string errorResponse(int status) {
    const std::string body = std::string(reasonFor(status)) + "\n";
    return responseHead(status, "text/plain", static_cast<long long>(body.size())) + body;
}

/// True when an If-None-Match value names `etag` (or is "*"); weak tags compare alike.
bool matchesEtag(std::string_view ifNoneMatch, std::string_view etag) {
    while (!ifNoneMatch.empty()) {
        const std::size_t comma = ifNoneMatch.find(',');
        std::string_view tag = trim(ifNoneMatch.substr(0, comma));
        ifNoneMatch =
            comma == std::string_view::npos ? std::string_view() : ifNoneMatch.substr(comma + 1);
        if (tag.starts_with("W/"))
            tag.remove_prefix(2);
        if (tag == "*" || tag == etag)
            return true;
    }
    return false;
}

/// What a request head says that the response depends on.
struct RequestHead {
    int status = 200; // anything but 200: the request is refused with that status
    std::string method, path, acceptEncoding, ifNoneMatch;
};

RequestHead parseHead(std::string_view head) {
    RequestHead r;
    const std::string_view requestLine = head.substr(0, head.find("\r\n"));
    const std::size_t s1 = requestLine.find(' ');
    const std::size_t s2 = requestLine.rfind(' ');
    if (s1 == std::string_view::npos || s2 == s1 ||
        !requestLine.substr(s2 + 1).starts_with("HTTP/1.")) {
        r.status = 400;
        return r;
    }
    r.method = requestLine.substr(0, s1);
    std::string_view target = requestLine.substr(s1 + 1, s2 - s1 - 1);
    target = target.substr(0, target.find_first_of("?#"));
    if (auto decoded = percentDecoded(target))
        r.path = *decoded;
    else
        r.status = 400;
    // Headers: a request that carries a body is refused without reading it.
    for (std::size_t at = head.find("\r\n") + 2; r.status == 200 && at < head.size();) {
        const std::size_t eol = head.find("\r\n", at);
        const std::string_view line = head.substr(at, eol - at);
        at = eol + 2;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            r.status = 400;
            break;
        }
        const std::string name = lower(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));
        if (name == "transfer-encoding" || (name == "content-length" && value != "0"))
            r.status = 413;
        else if (name == "accept-encoding")
            r.acceptEncoding = value;
        else if (name == "if-none-match")
            r.ifNoneMatch = value;
    }
    if (r.status == 200 && r.method != "GET" && r.method != "HEAD" && r.method != "OPTIONS")
        r.status = 405;
    return r;
}

} // namespace

struct StudioServer::Client {
    int fd = -1;
    std::uint32_t address = 0; // the peer's IPv4 address
    Clock::time_point connectedAt;
    std::string in;
    std::string out; // the response head (all of it for a response without a file)
    Body body;       // a file's bytes, shared with the cache and with other clients
    std::size_t sent = 0;
    bool writing = false;
    bool draining = false; // response sent; what the client still sends is read and dropped
    bool closed = false;
    std::size_t drained = 0;
    Clock::time_point deadline;

    bool sendingHead() const { return !writing && !draining; }
};

StudioServer::StudioServer(fs::path root, Logger logger, ServerLimits limits)
    : root_(std::move(root)), logger_(std::move(logger)), limits_(limits),
      wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

StudioServer::~StudioServer() {
    stop();
    for (auto& c : clients_)
        close(c->fd);
    if (listenFd_ >= 0)
        close(listenFd_);
    close(wakeFd_);
}

bool StudioServer::bind(int port, const std::string& host) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1)
        return false;
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return false;
    const int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t length = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 128) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(addr.sin_port);
    host_ = host;
    return true;
}

std::string StudioServer::baseUrl() const {
    return "http://" + (host_.empty() || host_ == "0.0.0.0" ? std::string("127.0.0.1") : host_) +
           ":" + std::to_string(port_);
}

void StudioServer::listen() {
    if (listenFd_ < 0)
        return;
    running_ = true;
    std::vector<pollfd> fds;
    std::vector<Client*> polled;
    while (!stopping_) {
        // Connections past their deadline go first: a slow head gets "408", a response the
        // client does not take is dropped.
        const auto now = Clock::now();
        for (std::size_t i = clients_.size(); i-- > 0;) {
            Client& c = *clients_[i];
            if (now < c.deadline)
                continue;
            if (c.sendingHead()) {
                c.out = errorResponse(408);
                c.writing = true;
                c.deadline = now + std::chrono::milliseconds(limits_.writeTimeoutMs);
                if (logger_)
                    logger_("- - 408");
                if (writeTo(c))
                    continue;
            }
            close(c.fd);
            clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
        }

        fds.clear();
        polled.clear();
        fds.push_back({wakeFd_, POLLIN, 0});
        const bool accepting = clients_.size() < limits_.maxClients || hasUnfinishedHead();
        fds.push_back({accepting ? listenFd_ : -1, POLLIN, 0});
        auto next = now + std::chrono::seconds(60);
        for (const auto& c : clients_) {
            fds.push_back(
                {c->fd, static_cast<short>(c->writing && !c->draining ? POLLOUT : POLLIN), 0});
            polled.push_back(c.get());
            next = std::min(next, c->deadline);
        }
        const auto waitMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(waitMs, 0))) < 0 &&
            errno != EINTR)
            break;
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Client& c = *polled[i - 2];
            c.closed = !(c.writing && !c.draining ? writeTo(c) : readFrom(c));
        }
        std::erase_if(clients_, [](const std::unique_ptr<Client>& c) {
            if (c->closed)
                close(c->fd);
            return c->closed;
        });
        // Newcomers last: making room for one may drop a connection polled above.
        if (fds[1].revents & POLLIN)
            acceptClients();
    }
    running_ = false;
}

bool StudioServer::hasUnfinishedHead() const {
    return std::any_of(clients_.begin(), clients_.end(),
                       [](const std::unique_ptr<Client>& c) { return c->sendingHead(); });
}

bool StudioServer::evictSlowestHead(std::optional<std::uint32_t> address) {
    auto slowest = clients_.end();
    for (auto it = clients_.begin(); it != clients_.end(); ++it) {
        const Client& c = **it;
        if (!c.sendingHead() || (address && c.address != *address))
            continue;
        if (slowest == clients_.end() || c.connectedAt < (*slowest)->connectedAt)
            slowest = it;
    }
    if (slowest == clients_.end())
        return false;
    // One try at telling it why; a client this slow may not read it.
    const std::string busy = errorResponse(503);
    if (send((*slowest)->fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
        // Nothing more to do for it: it is closed either way.
    }
    close((*slowest)->fd);
    clients_.erase(slowest);
    if (logger_)
        logger_("- - 503 (a slow request head made room)");
    return true;
}

void StudioServer::acceptClients() {
    // Bounded, so that a flood of connections cannot keep the loop from serving.
    for (std::size_t n = 0; n < limits_.maxClients; ++n) {
        if (clients_.size() >= limits_.maxClients && !hasUnfinishedHead())
            return; // every connection is being answered: the rest wait in the listen queue
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        // Connections still sending their head or being answered count; one whose answer
        // is all sent only waits a moment for the client to close.
        const std::uint32_t address = peer.sin_addr.s_addr;
        const auto fromThere = std::count_if(clients_.begin(), clients_.end(),
                                             [address](const std::unique_ptr<Client>& c) {
                                                 return c->address == address && !c->draining;
                                             });
        if (static_cast<std::size_t>(fromThere) >= limits_.maxPerAddress &&
            !evictSlowestHead(address)) {
            const std::string busy = errorResponse(503);
            if (send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0) {
                // Turned away either way.
            }
            close(fd);
            if (logger_)
                logger_("- - 503 (too many connections from one address)");
            continue;
        }
        if (clients_.size() >= limits_.maxClients)
            evictSlowestHead(std::nullopt); // there is one: checked above
        auto c = std::make_unique<Client>();
        c->fd = fd;
        c->address = address;
        c->connectedAt = Clock::now();
        c->deadline = c->connectedAt + std::chrono::milliseconds(limits_.headerTimeoutMs);
        clients_.push_back(std::move(c));
    }
}

bool StudioServer::readFrom(Client& c) {
    char buffer[4096];
    const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
        return false;
    if (c.draining) {
        c.drained += static_cast<std::size_t>(std::max<ssize_t>(n, 0));
        return c.drained < kMaxDrainBytes;
    }
    if (n > 0)
        c.in.append(buffer, static_cast<std::size_t>(n));
    const std::size_t end = c.in.find("\r\n\r\n");
    if (end == std::string::npos && c.in.size() <= limits_.maxHeaderBytes)
        return true;
    if (end == std::string::npos || end + 4 > limits_.maxHeaderBytes) {
        c.out = errorResponse(431);
        if (logger_)
            logger_("- - 431");
    } else {
        c.in.resize(end + 2); // the head, each line ending in CRLF; whatever follows is unread
        respond(c);
    }
    c.writing = true;
    c.deadline = Clock::now() + std::chrono::milliseconds(limits_.writeTimeoutMs);
    return writeTo(c);
}

bool StudioServer::writeTo(Client& c) {
    const std::size_t bodySize = c.body ? c.body->size() : 0;
    while (c.sent < c.out.size() + bodySize) {
        const bool inHead = c.sent < c.out.size();
        const char* from =
            inHead ? c.out.data() + c.sent : c.body->data() + (c.sent - c.out.size());
        const std::size_t left =
            inHead ? c.out.size() - c.sent : bodySize - (c.sent - c.out.size());
        const ssize_t n = send(c.fd, from, left, MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.sent += static_cast<std::size_t>(n);
    }
    // Done: the client sees the end of the response. Closing a socket with unread bytes
    // would reset the connection and could lose the response on the way, so what the client
    // still sends (a refused body) is read and dropped for a moment first.
    shutdown(c.fd, SHUT_WR);
    c.draining = true;
    c.body.reset();
    c.deadline = Clock::now() + std::chrono::milliseconds(kDrainMs);
    return true;
}

std::optional<fs::path> StudioServer::fileFor(const std::string& path) const {
    if (auto file = resolveRequestPath(root_, path))
        return file;
    if (webRoot_.empty())
        return std::nullopt;
    return resolveRequestPath(webRoot_, path.ends_with('/') ? path + "index.html" : path);
}

void StudioServer::respond(Client& c) {
    const RequestHead request = parseHead(c.in);
    int status = request.status;
    if (status == 200 && request.method == "OPTIONS") {
        // A browser asking before a cross-origin read: GET and HEAD from anywhere.
        status = 204;
        c.out = responseHead(204, "", 0,
                             "Access-Control-Allow-Methods: GET, HEAD, OPTIONS\r\n"
                             "Access-Control-Max-Age: 86400\r\n");
    }
    if (status == 200) {
        auto file = fileFor(request.path);
        ServedFile* served = file ? files_.get(*file) : nullptr;
        if (!served) {
            status = 404;
        } else {
            const std::string type = contentTypeFor(*file);
            std::string extra = "Cache-Control: " + cacheControlFor(*file) + "\r\n";
            Body body = served->bytes;
            std::string etag = served->etag;
            if (isCompressible(type)) {
                extra += "Vary: Accept-Encoding\r\n";
                if (acceptsGzip(request.acceptEncoding))
                    if (Body packed = files_.gzipOf(*served)) {
                        body = std::move(packed);
                        etag.insert(etag.size() - 1, "-gzip"); // each encoding its own tag
                        extra += "Content-Encoding: gzip\r\n";
                    }
            }
            extra += "ETag: " + etag + "\r\n";
            if (matchesEtag(request.ifNoneMatch, etag)) {
                status = 304;
                c.out = responseHead(304, "", -1, extra);
            } else {
                c.out = responseHead(200, type, static_cast<long long>(body->size()), extra);
                if (request.method == "GET")
                    c.body = std::move(body);
            }
        }
    }
    if (status != 200 && status != 204 && status != 304)
        c.out = errorResponse(status);
    if (logger_)
        logger_((request.method.empty() ? "-" : request.method) + " " +
                (request.path.empty() ? "-" : request.path) + " " + std::to_string(status));
}

void StudioServer::listenInBackground() {
    stopping_ = false;
    running_ = true; // so stop() right after this call still ends the loop
    thread_ = std::thread([this] { listen(); });
}

void StudioServer::stop() {
    stopping_ = true;
    const std::uint64_t one = 1;
    if (write(wakeFd_, &one, sizeof one) < 0) {
        // The eventfd only fails when its counter is full: the loop is being woken anyway.
    }
    if (thread_.joinable())
        thread_.join();
}

} // namespace studio
