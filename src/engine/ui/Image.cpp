/*
 * Turns an image's settings into at most one textured quad. The local rectangle and the texture
 * coordinates are worked out side by side: the sprite picks its part of the texture, the aspect
 * fit shrinks the rectangle, and the fill then trims both. Because the fill comes last, its amount
 * is a share of the fitted picture and not of the whole placement.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::describe(FieldList& f) {
    f.add("sprite", sprite);
    f.add("color", color);
    f.add("material", material);
    f.add("raycastTarget", raycastTarget);
    // Any other name is refused and leaves the type as it was.
    f.addComputed(
        "type", FieldKind::String,
        [this] { return json::quote(type == ImageType::Filled ? "Filled" : "Simple"); },
        [this](std::string_view s) {
            if (s != "Filled" && s != "Simple")
                return false;
            type = s == "Filled" ? ImageType::Filled : ImageType::Simple;
            return true;
        });
    f.add("fillOrigin", fillOrigin);
    f.add("fillAmount", fillAmount);
    f.add("preserveAspect", preserveAspect);
    f.add("texture", texture);
}

TexturePtr Image::shownTexture() const {
    if (sprite && sprite->texture())
        return sprite->texture();
    if (texture)
        return texture;
    return material ? material->mainTexture() : nullptr;
}

void Image::populate(const UiGeometry& g, Color tint, std::vector<ScreenQuad>& out) {
    Rect r = g.local;
    Rect uv{0, 0, 1, 1};
    TexturePtr tex = shownTexture();
    if (sprite && sprite->texture()) {
        const auto& t = *sprite->texture();
        Rect sr = sprite->rect();
        // Converts the sprite's pixel rectangle to the 0..1 range of its texture.
        uv = {sr.x / t.width(), sr.y / t.height(), sr.width / t.width(), sr.height / t.height()};
    }
    if (preserveAspect && tex) {
        float aspect = sprite ? sprite->rect().width / std::max(sprite->rect().height, 1.0f)
                              : static_cast<float>(tex->width()) / std::max(tex->height(), 1);
        // A 200 x 100 rectangle with a square picture has ratio 2 > 1, so the picture becomes 100
        // wide and is shifted 50 to the right to stay centred.
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            float h = r.width / std::max(aspect, 1e-6f);
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    if (type == ImageType::Filled) {
        float a = math::clamp01(fillAmount);
        if (a <= 0)
            return;
        if (fillMethod == FillMethod::Vertical) {
            // The same share is cut from the rectangle and the texture coordinates, so the picture
            // is uncovered rather than squeezed. An amount of 0.25 on a height of 80 cuts 60;
            // origin 1 also moves the start up by 60, keeping the top part.
            float cut = r.height * (1 - a), uvCut = uv.height * (1 - a);
            if (fillOrigin == 1)
                r.y += cut, uv.y += uvCut;
            r.height -= cut;
            uv.height -= uvCut;
        } else {
            float cut = r.width * (1 - a), uvCut = uv.width * (1 - a);
            if (fillOrigin == 1)
                r.x += cut, uv.x += uvCut;
            r.width -= cut;
            uv.width -= uvCut;
        }
    }
    ScreenQuad q = g.quad(r, uv);
    q.texture = std::move(tex);
    q.color = drawColor(tint);
    out.push_back(std::move(q));
}

} // namespace engine
