/*
 * Runs web requests over real loopback sockets and checks what a caller sees of them: results,
 * failure text, limits, sharing and cancellation. The fixture registers the routes and starts the
 * server before a test body runs, and the test then makes requests with WebRequest::get and steps
 * frames until they are done, mostly through pumpUntilDone. Downloads move on with the frames, so
 * a test that steps none would wait in vain. Server, runtime and counter are built anew for each
 * test, so settings changed in one do not reach the next.
 */
#include "NetTestSupport.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Png.h"
#include "engine/net/WebService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using engine::WebRequest;
using net_test::LoopbackServer;
using net_test::pumpUntilDone;

namespace {

// Serves every case the tests ask for: a body, a 404, a slow drip, large bodies with and
// without a declared length, a redirect out of http and a small PNG.
class WebRequestTest : public ::testing::Test {
protected:
    // Routes go in first and web.start() comes last. Handlers that need the server's own address
    // capture this and call web.url() when a request arrives, because the port is still 0 while
    // the routes are being registered. They run on the server's threads, not the test's.
    void SetUp() override {
        auto& s = web.server;
        s.Get("/hello",
              [](const auto&, auto& res) { res.set_content("hello world", "text/plain"); });
        s.Get("/missing", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/drip", [](const auto&, auto& res) {
            res.set_chunked_content_provider(
                "text/plain", [n = 0](size_t, httplib::DataSink& sink) mutable {
                    // One byte per 100 ms: 40 bytes, then the 41st call ends the body, about 4 s
                    // in total. The count lives in the provider, which is made anew for each
                    // response, so parallel requests do not share it.
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    if (++n > 40) {
                        sink.done();
                        return true;
                    }
                    return sink.write("x", 1); // false once the client has gone
                });
        });
        // 100 bytes a second: fast enough for the low-speed check, never finished.
        s.Get("/trickle", [](const auto&, auto& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write("0123456789", 10);
            });
        });
        // The body has exactly n bytes, so a test can land on a size cap or one byte past it.
        s.Get("/sized", [](const auto& req, auto& res) {
            res.set_content(std::string(std::stoul(req.get_param_value("n")), 's'), "text/plain");
        });
        // set_content declares the length, so this body is known to be too large from the headers
        // alone; /bigchunked sends the same 5000 bytes undeclared, where only counting what
        // arrives can show it.
        s.Get("/big", [](const auto&, auto& res) {
            res.set_content(std::string(5000, 'b'), "text/plain");
        });
        s.Get("/bigchunked", [](const auto&, auto& res) {
            res.set_chunked_content_provider(
                "text/plain", [n = 0](size_t, httplib::DataSink& sink) mutable {
                    // Ten pieces of 500 bytes, then the end. With a cap of 1000 the third piece is
                    // the one that goes over.
                    if (n++ == 10) {
                        sink.done();
                        return true;
                    }
                    return sink.write(std::string(500, 'c').data(), 500);
                });
        });
        // Any status asked for, with a body where one may be sent; "/hop/N" gets there
        // through one redirect.
        s.Get(R"(/status/(\d+))", [](const auto& req, auto& res) {
            res.status = std::stoi(req.matches[1]);
            // A 304 response carries no body by the HTTP standard.
            if (res.status != 304)
                res.set_content("status body", "text/plain");
        });
        s.Get(R"(/hop/(\d+))", [this](const auto& req, auto& res) {
            res.set_redirect(web.url("/status/" + std::string(req.matches[1])));
        });
        s.Get("/loop", [this](const auto&, auto& res) { res.set_redirect(web.url("/loop")); });
        s.Get("/counted", [this](const auto&, auto& res) {
            // The number in the body tells which transfer an answer came from. It is copied to a
            // local because another handler may raise the counter during the sleep.
            const int n = ++counted;
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // long enough to share
            res.set_content("answer " + std::to_string(n), "text/plain");
        });
        s.Get("/tofile", [](const auto&, auto& res) { res.set_redirect("file:///etc/passwd"); });
        s.Get("/tohello", [this](const auto&, auto& res) { res.set_redirect(web.url("/hello")); });
        s.Get("/icon.png", [](const auto&, auto& res) {
            // 3 x 2, rows top-first: the top-left pixel is red, the bottom-right one blue.
            engine::PngImage img{3, 2, 4, std::vector<std::uint8_t>(3 * 2 * 4, 255)};
            // y counts from the top here: px(2, 1) is byte (1 * 3 + 2) * 4 = 20, the last pixel of
            // the 24 bytes.
            auto px = [&](int x, int y) { return &img.pixels[(y * 3 + x) * 4]; };
            std::copy_n(std::array<std::uint8_t, 4>{255, 0, 0, 255}.data(), 4, px(0, 0));
            std::copy_n(std::array<std::uint8_t, 4>{0, 0, 255, 128}.data(), 4, px(2, 1));
            auto bytes = engine::png::encode(img).value();
            res.set_content(std::string(bytes.begin(), bytes.end()), "image/png");
        });
        web.start();
    }

    // The server outlives the runtime, so the runtime's kept-alive connections close first
    // and the server stops at once.
    LoopbackServer web;
    engine::Runtime rt;
    std::atomic<int> counted{0};
};

TEST_F(WebRequestTest, SuccessGivesStatusBytesAndText) {
    auto r = WebRequest::get(web.url("/hello"));
    // Callers can rely on this to set up their waiting after get() returns without missing the
    // end.
    EXPECT_FALSE(r->isDone()); // never finished inside the call that starts it
    ASSERT_TRUE(pumpUntilDone(rt, r));
    EXPECT_EQ(r->error(), "");
    EXPECT_TRUE(r->succeeded());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "hello world");
    EXPECT_EQ(r->bytes().size(), 11u);
    EXPECT_EQ(r->texture(), nullptr); // not an image
}

TEST_F(WebRequestTest, HttpRedirectIsFollowedAndKeepsOnlyTheFinalBody) {
    auto r = WebRequest::get(web.url("/tohello"));
    ASSERT_TRUE(pumpUntilDone(rt, r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "hello world");
}

TEST_F(WebRequestTest, FailuresGiveErrorText) {
    auto& service = rt.service<engine::WebService>();
    // The drip route gives about 10 bytes a second, far below 1000, so it fails after roughly one
    // second instead of running its 4 s. The cap of 1000 bytes leaves the short bodies alone and
    // stops the two of 5000.
    engine::WebSettings settings;
    settings.lowSpeedBytesPerSecond = 1000;
    settings.lowSpeedSeconds = 1;
    settings.maxBytes = 1000;
    service.setSettings(settings);

    // A port that was free a moment ago and has nobody listening.
    int closedPort = 0;
    {
        httplib::Server probe;
        closedPort = probe.bind_to_any_port("127.0.0.1");
    }

    // An empty errorHas accepts any error text, since find("") matches at 0; the check before it
    // still demands that there is some. The status is whatever had arrived before the failure: 0
    // with no response at all, 200 when the headers came and the body then broke a limit, 302 when
    // the redirect's target was refused.
    struct Case {
        const char* what;
        std::string url;
        std::string errorHas;
        long status;
    };
    const Case cases[] = {
        {"404", web.url("/missing"), "404", 404},
        {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort) + "/x", "", 0},
        {"too slow", web.url("/drip"), "too slow", 200},
        {"declared length over the cap", web.url("/big"), "larger than the limit of 1000 bytes",
         200},
        {"chunked body over the cap", web.url("/bigchunked"), "larger than the limit of 1000 bytes",
         200},
        {"redirect to file:", web.url("/tofile"), "", 302},
        {"file: asked directly", "file:///etc/passwd", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = WebRequest::get(c.url);
        ASSERT_TRUE(pumpUntilDone(rt, r));
        EXPECT_FALSE(r->succeeded());
        EXPECT_NE(r->error(), "");
        EXPECT_NE(r->error().find(c.errorHas), std::string::npos) << r->error();
        EXPECT_EQ(r->status(), c.status);
        // Entries in the passwd file start with a user name and a colon, so this shows that no
        // local file was read through either file: case.
        EXPECT_EQ(r->text().find("root:"), std::string::npos);
    }
}

TEST_F(WebRequestTest, EveryRequestHasADeadlineAndItsKindsSizeCap) {
    using engine::WebLimits;
    auto deadline = [](long ms) { return WebLimits{ms, 0}; };
    EXPECT_EQ(WebRequest::get(web.url("/hello"))->limits().timeoutMs, 30000);

    const auto start = std::chrono::steady_clock::now();
    auto trickle = WebRequest::get(web.url("/trickle"), deadline(1000));
    ASSERT_TRUE(pumpUntilDone(rt, trickle));
    EXPECT_EQ(trickle->error(), "Response took longer than the limit of 1 seconds");
    // The route never ends by itself, so only the deadline can finish this. The bound of 4 s
    // leaves slack over the 1 s limit yet stays below the roughly 5 s at which the pump gives up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));

    constexpr std::int64_t MiB = 1024 * 1024;
    // The sizes come in pairs around each cap, which is inclusive: 1048576 bytes pass for the
    // games list and 1048577 fail.
    struct Case {
        WebLimits limits;
        std::int64_t size;
        std::string error;
    };
    const Case cases[] = {
        {WebLimits::gamesList(), MiB, ""},
        {WebLimits::gamesList(), MiB + 1, "Response larger than the limit of 1048576 bytes"},
        {WebLimits::icon(), 2 * MiB, ""},
        {WebLimits::icon(), 2 * MiB + 1, "Response larger than the limit of 2097152 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto r = WebRequest::get(web.url("/sized?n=" + std::to_string(c.size)), c.limits);
        ASSERT_TRUE(pumpUntilDone(rt, r));
        EXPECT_EQ(r->error(), c.error);
        // A body over the cap leaves no bytes behind, not even the part that fitted, unlike a 404,
        // whose body is kept.
        EXPECT_EQ(r->bytes().size(), c.error.empty() ? c.size : 0);
    }
}

TEST_F(WebRequestTest, NotFoundErrorIsTheStatusLine) {
    auto r = WebRequest::get(web.url("/missing"));
    ASSERT_TRUE(pumpUntilDone(rt, r));
    EXPECT_EQ(r->error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(r->text(), "no such page"); // the body is kept for the caller
}

// Whatever the server answers last, after any redirects, is the answer: a status that is not
// a success is a failure with that status, and its status line is the error.
TEST_F(WebRequestTest, EveryErrorStatusIsAFailureWithItsStatus) {
    struct Case {
        const char* what;
        std::string path;
        long status;
    };
    const Case cases[] = {
        {"3xx left after a redirect", "/hop/300", 300},
        {"3xx with nowhere to go", "/status/304", 304},
        {"400", "/status/400", 400},
        {"404 after a redirect", "/hop/404", 404},
        {"500", "/status/500", 500},
        {"503", "/status/503", 503},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = WebRequest::get(web.url(c.path));
        ASSERT_TRUE(pumpUntilDone(rt, r));
        EXPECT_FALSE(r->succeeded());
        // The space after the number makes the whole status match while leaving the reason phrase
        // open.
        EXPECT_TRUE(r->error().starts_with("HTTP/1.1 " + std::to_string(c.status) + " "))
            << r->error();
        EXPECT_EQ(r->status(), c.status);
    }

    // Redirects that never end stop at the limit, as a failure with the last status.
    auto loop = WebRequest::get(web.url("/loop"));
    ASSERT_TRUE(pumpUntilDone(rt, loop));
    EXPECT_FALSE(loop->succeeded());
    // Here the error is about the redirects and not a status line, though the status is still that
    // of the last response.
    EXPECT_NE(loop->error().find("redirects"), std::string::npos) << loop->error();
    EXPECT_EQ(loop->status(), 302);

    // The counterpart to the failures above: passing through a 302 does not count against a
    // request that ends in 200.
    auto ok = WebRequest::get(web.url("/hop/200"));
    ASSERT_TRUE(pumpUntilDone(rt, ok));
    EXPECT_TRUE(ok->succeeded()) << ok->error();
    EXPECT_EQ(ok->text(), "status body");
}

TEST_F(WebRequestTest, PngBodyDecodesToTextureWithRowsBottomFirst) {
    auto r = WebRequest::get(web.url("/icon.png"));
    ASSERT_TRUE(pumpUntilDone(rt, r));
    auto tex = r->texture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 3);
    EXPECT_EQ(tex->height(), 2);
    EXPECT_EQ(tex->format(), engine::TextureFormat::RGBA32);
    // Texture rows count from the bottom, so the image's top row is y = 1 in a texture of height
    // 2, and its bottom-right pixel is (2, 0).
    EXPECT_EQ(tex->getPixel(0, 1), engine::Color::red()); // top-left of the image
    EXPECT_EQ(tex->getPixel(2, 0), engine::Color::rgba8(0, 0, 255, 128));
    EXPECT_EQ(r->texture(), tex); // decoded once
}

// Identical requests in flight at the same time are one download; its result (success or
// failure) reaches each of them, one leaving does not stop the others, and a request after
// the transfer has finished downloads again.
TEST_F(WebRequestTest, IdenticalRequestsInFlightShareOneTransfer) {
    auto& service = rt.service<engine::WebService>();
    auto a = WebRequest::get(web.url("/counted"));
    auto b = WebRequest::get(web.url("/counted"));
    auto leaving = WebRequest::get(web.url("/counted"));
    auto otherLimits = WebRequest::get(web.url("/counted"), engine::WebLimits::gamesList());
    // This step gets the transfers going; the handler's 100 ms sleep keeps them open so that the
    // next request can join one.
    rt.step(1.0f / 60);
    auto late = WebRequest::get(web.url("/counted")); // while the first is still running
    // Five requests, two transfers: the count is of downloads and not of their callers. Different
    // limits keep a request apart even at the same address, since one transfer cannot obey both.
    EXPECT_EQ(service.activeCount(), 2u);
    leaving->abort();
    leaving.reset();
    for (const auto& r : {a, b, late, otherLimits})
        ASSERT_TRUE(pumpUntilDone(rt, r));
    EXPECT_EQ(counted, 2) << "one transfer for the same address and limits, one for other limits";
    EXPECT_EQ(a->error(), "");
    EXPECT_EQ(b->text(), a->text());
    EXPECT_EQ(late->text(), a->text());
    EXPECT_EQ(late->status(), 200);
    // Two transfers got different numbers from the counter; which of them was first does not
    // matter.
    EXPECT_NE(otherLimits->text(), a->text());

    auto again = WebRequest::get(web.url("/counted"));
    ASSERT_TRUE(pumpUntilDone(rt, again));
    EXPECT_EQ(counted, 3) << "a request after the transfer ended downloads again";

    // Captured from here on, so that the count below concerns only the pair of /missing requests.
    engine::LogCapture log;
    auto m1 = WebRequest::get(web.url("/missing"));
    auto m2 = WebRequest::get(web.url("/missing"));
    ASSERT_TRUE(pumpUntilDone(rt, m1));
    ASSERT_TRUE(pumpUntilDone(rt, m2));
    EXPECT_EQ(m2->error(), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(m2->text(), "no such page");
    EXPECT_EQ(log.count("failed: HTTP/1.1 404"), 1u) << "one transfer, one warning";

    // Everyone leaving stops the transfer.
    auto x = WebRequest::get(web.url("/drip"));
    auto y = WebRequest::get(web.url("/drip"));
    rt.step(1.0f / 60);
    x->abort();
    rt.step(1.0f / 60);
    EXPECT_EQ(service.activeCount(), 1u) << "y still waits";
    // Letting go of the last reference counts as leaving just as abort() does. The service notices
    // on the next step.
    y.reset();
    rt.step(1.0f / 60);
    EXPECT_EQ(service.activeCount(), 0u);
}

struct Downloader : engine::Component {
    VQ_COMPONENT(Downloader)
    std::string url;
    // Shared so that the test can hold the text apart from the component. Empty means not finished
    // yet; a failure writes "error", so a loop waiting for text ends then too.
    std::shared_ptr<std::string> result = std::make_shared<std::string>();
    long frameSeen = -1;

    void onStart() override { startRoutine(fetch()); }
    engine::Routine fetch() {
        auto r = WebRequest::get(url);
        // The routine is suspended here while frames go on. The request is held by the routine
        // itself, so ending the routine early releases it.
        co_await engine::WaitForRequest{r};
        *result = r->error().empty() ? r->text() : "error";
        frameSeen = engine::Runtime::current().time().frameCount();
    }
};

TEST_F(WebRequestTest, RoutineAwaitsTheDownloadWhileFramesGoOn) {
    auto& obj = rt.createObject("downloader");
    Downloader* d = nullptr;
    {
        // onStart begins the download from url, so the address has to be filled in before the
        // batch closes.
        engine::Runtime::ActivationBatch batch(rt);
        d = &obj.addComponent<Downloader>();
        d->url = web.url("/hello");
    }
    auto result = d->result;
    for (int i = 0; i < 5000 && result->empty(); ++i) {
        rt.step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(*result, "hello world");
    // It starts at -1, so this also shows that the routine got past its wait.
    EXPECT_GT(d->frameSeen, 0);
}

TEST_F(WebRequestTest, RequestsNobodyHoldsAreDroppedAndShutdownCancelsTheRest) {
    auto& service = rt.service<engine::WebService>();
    // The owner of a routine goes away mid-download: its request is released and stopped.
    {
        auto& obj = rt.createObject("downloader");
        engine::Runtime::ActivationBatch batch(rt);
        obj.addComponent<Downloader>().url = web.url("/drip");
    }
    rt.step(1.0f / 60);
    EXPECT_EQ(service.activeCount(), 1u);
    // Nothing calls abort() here: destroying the object ends its routine, and with it the only
    // reference to the request. The steps after it let the service drop the transfer.
    rt.destroy(*rt.find("downloader"));
    rt.step(1.0f / 60);
    rt.step(1.0f / 60);
    EXPECT_EQ(service.activeCount(), 0u);

    // A request still held when its runtime shuts down ends as cancelled.
    engine::WebRequestPtr held;
    {
        // get() takes no runtime, so the request goes to the one that is current, this inner one.
        // The drip needs about 4 s, so it is still running when the scope ends after a single
        // step.
        engine::Runtime other;
        held = WebRequest::get(web.url("/drip"));
        other.step(1.0f / 60);
    }
    EXPECT_TRUE(held->isDone());
    EXPECT_EQ(held->error(), "Cancelled");
}

TEST_F(WebRequestTest, AbortEndsTheRequestAtOnce) {
    auto r = WebRequest::get(web.url("/drip"));
    rt.step(1.0f / 60);
    r->abort();
    // No step comes between abort() and this check: the caller sees the end at once, with a text
    // that differs from the "Cancelled" of a shutdown. The transfer behind it is gone after the
    // next frame.
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "Aborted");
    rt.step(1.0f / 60);
    EXPECT_EQ(rt.service<engine::WebService>().activeCount(), 0u);
}

} // namespace
