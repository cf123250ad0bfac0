// InputField: a line of text the player types. A click focuses it (the platform's text
// input, the on-screen keyboard on a phone, is asked for while it is focused, and the field
// holds the keyboard: no key drives anything else meanwhile); typed text and backspace edit
// it; return, or a press anywhere else, ends the edit. Handlers get the field itself:
// onValueChanged after every change, onEndEdit when the edit ends.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class InputField : public Selectable {
    VQ_COMPONENT(InputField)
public:
    using Handler = std::function<void(InputField&)>;

    void describe(FieldList& f) override;
    void onEnable() override { updateVisuals(); }
    void onUpdate() override;
    void onDisable() override;
    bool click() override;
    void onPointerClick(const PointerEvent&) override { click(); }
    void onDeselect() override { endEdit(); }

    /// The label that shows the text.
    Ref<Text> textComponent;
    /// Shown while the text is empty.
    Ref<Graphic> placeholder;
    /// Most characters kept (0 = no limit).
    int characterLimit = 0;
    std::vector<Handler> onValueChanged;
    std::vector<Handler> onEndEdit;

    const std::string& text() const { return text_; }
    /// Replaces the text (cut to characterLimit) and runs onValueChanged when it changes.
    void setText(std::string text);
    bool isFocused() const { return focused_; }
    /// Ends the edit: unfocused, onEndEdit runs.
    void endEdit();

private:
    void updateVisuals();
    std::string text_;
    bool focused_ = false;
};

} // namespace engine
