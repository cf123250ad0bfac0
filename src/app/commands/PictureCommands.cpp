// Checks on pictures the game wrote: a pixel of a PNG in the data folder (a saved paint, a
// photo), and two screenshots that show the same picture.
#include "app/ScriptDriver.h"
#include "app/commands/Commands.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Files.h"
#include "engine/render/TexturePng.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

namespace app {

namespace {

// Gives nullopt both when the file does not open and when its bytes do not decode, so callers have
// one failure to report.
std::optional<engine::Texture> readPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // The 1x1 size is only a start: loadImage puts the decoded picture in, and callers take width
    // and height from the result.
    engine::Texture image(1, 1, engine::TextureFormat::RGB24);
    if (!engine::loadImage(image, bytes))
        return std::nullopt;
    return image;
}

// Turns a colour part of 0 to 1 into 0 to 255, rounding to the nearest: 0.5 gives 127.5 and so
// 128. Cutting off instead could make a stored 200 come back as 199 through float error.
int channel(float v) {
    return static_cast<int>(std::lround(v * 255));
}

} // namespace

void addPictureCommands(ScriptDriver& d) {
    d.addCommand("expect png-pixel", "RELPATH X:int Y:int R:int G:int B:int TOL:int",
                 "the data folder's PNG is R G B (0 to 255, within TOL) at X Y",
                 [](const ScriptArgs& a) {
                     auto image = readPng(engine::DataFolder::path() / a.text("RELPATH"));
                     if (!image)
                         return std::string("seen: no readable PNG");
                     const int x = a.integer("X"), y = a.integer("Y");
                     // Keeps getPixel inside the picture: a width of 64 allows X from 0 to 63. The
                     // answer gives the real size, which helps to correct the script.
                     if (x < 0 || y < 0 || x >= image->width() || y >= image->height())
                         return "seen: the picture is " + std::to_string(image->width()) + "x" +
                                std::to_string(image->height());
                     const engine::Color c = image->getPixel(x, y);
                     const int seen[] = {channel(c.r), channel(c.g), channel(c.b)};
                     const int want[] = {a.integer("R"), a.integer("G"), a.integer("B")};
                     // The tolerance is inclusive and applies to each channel alone: 200 with TOL
                     // 2 accepts 198 to 202. The first channel outside it ends the check, but the
                     // answer shows all three. Alpha is not compared.
                     for (int i = 0; i < 3; ++i)
                         if (std::abs(seen[i] - want[i]) > a.integer("TOL"))
                             return "seen " + std::to_string(seen[0]) + " " +
                                    std::to_string(seen[1]) + " " + std::to_string(seen[2]);
                     return std::string();
                 });
    d.addCommand("expect same-picture", "FILE FILE2 TOL:int",
                 "the two PNGs (paths as for screenshot) match within TOL",
                 [](const ScriptArgs& a) {
                     // These paths are used as typed, unlike those of png-pixel, which start at
                     // the data folder.
                     auto one = readPng(a.text("FILE"));
                     auto two = readPng(a.text("FILE2"));
                     if (!one || !two)
                         return std::string("seen: not two readable PNGs");
                     // Has to come before the loops, which take their bounds from the first
                     // picture and read the second at the same points.
                     if (one->width() != two->width() || one->height() != two->height())
                         return std::string("seen: two sizes");
                     int worst = 0, differing = 0;
                     for (int y = 0; y < one->height(); ++y)
                         for (int x = 0; x < one->width(); ++x) {
                             const engine::Color p = one->getPixel(x, y), q = two->getPixel(x, y);
                             // Two pixels are as far apart as their worst channel, not the sum of
                             // them: (10, 20, 30) and (12, 20, 25) are 5 apart.
                             const int apart = std::max({std::abs(channel(p.r) - channel(q.r)),
                                                         std::abs(channel(p.g) - channel(q.g)),
                                                         std::abs(channel(p.b) - channel(q.b))});
                             worst = std::max(worst, apart);
                             // The comparison adds 1 for a pixel beyond TOL and 0 otherwise. One
                             // such pixel is enough to fail, yet the loops run to the end so that
                             // the answer can give the full count and the largest gap.
                             differing += apart > a.integer("TOL");
                         }
                     return differing == 0 ? std::string()
                                           : "seen " + std::to_string(differing) +
                                                 " pixels apart, by up to " + std::to_string(worst);
                 });
}

} // namespace app
