// The phone's camera and gallery: photos are PNG files "Photo<N>.png" in the data folder,
// listed oldest first under the stored int array "photoNumbers". A new photo takes the
// number after the newest one (0 for none), so deleting the newest frees its number and
// deleting any other leaves a gap.
#include "game/phone/Phone.h"

#include "game/frame/Achievements.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/FileUpkeep.h"
#include "engine/io/Files.h"
#include "engine/io/StoredPrefs.h"
#include "engine/render/Material.h"
#include "engine/render/TexturePng.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiService.h"
#include "game/world/TextNote.h"

namespace game {

using engine::SceneObject;
using engine::StoredPrefs;
using engine::Texture;
using engine::TextureFormat;

namespace {

/// How long the note about a photo that could not be saved stays up.
constexpr float kSaveFailedNoteSeconds = 4;

void setShown(engine::Image* image, bool shown) {
    if (image)
        image->sceneObject().setActive(shown);
}

void showOn(engine::Image* image, engine::TexturePtr photo) {
    if (!image)
        return;
    if (!image->material)
        image->material = std::make_shared<engine::Material>("Unlit/Texture");
    image->material->setMainTexture(std::move(photo));
}

/// The position of the control just pressed (or of its parent) among its siblings.
int pressedIndex(engine::Runtime& rt, bool parentOfPressed) {
    SceneObject* pressed = rt.service<engine::UiService>().currentPressed();
    if (pressed && parentOfPressed)
        pressed = pressed->parent();
    return pressed ? pressed->transform().siblingIndex() : -1;
}

/// A photo the gallery cannot show. Its file is the player's, so it is never deleted: one the
/// game cannot read is moved aside (its number may be taken again) under a name the gallery
/// never lists.
void leaveOutOfGallery(const std::string& file) {
    if (!engine::files::exists(file)) {
        engine::log::warning("Photo " + file + " is missing; left out of the gallery");
        return;
    }
    if (auto aside = engine::files::moveAside(file))
        engine::log::warning("Photo " + file + " cannot be read; moved aside to " +
                             aside->string() + " and left out of the gallery");
    else
        engine::log::warning("Photo " + file + " cannot be read; left out of the gallery");
}

} // namespace

std::string Phone::photoFileName(std::int32_t number) {
    return "Photo" + std::to_string(number) + ".png";
}

void Phone::TakePhoto() {
    if (photoNumbers.size() >= kMaxPhotos || !cameraTexture)
        return;
    Texture shot(cameraTexture->width(), cameraTexture->height(), TextureFormat::RGB24, "Photo");
    cameraTexture->readPixels(shot);
    auto png = engine::encodeToPng(shot);
    if (!png) {
        engine::log::warning("The photo could not be saved");
        return;
    }
    AddPhoto(*png); // says so itself when the write fails
}

bool Phone::AddPhoto(std::span<const std::uint8_t> png) {
    if (photoNumbers.size() >= kMaxPhotos)
        return false;
    std::int32_t number = photoNumbers.empty() ? 0 : photoNumbers.back() + 1;
    // The file goes in place before the list names it, so a run that ends in between never
    // lists a photo that is not there; a failed write takes no number, and the player is told.
    engine::files::WriteFailure failure = engine::files::WriteFailure::Other;
    if (!engine::files::writeFileAtomic(photoFileName(number), png, &failure)) {
        engine::log::warning("The photo could not be saved");
        TextNote::TextNotification(std::string("The photo could not be saved: ") +
                                       engine::files::describe(failure) + ".",
                                   kSaveFailedNoteSeconds);
        return false;
    }
    photoNumbers.push_back(number);
    StoredPrefs::SetIntArray(kPhotoNumbersKey, photoNumbers);
    photos.emplace_back();
    GetPhotos();
    Achievements::Earn("FirstPhoto");
    return true;
}

void Phone::GetPhotos() {
    for (const auto& button : photoButtons)
        setShown(button.get(), false);
    // Every rebuild decodes afresh; the previous photos and thumbnail materials are dropped
    // here, so their textures are released once nothing else shows them.
    photos.assign(photoNumbers.size(), nullptr);

    // A listed photo whose file is missing or does not decode leaves the list, so thumbnail
    // i keeps showing photo number i and the gallery stays usable.
    bool dropped = false;
    for (std::size_t i = 0; i < photoNumbers.size();) {
        std::string file = photoFileName(photoNumbers[i]);
        auto bytes = engine::files::readFile(file);
        auto photo = std::make_shared<Texture>(cameraTexture ? cameraTexture->width() : 1,
                                               cameraTexture ? cameraTexture->height() : 1,
                                               TextureFormat::RGB24);
        photo->setName("Photo" + std::to_string(photoNumbers[i]));
        if (!bytes || !engine::loadImage(*photo, *bytes)) {
            leaveOutOfGallery(file);
            photoNumbers.erase(photoNumbers.begin() + static_cast<std::ptrdiff_t>(i));
            photos.erase(photos.begin() + static_cast<std::ptrdiff_t>(i));
            dropped = true;
            continue;
        }
        photos[i] = std::move(photo);
        ++i;
    }
    if (dropped)
        StoredPrefs::SetIntArray(kPhotoNumbersKey, photoNumbers);

    engine::Image* last = lastPhoto.get();
    if (photoNumbers.empty()) {
        setShown(last, false);
        return;
    }
    setShown(last, true);
    for (std::size_t i = 0; i < photos.size() && i < photoButtons.size(); ++i) {
        engine::Image* button = photoButtons[i].get();
        if (!button)
            continue;
        setShown(button, true);
        button->material = std::make_shared<engine::Material>("Unlit/Texture");
        button->material->setMainTexture(photos[i]);
    }
    showOn(last, photos.back());
    setShown(last, false); // redrawn with the new photo
    setShown(last, true);
}

void Phone::DeletePhoto() {
    int index = pressedIndex(runtime(), true);
    if (index < 0 || static_cast<std::size_t>(index) >= photoNumbers.size())
        return;
    auto at = static_cast<std::ptrdiff_t>(index);
    std::string file = photoFileName(photoNumbers[static_cast<std::size_t>(index)]);
    photoNumbers.erase(photoNumbers.begin() + at);
    if (static_cast<std::size_t>(index) < photos.size())
        photos.erase(photos.begin() + at);
    StoredPrefs::SetIntArray(kPhotoNumbersKey, photoNumbers);
    engine::files::deleteFile(file);
    GetPhotos();
}

void Phone::ShowSelectedPhoto() {
    int index = pressedIndex(runtime(), false);
    if (index < 0 || static_cast<std::size_t>(index) >= photos.size())
        return;
    showOn(selectedPhoto.get(), photos[static_cast<std::size_t>(index)]);
    setShown(selectedPhoto.get(), true);
}

void Phone::LastPhotoFunction() {
    OpenClosePanel("Camera", false);
    OpenClosePanel("Galery", true);
    if (!photos.empty())
        showOn(selectedPhoto.get(), photos.back());
    OpenClosePanel("SelectedPhoto", true);
}

void Phone::CloseSelectedPhoto() {
    OpenClosePanel("SelectedPhoto", false);
}

} // namespace game
