// The web transfer service: runs every WebRequest on one libcurl multi handle and advances
// them once per frame (beginFrame), without blocking. Downloads are untrusted input, so only
// http and https are allowed (redirects too), with a connect timeout, a low-speed abort and a
// size cap taken from WebSettings.
//
// Identical requests (the same address and limits) started while one is in flight share its
// transfer: each gets the same result, and the server sees one request. A request started
// after that transfer has finished downloads again. The sharing, the queue and the finishing
// of requests are the same whatever carries the bytes; the transport (libcurl here) only
// starts, advances and stops transfers.
#pragma once

#include "engine/core/Service.h"
#include "engine/net/WebRequest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime;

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
    std::size_t activeCount() const { return transfers_.size(); }

    void beginFrame() override { poll(); }
    /// Advances every transfer without waiting; finished ones get their results.
    void poll();

    struct Transfer; // one running transfer (private to the implementation)

private:
    /// The transfer already running for exactly this request, if any.
    Transfer* inFlight(const std::string& url, const WebLimits& limits);
    /// Gives every request of `t` the result, writing a failure to the log once.
    void deliver(Transfer& t, long status, std::string error, std::vector<std::uint8_t> bytes);
    void removeTransfer(std::size_t index);

    // The transport: starts a transfer (false and `error` when it cannot), advances all of
    // them (delivering and removing the finished ones), and stops one.
    bool startTransfer(Transfer& t, std::string& error);
    void advanceTransfers();
    void stopTransfer(Transfer& t);

    WebSettings settings_;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

} // namespace engine
