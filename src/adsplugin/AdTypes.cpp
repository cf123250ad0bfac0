/*
 * Turns banner sizes and places into the names of their enumerators, which the plugin and the
 * scripted service write into their call logs. The switches have no default, so a compiler that
 * warns about unhandled enumerators can point here when one is added.
 */
#include "adsplugin/AdTypes.h"

namespace adsplugin {

const char* toString(BannerSize size) {
    switch (size) {
    case BannerSize::Banner:
        return "Banner";
    case BannerSize::LargeBanner:
        return "LargeBanner";
    case BannerSize::MediumRectangle:
        return "MediumRectangle";
    case BannerSize::FullBanner:
        return "FullBanner";
    case BannerSize::Leaderboard:
        return "Leaderboard";
    case BannerSize::SmartBanner:
        return "SmartBanner";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

const char* toString(BannerPosition position) {
    switch (position) {
    case BannerPosition::TopCenter:
        return "TopCenter";
    case BannerPosition::TopLeft:
        return "TopLeft";
    case BannerPosition::TopRight:
        return "TopRight";
    case BannerPosition::BottomCenter:
        return "BottomCenter";
    case BannerPosition::BottomLeft:
        return "BottomLeft";
    case BannerPosition::BottomRight:
        return "BottomRight";
    case BannerPosition::Center:
        return "Center";
    }
    return "?";
}

} // namespace adsplugin
