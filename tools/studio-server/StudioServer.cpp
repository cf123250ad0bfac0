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
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace studio {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDrainMs = 1000;
constexpr std::size_t kMaxDrainBytes = 1024 * 1024;

bool isInside(const fs::path& root, const fs::path& file) {
    auto r = root.begin(), f = file.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == file.end() || *r != *f)
            return false;
    return true;
}

const char* reasonFor(int status) {
    switch (status) {
    case 200:
        return "OK";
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

std::string responseHead(int status, std::string_view contentType, std::size_t length) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) + "\r\n";
    head += "Content-Type: " + std::string(contentType) + "\r\n";
    head += "Content-Length: " + std::to_string(length) + "\r\n";
    if (status == 405)
        head += "Allow: GET, HEAD\r\n";
    return head + "Connection: close\r\n\r\n";
}

std::string errorResponse(int status) {
    const std::string body = std::string(reasonFor(status)) + "\n";
    return responseHead(status, "text/plain", body.size()) + body;
}

} // namespace

struct StudioServer::Client {
    int fd = -1;
    std::string in;
    std::string out;
    std::size_t sent = 0;
    bool writing = false;
    bool draining = false; // response sent; what the client still sends is read and dropped
    std::size_t drained = 0;
    Clock::time_point deadline;
};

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

bool StudioServer::bind(int port) {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return false;
    const int yes = 1;
    setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 128) != 0 ||
        getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    port_ = ntohs(addr.sin_port);
    return true;
}

std::string StudioServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

void StudioServer::listen() {
    if (listenFd_ < 0)
        return;
    running_ = true;
    std::vector<pollfd> fds;
    while (!stopping_) {
        // Connections past their deadline go first: a slow head gets "408", a response the
        // client does not take is dropped.
        const auto now = Clock::now();
        for (std::size_t i = clients_.size(); i-- > 0;) {
            Client& c = *clients_[i];
            if (now < c.deadline)
                continue;
            if (!c.writing && !c.draining) {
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
        fds.push_back({wakeFd_, POLLIN, 0});
        const bool accepting = clients_.size() < limits_.maxClients;
        fds.push_back({accepting ? listenFd_ : -1, POLLIN, 0});
        auto next = now + std::chrono::seconds(60);
        for (const auto& c : clients_) {
            fds.push_back(
                {c->fd, static_cast<short>(c->writing && !c->draining ? POLLOUT : POLLIN), 0});
            next = std::min(next, c->deadline);
        }
        const auto waitMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(waitMs, 0))) < 0 &&
            errno != EINTR)
            break;
        if (fds[1].revents & POLLIN)
            acceptClients();
        // Clients accepted just now are not in fds yet; only those polled are looked at.
        for (std::size_t i = fds.size(); i-- > 2;) {
            const short events = fds[i].revents;
            if (!events)
                continue;
            Client& c = *clients_[i - 2];
            const bool open = c.writing && !c.draining ? writeTo(c) : readFrom(c);
            if (!open) {
                close(c.fd);
                clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i - 2));
            }
        }
    }
    running_ = false;
}

void StudioServer::acceptClients() {
    while (clients_.size() < limits_.maxClients) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto c = std::make_unique<Client>();
        c->fd = fd;
        c->deadline = Clock::now() + std::chrono::milliseconds(limits_.headerTimeoutMs);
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
    while (c.sent < c.out.size()) {
        const ssize_t n = send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.sent += static_cast<std::size_t>(n);
    }
    // Done: the client sees the end of the response. Closing a socket with unread bytes
    // would reset the connection and could lose the response on the way, so what the client
    // still sends (a refused body) is read and dropped for a moment first.
    shutdown(c.fd, SHUT_WR);
    c.draining = true;
    c.deadline = Clock::now() + std::chrono::milliseconds(kDrainMs);
    return true;
}

void StudioServer::respond(Client& c) {
    const std::string_view head = c.in;
    const std::string_view requestLine = head.substr(0, head.find("\r\n"));
    const std::size_t s1 = requestLine.find(' ');
    const std::size_t s2 = requestLine.rfind(' ');
    int status = 200;
    std::string method, path;
    if (s1 == std::string_view::npos || s2 == s1 ||
        !requestLine.substr(s2 + 1).starts_with("HTTP/1."))
        status = 400;
    else {
        method = requestLine.substr(0, s1);
        std::string_view target = requestLine.substr(s1 + 1, s2 - s1 - 1);
        target = target.substr(0, target.find_first_of("?#"));
        if (auto decoded = percentDecoded(target))
            path = *decoded;
        else
            status = 400;
    }
    // Headers: a request that carries a body is refused without reading it.
    for (std::size_t at = head.find("\r\n") + 2; status == 200 && at < head.size();) {
        const std::size_t eol = head.find("\r\n", at);
        const std::string_view line = head.substr(at, eol - at);
        at = eol + 2;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            status = 400;
            break;
        }
        const std::string name = lower(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));
        if (name == "transfer-encoding" || (name == "content-length" && value != "0"))
            status = 413;
    }
    if (status == 200 && method != "GET" && method != "HEAD")
        status = 405;

    std::string body;
    std::string type = "text/plain";
    if (status == 200) {
        auto file = resolveRequestPath(root_, path);
        std::ifstream in;
        if (file)
            in.open(*file, std::ios::binary);
        if (!file || !in) {
            status = 404;
        } else {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            body = bytes.str();
            type = contentTypeFor(*file);
        }
    }
    if (status != 200)
        c.out = errorResponse(status);
    else
        c.out = responseHead(200, type, body.size()) + (method == "HEAD" ? "" : body);
    if (logger_)
        logger_((method.empty() ? "-" : method) + " " + (path.empty() ? "-" : path) + " " +
                std::to_string(status));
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
