// Loopback web servers for the net tests, and a bounded frame pump for downloads.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/net/WebRequest.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace net_test {

/// An HTTP server on 127.0.0.1 and a free port, serving on a thread of its own; routes are
/// added before start().
class LoopbackServer {
public:
    httplib::Server server;

    void start() {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] {
            server.listen_after_bind();
            ended_ = true;
        });
        while (!server.is_running() && !ended_)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server.stop();
        if (thread_.joinable())
            thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::thread thread_;
    std::atomic<bool> ended_{false};
    int port_ = 0;
};

/// Steps frames at a fixed frame time until `request` is done (at most about 5 s of wall
/// time, so a broken transfer fails the test instead of hanging it).
inline bool pumpUntilDone(engine::Runtime& rt, const engine::WebRequestPtr& request) {
    for (int i = 0; i < 5000 && !request->isDone(); ++i) {
        rt.step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request->isDone();
}

} // namespace net_test
