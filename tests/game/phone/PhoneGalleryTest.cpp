// Photos: numbering with gaps and reuse, the seven-photo limit, the stored list across a
// restart, thumbnails and the large view, a listed photo that is missing or broken (never
// deleted), a shutter press that cannot save, and the textures of earlier thumbnails let go.
#include "PhoneRig.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Png.h"
#include "engine/render/Material.h"
#include "engine/render/TexturePng.h"
#include "game/world/TextNote.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace phone_rig;

namespace {

// Drives the phone's camera and gallery over a temporary data folder and compares three records
// after each action: the stored "photoNumbers" list, the photo files, and the colour shown by the
// image widgets. Every photo is one flat colour, so a single pixel tells which photo a widget
// holds. Tests take photos through take(), press thumbnails by position rather than by photo
// number, and read back through stored(), file() and shownBy(). A restart destroys the runtime and
// its Phone, so p has to be assigned again from the next load before it is used.
struct PhoneGalleryTest : ::testing::Test {
    // Declared before w so that it is destroyed after it: the world shuts down while its folder
    // still exists.
    testing_support::TempDir dir;
    PhoneWorld w{dir.path()};
    Phone* p = &w.load("City");

    // Reads the stored value, not the phone's own photoNumbers, so a change that was made in
    // memory but not stored shows up.
    std::vector<std::int32_t> stored() { return StoredPrefs::GetIntArray("photoNumbers"); }
    bool file(int n) { return files::exists(Phone::photoFileName(n)); }
    /// Takes a photo of one colour (the camera texture holds it).
    void take(Color c) {
        // The colour must be in the camera texture before the shutter, because TakePhoto copies
        // what the texture holds at that moment.
        p->cameraTexture->cpuColor = c;
        p->TakePhoto();
    }
    // A widget without a texture gives the clear colour, which equals none of kColours, so the
    // comparison fails instead of dereferencing null.
    Color shownBy(Image& image) {
        TexturePtr t = image.shownTexture();
        return t ? t->getPixel(0, 0) : Color::clear();
    }
    Image& thumb(int i) { return *p->photoButtons[static_cast<std::size_t>(i)].get(); }
};

// One distinct colour for each of the seven thumbnails, so two swapped photos cannot pass as each
// other.
const Color kColours[] = {Color::rgba8(255, 0, 0),    Color::rgba8(0, 255, 0),
                          Color::rgba8(0, 0, 255),    Color::rgba8(255, 255, 0),
                          Color::rgba8(0, 255, 255),  Color::rgba8(255, 0, 255),
                          Color::rgba8(128, 128, 128)};

// The next number is the newest listed one plus one, or 0 for an empty list. Gaps in the middle
// are not filled: after 0, 2 the next photo is 3, not 1.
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

    // Position 2 holds photo 3. With it gone the newest is 2, so the next shot is 3 again and the
    // list reads the same as before; only the colour tells the two photos apart.
    w.pressThumbnail(2, true); // the newest frees its number
    take(kColours[4]);
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 2, 3}));
    EXPECT_EQ(shownBy(thumb(2)), kColours[4]) << "the new photo 3, not the deleted one";

    // The remaining photos move up after each deletion, so position 0 is pressed every time: 0, 2,
    // 3 becomes 2, 3, then 3, then nothing.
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
    // The bytes of the newest photo are kept so that an eighth shot overwriting file 6, rather
    // than adding file 7, is noticed.
    auto before = files::readFile(Phone::photoFileName(6));
    // Black is not in kColours, so it would stand out if the refused shot reached the newest-photo
    // widget.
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
    // The width of the rig's 16 by 12 camera texture.
    EXPECT_EQ(p->photos[1]->width(), 16);

    w.pressThumbnail(1, false);
    EXPECT_TRUE(w.active("SelectedPhoto"));
    EXPECT_EQ(shownBy(*p->selectedPhoto), kColours[1]);
    // Deletes photo 0 while the large view shows photo 1. From here positions and numbers differ:
    // photo 2 is at position 1.
    w.pressThumbnail(0, true); // the large view stays open
    EXPECT_TRUE(w.active("SelectedPhoto"));
    p->CloseSelectedPhoto();
    EXPECT_FALSE(w.active("SelectedPhoto"));

    // LastPhotoFunction is called from the camera screen, so the phone is first brought there;
    // this also turns "PhotoCamera" on.
    w.press("OpenPhone");
    w.press("Camera");
    p->LastPhotoFunction();
    EXPECT_FALSE(w.active("Camera"));
    EXPECT_TRUE(w.active("Galery"));
    EXPECT_TRUE(w.active("PhotoCamera")) << "the phone camera stays on";
    EXPECT_TRUE(w.active("SelectedPhoto"));
    EXPECT_EQ(shownBy(*p->selectedPhoto), kColours[2]);
}

// Deleting photo 0 of four leaves 1, 2, 3, so after the restart thumbnail i must show colour i +
// 1. The other scene is loaded to show that the list does not depend on where the photos were
// taken.
TEST_F(PhoneGalleryTest, ARestartShowsTheSamePhotosInTheSameOrder) {
    for (int i = 0; i < 4; ++i)
        take(kColours[i]);
    w.pressThumbnail(0, true);
    w.restart();
    p = &w.load("Garage");
    EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{1, 2, 3}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shownBy(thumb(i)), kColours[i + 1]);
    // The numbering continues from the stored list: the newest is 3, so this photo is 4 and the
    // free 0 stays unused.
    take(kColours[6]);
    EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST_F(PhoneGalleryTest, AMissingOrBrokenPhotoLeavesTheListAndTheRestStayInOrder) {
    for (int i = 0; i < 4; ++i)
        take(kColours[i]);
    // Removed behind the phone's back: the stored list still names photo 1 when the next run loads
    // it.
    std::filesystem::remove(dir.path() / Phone::photoFileName(1));
    {
        std::ofstream broken(dir.path() / Phone::photoFileName(2), std::ios::binary);
        // Opening the stream emptied the file, so only these bytes remain. They start like a PNG
        // signature, but no image follows.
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
    EXPECT_FALSE(file(2)) << "the broken file leaves its name with its entry";
    // Position 1 is now photo 3. Deleting it leaves only 0, so the next shot becomes photo 1, the
    // number of the file that was missing.
    w.pressThumbnail(1, true);
    take(kColours[5]);
    EXPECT_EQ(stored(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(shownBy(thumb(1)), kColours[5]);
}

// Matches by prefix because the rest of the name after ".corrupt-" is not fixed. The order of the
// result is unspecified, so callers check that there is one match before using the first.
std::vector<std::filesystem::path> asideCopiesOf(const std::filesystem::path& folder,
                                                 const std::string& name) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().starts_with(name + ".corrupt-"))
            out.push_back(e.path());
    return out;
}

// Stream buffer iterators keep every byte, whitespace included. A file that cannot be opened gives
// an empty vector.
std::vector<std::uint8_t> bytesIn(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The player's files are never deleted for being unreadable: the gallery leaves such a photo
// out, moves its file aside untouched (the number is free again) and says so once.
TEST_F(PhoneGalleryTest, APhotoThatCannotBeShownIsMovedAsideNotDeleted) {
    take(kColours[0]);
    take(kColours[1]);
    const auto real = *files::readFile(Phone::photoFileName(1));
    // One pixel wider than the decoder's limit but only one row high, with three bytes per pixel,
    // which keeps the image small in memory while still valid.
    PngImage huge{static_cast<int>(png::kMaxDimension) + 1, 1, 3, {}};
    huge.pixels.assign(static_cast<std::size_t>(huge.width) * 3, 0x40);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut short", {real.begin(), real.begin() + static_cast<std::ptrdiff_t>(real.size() / 2)}},
        {"not a picture", {'G', 'I', 'F', '8', '9', 'a'}},
        {"a valid image too large to decode", *png::encode(huge)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(files::writeFileAtomic(Phone::photoFileName(1), c.bytes));
        // Puts photo 1 back on the list so that every case starts from the same state, whatever
        // the round before left.
        StoredPrefs::SetIntArray("photoNumbers", std::vector<std::int32_t>{0, 1});
        w.restart();
        // Must exist before the load, since the message is logged while the phone starts.
        LogCapture log;
        p = &w.load("City");
        EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{0}));
        EXPECT_FALSE(file(1));
        const auto aside = asideCopiesOf(dir.path(), Phone::photoFileName(1));
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(bytesIn(aside[0]), c.bytes) << "moved as it was";
        EXPECT_EQ(log.count("moved aside to " + aside[0].filename().string()), 1u);

        take(kColours[2]); // takes the freed number; the copy stays, and is not named again
        EXPECT_EQ(p->photoNumbers, (std::vector<std::int32_t>{0, 1}));
        EXPECT_EQ(bytesIn(aside[0]), c.bytes);
        EXPECT_EQ(log.count("moved aside"), 1u);
        // Clears the folder for the next case, which again expects exactly one copy.
        std::filesystem::remove(aside[0]);
    }
}

// A shutter press that cannot write its file tells the player why on the note, takes no
// number and leaves the photos saved before as they were.
TEST_F(PhoneGalleryTest, APhotoThatCannotBeSavedIsANoteAndChangesNothing) {
    using testing_support::WriteFault;
    // The rig has no note, so one is added before the first failing shot; the message is read back
    // through TextNote::textNote.
    SceneObject& note = w.rt->activeScene().create("TextNote");
    note.addComponent<Text>();
    note.addComponent<game::TextNote>();
    take(kColours[0]);
    const auto before = *files::readFile(Phone::photoFileName(0));
    const struct {
        WriteFault fault;
        const char* note;
    } cases[] = {
        {WriteFault::DiskFull, "The photo could not be saved: the disk is full."},
        {WriteFault::ReadOnlyFolder, "The photo could not be saved: the storage is read-only."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // What the phone shows under the fault is gathered into one string, for example "0 | The
        // photo could not be saved: the disk is full. (shown)", and compared outside the call.
        const std::string seen = testing_support::runWithFailingWrites(dir.path(), c.fault, [&] {
            take(kColours[1]);
            std::string list;
            for (std::int32_t n : p->photoNumbers)
                list += std::to_string(n) + " ";
            return list + "| " + game::TextNote::textNote->text +
                   (note.activeSelf() ? " (shown)" : " (hidden)");
        });
        EXPECT_EQ(seen, std::string("0 | ") + c.note + " (shown)");
        EXPECT_EQ(stored(), (std::vector<std::int32_t>{0}));
        EXPECT_EQ(files::readFile(Phone::photoFileName(0)), before);
        // Searching for part of the name also finds a leftover under a longer name, such as a
        // temporary file.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find("Photo1"), std::string::npos)
                << "nothing of the failed photo is left: " << e.path();
    }
}

TEST_F(PhoneGalleryTest, ARebuildLetsGoOfTheEarlierThumbnails) {
    take(kColours[0]);
    take(kColours[1]);
    // Weak pointers do not keep the objects alive, so they expire only if the rebuild dropped
    // every owner of the old texture and material.
    std::weak_ptr<Texture> oldPhoto = p->photos[0];
    std::weak_ptr<Material> oldMaterial = thumb(0).material;
    p->GetPhotos();
    EXPECT_TRUE(oldPhoto.expired());
    EXPECT_TRUE(oldMaterial.expired());
}

} // namespace
