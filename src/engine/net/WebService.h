// The web transfer service: runs every WebRequest on the platform's transport (libcurl's multi
// interface on the desktop, the browser's fetch on the web) and advances them once per frame
// (beginFrame), without blocking. Downloads are untrusted input, so only
// http and https are allowed (redirects too), with a connect timeout, a low-speed abort and a
// size cap taken from WebSettings.
#pragma once

#include "engine/core/Service.h"
#include "engine/net/WebRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;
namespace detail {
class WebTransport;
struct TransferOutcome;
} // namespace detail

struct WebSettings {
    long connectTimeoutMs = 10000;
    /// A transfer slower than this many bytes per second for lowSpeedSeconds is aborted.
    long lowSpeedBytesPerSecond = 32;
    long lowSpeedSeconds = 20;
    /// Largest body accepted (declared or actually received), unless the request sets its own.
    std::int64_t maxBytes = 16 * 1024 * 1024;
    long maxRedirects = 5;
    /// Whole-transfer limit in milliseconds, unless the request sets its own: a server that
    /// trickles just fast enough to pass the low-speed check still ends here.
    long totalTimeoutMs = 30000;
    std::string userAgent = "VelqorDrive/0.1";
    /// How long one frame may wait for transfers in flight (0 = never). Headless runs step
    /// game time far faster than the wall clock; with a short wait per frame a download
    /// takes a few frames there, as in a window, instead of arriving after the scenario
    /// that waited for it has moved on.
    long frameWaitMs = 0;
};

class WebService : public Service {
public:
    explicit WebService(Runtime& runtime);
    ~WebService() override;
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    /// Applies to requests started afterwards.
    void setSettings(const WebSettings& settings) { settings_ = settings; }
    const WebSettings& settings() const { return settings_; }

    WebRequestPtr get(std::string url, WebLimits limits = {});
    /// Transfers still running (identical requests in flight count once).
    std::size_t activeCount() const { return pending_.size(); }

    void beginFrame() override { poll(); }
    /// Advances every transfer without waiting; finished ones get their results.
    void poll();

private:
    /// One transfer: the request that started it and the identical ones (same address and
    /// limits) started while it runs, which it serves too.
    struct Pending {
        std::uint64_t id = 0;
        std::string url;
        WebLimits limits;
        std::vector<WebRequestPtr> requests;
    };
    /// The transfer already running for exactly this request, if any.
    Pending* inFlight(const std::string& url, const WebLimits& limits);
    /// Gives every request of the finished transfer its result, a failure logged once.
    void finish(std::uint64_t id, detail::TransferOutcome&& outcome);

    WebSettings settings_;
    std::unique_ptr<detail::WebTransport> transport_;
    std::vector<Pending> pending_;
    std::uint64_t nextId_ = 1;
};

} // namespace engine
