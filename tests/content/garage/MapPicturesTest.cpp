// The map list's pictures: each map button carries a picture of its own beside its label.
#include "content/garage/MapPictures.h"

#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Mean absolute difference per byte, scaled to 0..1: identical pictures give 0, and bytes 0
// against 255 throughout give 1. The loop runs over a's bytes alone, so b must hold at least as
// many, and a must not be empty or the division has no meaning.
float difference(const Texture& a, const Texture& b) {
    float sum = 0;
    for (std::size_t i = 0; i < a.pixels().size(); ++i)
        sum += std::abs(int(a.pixels()[i]) - int(b.pixels()[i])) / 255.0f;
    return sum / static_cast<float>(a.pixels().size());
}

std::size_t distinctColours(const Texture& t) {
    std::set<std::uint32_t> seen;
    const auto& p = t.pixels();
    // Four bytes a pixel, the fourth left out, so pixels differing only there count as one colour.
    // Bytes 1, 2, 3 pack to 0x010203.
    for (std::size_t i = 0; i + 3 < p.size(); i += 4)
        seen.insert(std::uint32_t(p[i]) << 16 | std::uint32_t(p[i + 1]) << 8 | p[i + 2]);
    return seen.size();
}

} // namespace

TEST(MapPictures, EveryMapButtonShowsAPictureOfItsOwnBesideItsLabel) {
    Runtime rt;
    SceneObject& canvas = ui::canvas(rt, "Canvas");
    SceneObject& panel = ui::panel(canvas, "Scenes", {.size = {760, 420}});
    const char* maps[] = {"City", "Forest", "Desert", "SnowyMountains"};
    for (const char* m : maps)
        ui::button(panel, m, m, {.size = {320, 90}});
    // Runs after the buttons are made, since the canvas is all it is given to find them by.
    content::addMapPictures(canvas);

    std::vector<TexturePtr> pictures;
    for (const char* m : maps) {
        SCOPED_TRACE(m);
        Transform* picture = canvas.transform().find(std::string("Scenes/") + m + "/Picture");
        ASSERT_NE(picture, nullptr);
        TexturePtr t = picture->sceneObject().getComponent<Image>()->texture;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), 160);
        EXPECT_EQ(t->height(), 90);
        EXPECT_GE(distinctColours(*t), 8u) << "a scene, not a flat fill";
        pictures.push_back(t);
        // The label starts right of the picture (both measured from the button's left edge).
        const auto* pic = picture->sceneObject().getComponent<RectTransform>();
        const auto* label = canvas.transform()
                                .find(std::string("Scenes/") + m + "/Text")
                                ->sceneObject()
                                .getComponent<RectTransform>();
        const float pictureRight = pic->anchoredPosition.x + pic->sizeDelta.x / 2;
        // The label stretches with its 320-wide button, so sizeDelta adds to that width and the
        // offset is from the centre at 160. An offset of 50 with sizeDelta -100 gives 160 + 50 -
        // 110 = 100.
        const float labelLeft = 160 + label->anchoredPosition.x - (320 + label->sizeDelta.x) / 2;
        EXPECT_LE(pictureRight, labelLeft);
    }
    // Each pair once, six for four maps; 0.05 is about 13 steps of 255 per byte on average.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(difference(*pictures[i], *pictures[j]), 0.05f) << maps[i] << " " << maps[j];
    // A scene outside the map list yields null.
    EXPECT_EQ(content::mapPicture("Garage"), nullptr);
}
