// The texture painter: a finger on the car body becomes a stamp on a flat canvas that lies
// apart from the world. The canvas (a base square showing the car's texture, the stamp
// container at its centre) is seen whole by an orthographic canvas camera that draws into
// a render texture, and the car body shows that render texture while painting, so every
// stamp is on the car at once. The painter draws that image itself, once a frame and only
// what changed, so a canvas of hundreds of stamps costs no more a frame than one. Stamps are scene
// objects made from two resource templates (a brush tinted with the picker colour, or a decal in
// its own colours). After 750 painting steps, and on every save, the canvas is baked: its image is
// read back into a texture that becomes the base, and the stamps leave the canvas. A save also
// copies the image into the car's own texture and writes it as a PNG named after that texture.
//
// Stamps that leave the canvas (baked, undone or cleared) wait in a pool for the next stamps
// (StampPool.h), and their list entries are emptied, so a baked stamp reads as gone to undo
// and redo even once its object shows again as a new stamp.
//
// Texture coordinate (u, v) of the body lands at (u - s, v - s, 0) in the container, with s
// the canvas camera's orthographic size: with s = 0.5 the square spans the whole texture.
//
// Hold rule: a tap paints one stamp (on the frame after the finger went down); a hold paints
// one, waits until maxOneClickTime has passed, then paints one stamp every frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Material.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "game/paint/StampPool.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class Camera;
class ColourPickerWidget;
class Slider;
class Toggle;
namespace files {
enum class WriteFailure;
}
} // namespace engine

namespace game {

/// What it takes to make one stamp again: its look and its place on the canvas.
struct StampRecord {
    std::string name;
    engine::SpritePtr sprite;
    engine::Color color;
    bool flipX = false;
    bool flipY = false;
    engine::Vector3 localPosition;
    engine::Vector3 localScale;
    engine::Quaternion rotation;
};

enum class Painter_BrushMode { PAINT = 0, DECAL = 1 };

class TexturePainter : public engine::Component {
    VQ_COMPONENT(TexturePainter)
public:
    static constexpr const char* kBrushEntityPath = "TexturePainter/EntityPrefabs/BrushEntity";
    static constexpr const char* kDecalEntityPath = "TexturePainter/EntityPrefabs/DecalEntity";

    engine::Ref<engine::SceneObject> brushCursor;    // where the next stamp lands
    engine::Ref<engine::SceneObject> brushContainer; // parent of the stamps; canvas origin
    engine::Ref<engine::Camera> sceneCamera;         // shows the car; touch rays start here
    engine::Ref<engine::Camera> canvasCam;           // orthographic, draws the canvas
    engine::SpritePtr cursorPaint;
    engine::SpritePtr cursorDecal;
    engine::RenderTexturePtr canvasTexture; // the live painted image
    engine::MaterialPtr baseMaterial;       // the base square's; the image stamps go over
    static inline Painter_BrushMode mode = Painter_BrushMode::PAINT;
    float brushSize = 1.0f;
    float brushRotation = 0; // degrees about the canvas normal
    engine::Color brushColor = engine::Color(0, 0, 0, 0);
    int brushCounter = 0; // painting steps since the last bake
    int MAX_BRUSH_COUNT = 750;
    bool saving = false; // a bake is pending or just ran: no stamps, no cursor
    static inline bool isPainting = false;
    static inline bool isDoAction = false;
    bool oneClickBrush = true;
    float oneClickTime = 0;
    float maxOneClickTime = 0.06f;
    std::vector<int> silmeAraligi; // per touch: index of its first stamp, then of its last
    int brushSayisi = 0;
    /// Saves whose file and flag were written; the save button reads "Saved" after one.
    int savesWritten = 0;
    std::vector<engine::Ref<engine::SceneObject>> brushList;
    engine::Ref<engine::SceneObject> brushEntity;
    engine::Ref<engine::SceneObject> decalEntity;
    engine::Ref<engine::ColourPickerWidget> colorPicker;
    static inline bool isUseableCameraOrbit = true;
    /// Layers of the canvas: a new stamp is on `freshStampLayer` until it has been drawn into
    /// the image, then on `canvasLayer` with the base square. Each frame draws only the new
    /// stamps over the image; an undo or a new base image redraws it whole.
    int canvasLayer = 8;
    int freshStampLayer = 9;
    /// Every stamp also lands at its mirror point on the other side of the car
    /// (PaintMirror.cpp).
    bool mirrorPainting = false;
    /// The history buttons, greyed while there is nothing they can take back or put back.
    engine::Ref<engine::Button> undoButton;
    engine::Ref<engine::Button> redoButton;

    /// Casts the touch ray; on a hit of the chosen car body writes the canvas position of
    /// the spot into `uvWorldPosition`, else leaves it unchanged.
    bool HitTestUVPosition(engine::Vector3& uvWorldPosition);
    /// One painting step: at most one stamp, counted towards the bake.
    void DoAction();
    void Paint();
    void UpdateBrushCursor();
    /// Turns the newest brush stamp along the stroke.
    void FollowBrush();
    void RemoveBrushesMouseDown();
    void RemoveBrushesMouseUp();
    /// The bake: the canvas image becomes the base texture, the stamps go.
    void LoadTexture();
    void ShowCursor() { saving = false; }
    void ChangeBrush(bool isDecal, engine::SpritePtr sprite);
    void SetBrushMode(Painter_BrushMode brushMode);
    void FlipXBrush(engine::Toggle& toggle);
    void FlipYBrush(engine::Toggle& toggle);
    void SetBrushSize(engine::Slider& slider);
    void SetBrushRotation(engine::Slider& slider);
    /// Undo of the last painting touch.
    void RemoveLastBrushes();
    /// Bakes and saves into the car's texture and its file.
    void SaveTexture();
    /// Reloads the saved file of the texture being painted.
    void LoadLastSavedTexture();
    /// Takes every stamp off the canvas and forgets the undo ranges.
    void AllRemoveBrushes();
    /// Takes `stamp` off the canvas into the pool; its list entry is the caller's to drop.
    void putStampBack(engine::SceneObject& stamp);
    /// Stamps waiting in the pool.
    std::size_t stampsWaiting() const { return stampPool_.waiting(); }
    engine::Routine SaveTextureToFile(engine::TexturePtr savedTexture);

    // --- mirror painting (PaintMirror.cpp) ----------------------------------------------
    /// Name of a stamp's mirrored twin; a stroke turns its stamps by the ones before them
    /// on its own side.
    static constexpr const char* kMirrorStampName = "MirrorStamp";
    void SetMirror(engine::Toggle& toggle);
    /// Places the twin of `stamp` (just made from the last touch hit) at the mirror point,
    /// or nothing when the mirrored ray misses the body.
    void placeMirrorStamp(engine::SceneObject& stamp);
    /// The stamp before the newest on the newest's own side; nullptr when it was baked.
    engine::SceneObject* previousStrokeStamp() const;

    // --- redo (PaintRedo.cpp) -----------------------------------------------------------
    /// Puts back the stamps of the last undone touch, in their order.
    void RedoLastBrushes();
    bool canUndo() const;
    bool canRedo() const { return !redoTouches_.empty(); }
    /// Keeps the stamps of indices first..last for a redo, just before an undo takes them;
    /// a touch of which any stamp is baked cannot come back, nor can anything undone before.
    void rememberUndone(int first, int last);
    void forgetRedo() { redoTouches_.clear(); }
    void refreshHistoryButtons();

    /// The file of a painted texture, relative to the data folder: "<name>.png".
    static std::string savedFileName(const engine::Texture& texture);
    /// Replaces `texture`'s image with its saved file. False (one log line, texture
    /// unchanged) when the file is missing or does not decode.
    static bool loadSavedFile(engine::Texture& texture);
    /// Writes `image` as the saved file of `texture` (atomically), then sets the stored flag
    /// under the texture's name. False (logged, flag untouched, the earlier file kept) when the
    /// write failed, with the reason in `failure` when one is given.
    static bool writeSavedFile(const engine::Texture& texture, const engine::Texture& image,
                               engine::files::WriteFailure* failure = nullptr);

    /// Brings the canvas image up to date with what changed since it was last drawn.
    void drawCanvas();

    void onEnable() override;
    void onUpdate() override;
    void onAfterUpdate() override {
        drawCanvas();
        refreshHistoryButtons();
    }
    void describe(engine::FieldList& f) override;
    static void describeClass(engine::FieldList& f);

private:
    void setCursorRotation();
    /// The template of brush or decal stamps, looked up without making a string.
    static engine::SceneObject* loadStampTemplate(engine::Runtime& rt, bool decal);
    /// Room in the lists for a whole bake's worth of stamps, so none grows while painting.
    void keepRoomForPainting();

    StampPool stampPool_;
    engine::Ref<engine::SceneObject> parking_; // the pool's stamps wait under it, inactive

    /// The last touch ray that hit the car body, and its hit (the mirror casts from them).
    engine::Ray touchRay_;
    engine::RaycastHit touchHit_;
    /// Undone touches that can be put back, the last undone at the back.
    std::vector<std::vector<StampRecord>> redoTouches_;

    bool canvasDirty_ = true; // the image must be drawn whole
    const engine::Texture* drawnBase_ = nullptr;
    std::uint64_t drawnBaseVersion_ = 0;
};

} // namespace game
