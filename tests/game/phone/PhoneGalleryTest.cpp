// Photos: numbering with gaps and reuse, the seven-photo limit, the stored list across a
// restart, thumbnails and the large view, a listed photo that is missing or broken, and the
// textures of earlier thumbnails let go.
#include "PhoneRig.h"

#include "engine/io/Files.h"
#include "engine/render/Material.h"
#include "engine/render/TexturePng.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace phone_rig;

namespace {

struct PhoneGalleryTest : ::testing::Test {
    testing_support::TempDir dir;
    PhoneWorld w{dir.path()};
    Phone* p = &w.load("City");

    std::vector<std::int32_t> stored() { return StoredPrefs::GetIntArray("photoNumbers"); }
    bool file(int n) { return files::exists(Phone::photoFileName(n)); }
    /// Takes a photo of one colour (the camera texture holds it).
    void take(Color c) {
        p->cameraTexture->cpuColor = c;
        p->TakePhoto();
    }
    Color shownBy(Image& image) {
        TexturePtr t = image.shownTexture();
        return t ? t->getPixel(0, 0) : Color::clear();
    }
    Image& thumb(int i) { return *p->photoButtons[static_cast<std::size_t>(i)].get(); }
};

const Color kColours[] = {Color::rgba8(255, 0, 0),    Color::rgba8(0, 255, 0),
                          Color::rgba8(0, 0, 255),    Color::rgba8(255, 255, 0),
                          Color::rgba8(0, 255, 255),  Color::rgba8(255, 0, 255),
                          Color::rgba8(128, 128, 128)};

TEST_F(PhoneGalleryTest, NumbersLeaveGapsReuseTheNewestAndStartAgainFromZero) {
    EXPECT_FALSE(p->lastPhoto->sceneObject().activeSelf()) << "no photo yet";
    for (int i = 0; i < 3; ++i)
        take(kColours[i]);
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(file(0) && file(1) && file(2));

    w.pressThumbnail(1, true); // the middle one
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 2}));
    EXPECT_FALSE(file(1));
    take(kColours[3]);
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 2, 3}));

    w.pressThumbnail(2, true); // the newest frees its number
    take(kColours[4]);
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 2, 3}));
    EXPECT_EQ(shownBy(thumb(2)), kColours[4]) << "the new photo 3, not the deleted one";

    for (int i = 0; i < 3; ++i)
        w.pressThumbnail(0, true);
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(p->lastPhoto->sceneObject().activeSelf());
    EXPECT_FALSE(thumb(0).sceneObject().activeSelf());
    take(kColours[5]);
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0}));
}

TEST_F(PhoneGalleryTest, TheEighthShutterPressChangesNothing) {
    for (const Color& c : kColours)
        take(c);
    ASSERT_EQ(stored().size(), 7u);
    auto before = files::readFile(Phone::photoFileName(6));
    take(Color::black());
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(file(7));
    EXPECT_EQ(files::readFile(Phone::photoFileName(6)), before);
    EXPECT_EQ(p->photos.size(), 7u);
    EXPECT_EQ(shownBy(*p->lastPhoto), kColours[6]);
}

TEST_F(PhoneGalleryTest, ThumbnailsTheNewestPhotoAndTheLargeViewShowTheRightPhoto) {
    take(kColours[0]);
    EXPECT_TRUE(p->lastPhoto->sceneObject().activeSelf());
    EXPECT_EQ(shownBy(*p->lastPhoto), kColours[0]) << "at once after the shutter";
    take(kColours[1]);
    take(kColours[2]);
    EXPECT_EQ(shownBy(*p->lastPhoto), kColours[2]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(thumb(i).sceneObject().activeSelf());
        EXPECT_EQ(shownBy(thumb(i)), kColours[i]);
        EXPECT_EQ(thumb(i).material->shader(), "Unlit/Texture");
    }
    EXPECT_FALSE(thumb(3).sceneObject().activeSelf());
    EXPECT_EQ(p->photos[1]->name(), "Photo1");
    EXPECT_EQ(p->photos[1]->format(), TextureFormat::RGB24);
    EXPECT_EQ(p->photos[1]->width(), 16);

    w.pressThumbnail(1, false);
    EXPECT_TRUE(w.active("SelectedPhoto"));
    EXPECT_EQ(shownBy(*p->selectedPhoto), kColours[1]);
    w.pressThumbnail(0, true); // the large view stays open
    EXPECT_TRUE(w.active("SelectedPhoto"));
    p->CloseSelectedPhoto();
    EXPECT_FALSE(w.active("SelectedPhoto"));

    w.press("OpenPhone");
    w.press("Camera");
    p->LastPhotoFunction();
    EXPECT_FALSE(w.active("Camera"));
    EXPECT_TRUE(w.active("Galery"));
    EXPECT_TRUE(w.active("PhotoCamera")) << "the phone camera stays on";
    EXPECT_TRUE(w.active("SelectedPhoto"));
    EXPECT_EQ(shownBy(*p->selectedPhoto), kColours[2]);
}

TEST_F(PhoneGalleryTest, ARestartShowsTheSamePhotosInTheSameOrder) {
    for (int i = 0; i < 4; ++i)
        take(kColours[i]);
    w.pressThumbnail(0, true);
    w.restart();
    p = &w.load("Garage");
    EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{1, 2, 3}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shownBy(thumb(i)), kColours[i + 1]);
    take(kColours[6]);
    EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(PhoneGalleryTest, AMissingOrBrokenPhotoLeavesTheListAndTheRestStayInOrder) {
    for (int i = 0; i < 4; ++i)
        take(kColours[i]);
    std::filesystem::remove(dir.path() / Phone::photoFileName(1));
    {
        std::ofstream broken(dir.path() / Phone::photoFileName(2), std::ios::binary);
        broken << "\x89PNG not really";
    }
    w.restart();
    p = &w.load("City");
    EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 3}));
    EXPECT_EQ(p->photos.size(), 2u);
    EXPECT_EQ(shownBy(thumb(0)), kColours[0]);
    EXPECT_EQ(shownBy(thumb(1)), kColours[3]);
    EXPECT_FALSE(thumb(2).sceneObject().activeSelf());
    EXPECT_FALSE(file(2)) << "the broken file is removed with its entry";
    w.pressThumbnail(1, true);
    take(kColours[5]);
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(shownBy(thumb(1)), kColours[5]);
}

TEST_F(PhoneGalleryTest, ARebuildLetsGoOfTheEarlierThumbnails) {
    take(kColours[0]);
    take(kColours[1]);
    std::weak_ptr<Texture> oldPhoto = p->photos[0];
    std::weak_ptr<Material> oldMaterial = thumb(0).material;
    p->GetPhotos();
    EXPECT_TRUE(oldPhoto.expired());
    EXPECT_TRUE(oldMaterial.expired());
}

} // namespace
