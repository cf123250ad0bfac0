// The studio server under many slow clients: how long a normal request for the games list
// waits while N sockets (from one address or from twenty) each send a byte a second of a
// request head they never finish. Every repetition starts a fresh server and fresh slow
// sockets, so each measures the first request after the crowd arrived.
#include "StudioServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

sockaddr_in loopback(int port, int lastByte) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + static_cast<std::uint32_t>(lastByte));
    return addr;
}

class SlowClients {
public:
    SlowClients(int port, int count, int addresses) {
        for (int i = 0; i < count; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in source = loopback(0, 2 + i % addresses);
            sockaddr_in addr = loopback(port, 1);
            ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
            connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            fds_.push_back(fd);
        }
        trickle_ = std::jthread([this](std::stop_token stop) {
            const std::string head = "GET /Oyunlar.xml HTTP/1.1\r\nX-Slow: ";
            for (std::size_t i = 0; !stop.stop_requested(); ++i) {
                const char byte = i < head.size() ? head[i] : 'z';
                for (int fd : fds_)
                    ::send(fd, &byte, 1, MSG_NOSIGNAL);
                for (int t = 0; t < 20 && !stop.stop_requested(); ++t)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~SlowClients() {
        trickle_.request_stop();
        trickle_.join();
        for (int fd : fds_)
            close(fd);
    }

private:
    std::vector<int> fds_;
    std::jthread trickle_;
};

/// Args: slow sockets, the addresses they come from.
void BM_NormalRequestAmongSlowClients(benchmark::State& state) {
    double slowest = 0;
    for (auto _ : state) {
        studio::StudioServer server(std::string(VELQOR_ASSETS_DIR) + "/studio");
        if (!server.bind(0)) {
            state.SkipWithError("cannot bind");
            return;
        }
        server.listenInBackground();
        SlowClients slow(server.port(), static_cast<int>(state.range(0)),
                         static_cast<int>(state.range(1)));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        httplib::Client client("127.0.0.1", server.port());
        client.set_connection_timeout(60, 0);
        client.set_read_timeout(60, 0);
        const auto t0 = std::chrono::steady_clock::now();
        auto res = client.Get("/Oyunlar.xml");
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!res || res->status != 200) {
            state.SkipWithError("no answer");
            return;
        }
        state.SetIterationTime(s);
        slowest = std::max(slowest, s);
    }
    state.counters["slowest_ms"] = slowest * 1e3;
}
BENCHMARK(BM_NormalRequestAmongSlowClients)
    ->Args({0, 1})
    ->Args({400, 1})
    ->Args({400, 20})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
