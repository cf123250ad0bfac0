// How bytes cross the network: one transport per platform (desktop/CurlTransport.cpp on
// libcurl's multi interface, web/FetchTransport.cpp on the browser's fetch). The WebService
// in front of it owns the requests, their limits and what a finished transfer means; a
// transport only moves bytes and reports what happened, never blocking a frame.
#pragma once

#include "engine/net/WebRequest.h"
#include "engine/net/WebService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::detail {

/// What a finished transfer brought.
struct TransferOutcome {
    long status = 0;
    /// "HTTP/1.1 404 Not Found" (the last status line, after redirects), when known.
    std::string statusLine;
    std::vector<std::uint8_t> body;
    /// Empty, or the transport's own failure (no connection, refused redirect, ...).
    std::string failure;
    bool tooLarge = false;
    bool timedOut = false; // the whole-transfer deadline passed
};

class WebTransport {
public:
    virtual ~WebTransport() = default;
    /// Starts a GET of `url`; returns an error text when it cannot start.
    virtual std::string start(std::uint64_t id, const std::string& url, const WebLimits& limits,
                              const WebSettings& settings) = 0;
    /// Stops a transfer; its outcome is never reported.
    virtual void cancel(std::uint64_t id) = 0;
    /// Advances every transfer (waiting at most settings.frameWaitMs) and hands each finished
    /// one to `finished`, once.
    virtual void poll(const WebSettings& settings,
                      const std::function<void(std::uint64_t, TransferOutcome&&)>& finished) = 0;
};

std::unique_ptr<WebTransport> createWebTransport();

} // namespace engine::detail
