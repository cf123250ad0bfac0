// The game's screen size in pixels (default 1280 x 720, the app's --size), shared by the
// renderer, the UI layout and the input.
#pragma once

namespace engine {

struct Screen {
    static int width() { return size().w; }
    static int height() { return size().h; }
    static void setSize(int w, int h) { size() = {w, h}; }

private:
    struct Size {
        int w = 1280, h = 720;
    };
    static Size& size() {
        static Size s;
        return s;
    }
};

} // namespace engine
