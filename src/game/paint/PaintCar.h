// The paint workshop's controller and the paint allowance.
//
// Opening the workshop turns painting on, swaps the garage camera for the orbit camera round
// the car and puts the painter's live canvas on the car body; closing it puts the car's own
// texture back (only a save changes that texture). The screen offers a PAINT/DECAL mode
// button, previous/next buttons through the brush or decal pictures with a preview, the
// colour picker and the painter's own sliders, mirror toggles, undo and save.
//
// The allowance is a stored count of uses ("RemainingPaintCount") that opening the workshop
// and going back to character selection spend one at a time while rewarded videos are on;
// a rewarded video grants one more. The label "PaintCount" shows it as two digits at least.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
class Image;
class Animator;
class ColourPickerWidget;
} // namespace engine

namespace game {

class TexturePainter;

class PaintCar : public engine::Component {
    VQ_COMPONENT(PaintCar)
public:
    engine::RenderTexturePtr paintTex; // the painter's canvas image, shown on the body
    engine::Ref<TexturePainter> texturePainter;
    /// The car body's own texture, recorded when painting begins; a save writes into it.
    static inline engine::TexturePtr originalTex;
    std::vector<engine::SpritePtr> brushes;
    std::vector<engine::SpritePtr> decals;
    engine::Ref<engine::Image> viewBrush; // preview of the selected picture
    int selectBrush = 0;
    int selectDecal = 0;
    engine::Ref<engine::ColourPickerWidget> colorPicker;
    engine::Ref<engine::SceneObject> CarCameraPivot;
    engine::Ref<engine::SceneObject> MainCamera;
    bool isDecal = false;
    engine::Ref<engine::Text> BrushMode_Text;
    engine::Ref<engine::Text> PaintCount_Text;      // the allowance label
    engine::Ref<engine::Animator> FingerClick_Anim; // points at the rewarded-video button

    /// The stored key of the allowance.
    static constexpr std::string_view kCountKey = "RemainingPaintCount";
    /// The note shown when the allowance is spent.
    static constexpr std::string_view kSpentNote =
        "If you are connected to internet, Click the top right button";
    static constexpr engine::Color kPaintColor{231 / 255.0f, 32 / 255.0f, 94 / 255.0f, 1};
    static constexpr engine::Color kDecalColor{245 / 255.0f, 116 / 255.0f, 32 / 255.0f, 1};

    /// "Azalt" spends one use (false, with a note and the finger animation, when none is
    /// left), "Arttir" grants one, anything else ("Guncelle") only refreshes the label.
    bool BoyamaHakki(std::string_view AzaltArttirGuncelle);
    /// Writes the allowance into the label: "00".."09", then "10", "11", ...
    void CarPaintTextDuzeltme();
    /// Opens painting on the car body `bodyObj` drawn with `Body`.
    void EnterPaintingCar(const engine::MaterialPtr& Body, engine::SceneObject* bodyObj);
    /// Closes painting: unsaved paint is dropped and the body gets its own texture back.
    void ExitPaintingCar(const engine::MaterialPtr& Body, engine::SceneObject* bodyObj);
    void ChangeCamera(bool isMainCamera, engine::SceneObject* TargetObj);
    /// Toggles PAINT/DECAL; the selection of the mode switched to moves by one.
    void ChangeMode();
    /// Steps the selection of the current mode: forward when RL, else backward (wrapping).
    void ChangeBrush(bool RL);
    /// The preview is white for decals and the picker colour for brushes.
    void UpdateViewBrushColor();
    /// Back to PAINT mode with the first brush.
    void ResetBrushes();

    void onEnable() override;
    void onStart() override;
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f) { f.add("originalTex", originalTex); }

private:
    void showModeLabel();
};

} // namespace game
