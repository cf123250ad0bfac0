/*
 * Edits a line of text while the field has focus. A click takes the focus and claims the keyboard,
 * each update then gathers that frame's typing into one new text, and ending the edit gives the
 * keyboard back. Text changes pass through setText(), which applies the limit, refreshes the label
 * and placeholder and tells the handlers.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiService.h"

namespace engine {

void InputField::describe(FieldList& f) {
    describeSelectable(f);
    f.add("textComponent", textComponent);
    f.add("placeholder", placeholder);
    f.add("characterLimit", characterLimit);
    f.addComputed(
        "text", FieldKind::String, [this] { return json::quote(text_); },
        [this](std::string_view s) {
            setText(std::string(s));
            return true;
        });
}

bool InputField::click() {
    if (!isInteractable())
        return false;
    runtime().service<UiService>().setCurrentPressed(&sceneObject());
    // Clicking a field that already has focus doesn't claim the keyboard again.
    if (!focused_) {
        focused_ = true;
        Input& in = runtime().service<Input>();
        in.setTextInputWanted(true);
        in.claimKeyboard(this); // typing drives nothing else
    }
    return true;
}

void InputField::setText(std::string text) {
    if (characterLimit > 0) {
        // The limit counts code points, not bytes, so a cut can't split a UTF-8 sequence: "héllo"
        // with a limit of 2 keeps "hé", which is 3 bytes.
        std::u32string cps = decodeUtf8(text);
        if (cps.size() > static_cast<std::size_t>(characterLimit)) {
            cps.resize(static_cast<std::size_t>(characterLimit));
            text = encodeUtf8(cps);
        }
    }
    // Compared after the cut, so typing into a full field runs no handlers.
    if (text == text_)
        return;
    text_ = std::move(text);
    updateVisuals();
    // Looping over a copy lets a handler add or remove handlers without upsetting the loop.
    auto handlers = onValueChanged;
    for (auto& h : handlers)
        if (h)
            h(*this);
}

void InputField::endEdit() {
    if (!focused_)
        return;
    // Cleared before the handlers run, so a handler that calls endEdit() again returns at once.
    focused_ = false;
    Input& in = runtime().service<Input>();
    in.setTextInputWanted(false);
    in.releaseKeyboard(this);
    auto handlers = onEndEdit;
    for (auto& h : handlers)
        if (h)
            h(*this);
}

void InputField::onUpdate() {
    if (!focused_)
        return;
    Input& in = runtime().service<Input>();
    if (!isInteractable()) {
        endEdit();
        return;
    }
    std::string next = text_;
    if (in.getKeyDown("backspace", this) && !next.empty()) {
        std::u32string cps = decodeUtf8(next);
        cps.pop_back();
        next = encodeUtf8(cps);
    }
    next += in.inputString();
    setText(std::move(next));
    // Checked after the text is stored, so onEndEdit sees characters typed in the same frame.
    if (in.getKeyDown("return", this) || in.getKeyDown("keypad enter", this))
        endEdit();
}

// Gives up the focus and the keyboard without running onEndEdit.
void InputField::onDisable() {
    Selectable::onDisable();
    if (focused_) {
        focused_ = false;
        Input& in = runtime().service<Input>();
        in.setTextInputWanted(false);
        in.releaseKeyboard(this);
    }
}

void InputField::updateVisuals() {
    if (Text* t = textComponent.get())
        t->text = text_;
    if (Graphic* p = placeholder.get())
        p->setEnabled(text_.empty());
}

} // namespace engine
