// Headless runs step frames far faster than the wall clock; a frame wait lets a download
// finish within a few frames there instead of after the scenario has moved on.
#include "engine/net/WebService.h"

#include "NetTestSupport.h"

#include <gtest/gtest.h>

TEST(FrameWaitTest, ADownloadFinishesWithinAFewBackToBackFrames) {
    net_test::LoopbackServer web;
    web.server.Get("/list", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<Oyunlar/>", "application/xml");
    });
    web.start();
    engine::Runtime rt;
    auto& service = rt.service<engine::WebService>();
    engine::WebSettings settings = service.settings();
    settings.frameWaitMs = 50;
    service.setSettings(settings);

    auto request = engine::WebRequest::get(web.url("/list"));
    int frames = 0;
    while (!request->isDone() && frames < 20) { // no pause between frames
        rt.step(1.0f / 60);
        ++frames;
    }
    ASSERT_TRUE(request->isDone()) << "not done after " << frames << " frames";
    EXPECT_EQ(request->text(), "<Oyunlar/>");
}
