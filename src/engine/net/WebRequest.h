// Web downloads: one GET per request, carried out by the WebService in the background of the
// frame loop (never blocking a frame). The game polls the result or awaits it in a routine:
//
//   auto r = engine::WebRequest::get(url);
//   co_await engine::WaitForRequest{r};
//   if (r->error().empty()) use(r->text());
//
// Results are only ever polled, so a request whose owner is gone calls nothing back; a
// request that nobody holds any more is stopped on the next frame.
#pragma once

#include "engine/core/Routine.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class WebService;

/// What one request may take: the whole transfer's time, from the start of the connection to
/// the last byte, and the body's size. A zero takes the WebService's default.
struct WebLimits {
    long timeoutMs = 0;
    std::int64_t maxBytes = 0;

    /// The studio's games list.
    static constexpr WebLimits gamesList() { return {0, 1024 * 1024}; }
    /// A game icon named by that list.
    static constexpr WebLimits icon() { return {0, 2 * 1024 * 1024}; }
};

class WebRequest {
public:
    /// Starts a GET of `url` on the current runtime's WebService.
    static std::shared_ptr<WebRequest> get(std::string url, WebLimits limits = {});

    explicit WebRequest(std::string url, WebLimits limits = {})
        : url_(std::move(url)), limits_(limits) {}

    const std::string& url() const { return url_; }
    /// The limits this request runs under (defaults filled in by the service).
    const WebLimits& limits() const { return limits_; }
    /// True once the transfer has finished, failed or been aborted.
    bool isDone() const { return done_; }
    /// Empty on success (a 2xx answer); otherwise what went wrong (connection failure, the
    /// status line of any other last answer such as "HTTP/1.1 404 Not Found", too slow,
    /// "Response larger than the limit of N bytes", "Response took longer than the limit of
    /// S seconds", a refused protocol, aborted).
    const std::string& error() const { return error_; }
    bool succeeded() const { return done_ && error_.empty(); }
    /// The last HTTP status received (0 when no response arrived).
    long status() const { return status_; }
    /// The body as received (also kept for error statuses).
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    /// The body decoded as a PNG image (decoded once, then shared); null when the body is not
    /// a valid PNG.
    TexturePtr texture() const;

    /// Stops the transfer; the request is done with the error "Aborted".
    void abort();

private:
    friend class WebService;
    void finish(long status, std::string error);

    std::string url_;
    WebLimits limits_;
    bool done_ = false;
    bool abortRequested_ = false;
    std::string error_;
    long status_ = 0;
    std::vector<std::uint8_t> bytes_;
    mutable bool decoded_ = false;
    mutable TexturePtr texture_;
};

using WebRequestPtr = std::shared_ptr<WebRequest>;

/// Routine wait for a download: `co_await engine::WaitForRequest{request};`
struct WaitForRequest : WaitUntil {
    explicit WaitForRequest(WebRequestPtr request)
        : WaitUntil([r = std::move(request)] { return !r || r->isDone(); }) {}
};

} // namespace engine
