#include "app/GameCommands.h"

#include "adsplugin/AdsPlugin.h"
#include "app/ScriptDriver.h"
#include "app/Words.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Browser.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiService.h"

#include <cmath>

namespace app {

using namespace engine;

namespace {

template <class T>
T* need(ScriptDriver& d, const std::string& ref, std::string& err, const char* what) {
    SceneObject* o = d.require(ref, err);
    if (!o)
        return nullptr;
    T* c = o->getComponent<T>();
    if (!c)
        err = std::string("'") + ref + "' has no " + what;
    return c;
}

} // namespace

void addGameCommands(ScriptDriver& d, Runtime& rt, GameCommandHooks hooks) {
    auto input = [&rt]() -> Input& { return rt.service<Input>(); };

    // --- touches and keys ----------------------------------------------------------------
    d.addCommand("tap", [&d, input](const ScriptLine& l) -> std::string {
        float x, y;
        if (l.words.size() != 3 || !parseFloatWord(l.words[1], x) || !parseFloatWord(l.words[2], y))
            return "usage: tap X Y";
        // A press on one frame and the release on the next, as a finger would.
        input().feedTouch(0, TouchPhase::Began, {x, y});
        d.stepFrames(1);
        input().feedTouch(0, TouchPhase::Ended, {x, y});
        d.stepFrames(1);
        return {};
    });
    d.addCommand("touch", [input](const ScriptLine& l) -> std::string {
        float id, x = 0, y = 0;
        if (l.words.size() < 3 || !parseFloatWord(l.words[2], id))
            return "usage: touch down ID X Y | touch move ID X Y | touch up ID";
        const std::string& what = l.words[1];
        bool withPoint = what == "down" || what == "move";
        if (withPoint && (l.words.size() != 5 || !parseFloatWord(l.words[3], x) ||
                          !parseFloatWord(l.words[4], y)))
            return "usage: touch " + what + " ID X Y";
        int finger = static_cast<int>(id);
        if (what == "down")
            input().feedTouch(finger, TouchPhase::Began, {x, y});
        else if (what == "move")
            input().feedTouch(finger, TouchPhase::Moved, {x, y});
        else if (what == "up") {
            const Touch* t = input().findTouch(finger);
            input().feedTouch(finger, TouchPhase::Ended, t ? t->position : Vector2{});
        } else
            return "usage: touch down|move|up";
        return {};
    });
    d.addCommand("tap-world", [&d, input](const ScriptLine& l) -> std::string {
        if (l.words.size() != 2)
            return "usage: tap-world OBJ";
        std::string err;
        SceneObject* o = d.require(l.words[1], err);
        if (!o)
            return err;
        Camera* cam = Camera::main();
        if (!cam)
            return "no main camera";
        Vector3 p = cam->worldToScreenPoint(o->transform().position());
        if (p.z <= 0)
            return "the main camera does not see '" + l.words[1] + "'";
        input().feedTouch(0, TouchPhase::Began, {p.x, p.y});
        d.stepFrames(1);
        input().feedTouch(0, TouchPhase::Ended, {p.x, p.y});
        d.stepFrames(1);
        return {};
    });
    d.addCommand("axis", [input](const ScriptLine& l) -> std::string {
        float v;
        if (l.words.size() != 3 || !parseFloatWord(l.words[2], v))
            return "usage: axis NAME VALUE";
        input().setAxisOverride(l.words[1], v);
        return {};
    });
    d.addCommand("key", [input](const ScriptLine& l) -> std::string {
        bool down;
        if (l.words.size() != 3 || !parseBoolWord(l.words[2], down))
            return "usage: key NAME down|up";
        input().feedKey(l.words[1], down);
        return {};
    });
    d.addCommand("tilt", [input](const ScriptLine& l) -> std::string {
        Vector3 a;
        if (l.words.size() != 4 || !parseFloatWord(l.words[1], a.x) ||
            !parseFloatWord(l.words[2], a.y) || !parseFloatWord(l.words[3], a.z))
            return "usage: tilt X Y Z";
        input().setTilt(a);
        return {};
    });
    d.addCommand("hold", [&d, input](const ScriptLine& l) -> std::string {
        bool held;
        if (l.words.size() != 3 || !parseBoolWord(l.words[2], held))
            return "usage: hold OBJ true|false";
        std::string err;
        SceneObject* o = d.require(l.words[1], err);
        if (!o)
            return err;
        input().setButtonHeld(o->name(), held);
        return {};
    });

    // --- widgets -------------------------------------------------------------------------
    d.addCommand("click", [&d, &rt](const ScriptLine& l) -> std::string {
        if (l.words.size() != 2)
            return "usage: click OBJ";
        std::string err;
        SceneObject* o = d.require(l.words[1], err);
        if (!o)
            return err;
        auto* s = o->getComponent<Selectable>();
        if (!s)
            return "'" + l.words[1] + "' is not a control";
        if (!o->activeInHierarchy())
            return "'" + l.words[1] + "' is hidden";
        if (!s->isInteractable())
            return "'" + l.words[1] + "' is not interactable";
        rt.service<UiService>().setCurrentPressed(o);
        s->click();
        return {};
    });
    d.addCommand("slider", [&d](const ScriptLine& l) -> std::string {
        float v;
        std::string err;
        if (l.words.size() != 3 || !parseFloatWord(l.words[2], v))
            return "usage: slider OBJ VALUE";
        auto* s = need<Slider>(d, l.words[1], err, "Slider");
        if (!s)
            return err;
        s->setValue(v);
        return {};
    });
    d.addCommand("toggle", [&d](const ScriptLine& l) -> std::string {
        bool on;
        std::string err;
        if (l.words.size() != 3 || !parseBoolWord(l.words[2], on))
            return "usage: toggle OBJ on|off";
        auto* t = need<Toggle>(d, l.words[1], err, "Toggle");
        if (!t)
            return err;
        t->setIsOn(on);
        return {};
    });
    d.addCommand("type", [&d](const ScriptLine& l) -> std::string {
        std::string err;
        if (l.words.size() != 3)
            return "usage: type OBJ \"TEXT\"";
        auto* f = need<InputField>(d, l.words[1], err, "InputField");
        if (!f)
            return err;
        f->setText(l.words[2]);
        f->endEdit();
        return {};
    });
    d.addCommand("screenshot", [hooks](const ScriptLine& l) -> std::string {
        if (l.words.size() != 2)
            return "usage: screenshot FILE";
        if (!hooks.screenshot)
            return "no renderer";
        return hooks.screenshot(l.words[1]);
    });
    d.addCommand("ads", [](const ScriptLine& l) -> std::string {
        if (l.words.size() != 2)
            return "usage: ads ready|fail|reward|close";
        return adsplugin::AdsPlugin::Instance().scriptCommand(l.words[1]) ? std::string()
                                                                          : "unknown ads command";
    });

    // --- checks --------------------------------------------------------------------------
    d.addCommand("expect text", [&d](const ScriptLine& l) -> std::string {
        std::string err;
        if (l.words.size() != 4)
            return "usage: expect text OBJ \"TEXT\"";
        auto* t = need<Text>(d, l.words[2], err, "Text");
        if (!t)
            return err;
        return t->text == l.words[3] ? std::string() : "seen \"" + t->text + "\"";
    });
    d.addCommand("expect sprite", [&d](const ScriptLine& l) -> std::string {
        std::string err;
        if (l.words.size() != 4)
            return "usage: expect sprite OBJ NAME";
        auto* img = need<Image>(d, l.words[2], err, "Image");
        if (!img)
            return err;
        std::string seen = img->sprite ? img->sprite->name() : "none";
        return seen == l.words[3] ? std::string() : "seen sprite '" + seen + "'";
    });
    d.addCommand("expect color", [&d](const ScriptLine& l) -> std::string {
        std::string err;
        Color want;
        float tol;
        if (l.words.size() != 8 || !parseFloatWord(l.words[3], want.r) ||
            !parseFloatWord(l.words[4], want.g) || !parseFloatWord(l.words[5], want.b) ||
            !parseFloatWord(l.words[6], want.a) || !parseFloatWord(l.words[7], tol))
            return "usage: expect color OBJ R G B A TOL";
        auto* g = need<Graphic>(d, l.words[2], err, "Graphic");
        if (!g)
            return err;
        Color c = g->color;
        bool ok = std::abs(c.r - want.r) <= tol && std::abs(c.g - want.g) <= tol &&
                  std::abs(c.b - want.b) <= tol && std::abs(c.a - want.a) <= tol;
        return ok ? std::string() : "seen colour " + toString(c);
    });
    d.addCommand("expect playing", [&d](const ScriptLine& l) -> std::string {
        std::string err;
        bool want;
        if (l.words.size() != 4 || !parseBoolWord(l.words[3], want))
            return "usage: expect playing OBJ true|false";
        auto* s = need<AudioSource>(d, l.words[2], err, "AudioSource");
        if (!s)
            return err;
        return s->isPlaying() == want
                   ? std::string()
                   : std::string("seen playing ") + (s->isPlaying() ? "true" : "false");
    });
    d.addCommand("expect volume", [](const ScriptLine& l) -> std::string {
        float want, tol;
        if (l.words.size() != 4 || !parseFloatWord(l.words[2], want) ||
            !parseFloatWord(l.words[3], tol))
            return "usage: expect volume VALUE TOL";
        float seen = AudioListener::volume();
        return std::abs(seen - want) <= tol ? std::string() : "seen volume " + std::to_string(seen);
    });
    d.addCommand("expect opened", [](const ScriptLine& l) -> std::string {
        if (l.words.size() != 3)
            return "usage: expect opened \"URL\"";
        for (const auto& url : Browser::opened())
            if (url == l.words[2])
                return {};
        std::string seen;
        for (const auto& url : Browser::opened())
            seen += " " + url;
        return "not opened; opened:" + (seen.empty() ? std::string(" nothing") : seen);
    });
    d.addCommand("expect anim", [&d](const ScriptLine& l) -> std::string {
        std::string err;
        if (l.words.size() != 5)
            return "usage: expect anim OBJ PARAM VALUE";
        auto* a = need<Animator>(d, l.words[2], err, "Animator");
        if (!a)
            return err;
        FieldList fields;
        a->describe(fields);
        const Field* f = fields.find(l.words[3]);
        if (!f)
            return "no animator parameter '" + l.words[3] + "'";
        return fieldMatches(*f, l.words[4], 1e-3f) ? std::string() : "seen " + f->json();
    });
}

} // namespace app
