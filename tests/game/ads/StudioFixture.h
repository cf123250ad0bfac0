// A loopback stand-in for the studio's web server: serves a games list the test writes, PNG
// icons by name ("/icons/red.png"), and counts what was asked for. The runtime is stepped at
// a fixed frame time with a short real pause, so downloads finish within bounded frames.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Png.h"
#include "engine/net/NetTestSupport.h"
#include "engine/net/WebService.h"
#include "game/frame/Settings.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ads_test {

inline std::string pngOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::PngImage img;
    img.width = img.height = 8;
    img.channels = 4;
    img.pixels.resize(8 * 8 * 4);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = r;
        img.pixels[i + 1] = g;
        img.pixels[i + 2] = b;
        img.pixels[i + 3] = 255;
    }
    auto bytes = engine::png::encode(img).value();
    return std::string(bytes.begin(), bytes.end());
}

struct StudioFixture {
    net_test::LoopbackServer web;
    std::mutex mutex;
    std::string listBody;            // the games list served
    bool failAfterFirstList = false; // later requests of the list get a 500
    std::atomic<int> listRequests{0};
    std::atomic<int> iconsInFlight{0}, mostIconsInFlight{0};
    std::vector<std::string> iconOrder;

    StudioFixture() {
        web.server.Get("/Oyunlar.xml", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            if (listRequests++ > 0 && failAfterFirstList) {
                res.status = 500;
                return;
            }
            res.set_content(listBody, "application/xml");
        });
        web.server.Get(
            R"(/icons/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
                int now = ++iconsInFlight;
                for (int seen = mostIconsInFlight; now > seen;)
                    mostIconsInFlight.compare_exchange_weak(seen, now);
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                std::string name = req.matches[1];
                {
                    std::lock_guard lock(mutex);
                    iconOrder.push_back(name);
                }
                if (name == "red")
                    res.set_content(pngOf(255, 0, 0), "image/png");
                else if (name == "green")
                    res.set_content(pngOf(0, 255, 0), "image/png");
                else if (name == "blue")
                    res.set_content(pngOf(0, 0, 255), "image/png");
                else if (name == "text")
                    res.set_content("this is not a picture", "image/png");
                else if (name == "huge") // past the 2 MiB an icon may have
                    res.set_content(pngOf(9, 9, 9) + std::string(3 << 20, '\0'), "image/png");
                else
                    res.status = 404;
                --iconsInFlight;
            });
        web.start();
    }

    void serve(std::string text) {
        std::lock_guard lock(mutex);
        listBody = std::move(text);
    }
    std::string icon(const std::string& name) const { return web.url("/icons/" + name + ".png"); }

    std::shared_ptr<const game::Settings> settings(std::string url = {}) const {
        auto s = std::make_shared<game::Settings>();
        s->GamesListUrl = url.empty() ? web.url("/Oyunlar.xml") : std::move(url);
        s->ProductName = "Velqor Drive";
        s->OyunURL = "market://details?id=com.velqor.drive";
        s->InterstitialID = "inter-1";
        s->VideoID = "video-1";
        s->BannerID = "banner-1";
        return s;
    }

    /// A games-list address with nobody listening.
    static std::string deadUrl() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd); // bound a moment, never listening: connections are refused
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/Oyunlar.xml";
    }
};

/// Steps `rt` until `done` holds (at most `frames` frames, about a millisecond each); true
/// when it did.
inline bool stepUntil(engine::Runtime& rt, const std::function<bool()>& done, int frames = 3000) {
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        rt.step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

/// Lines of the log capture that contain `text`.
inline std::size_t linesWith(const engine::LogCapture& log, const std::string& text) {
    return log.count(text);
}

} // namespace ads_test
