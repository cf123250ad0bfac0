/*
 * Ends a request and turns its body into a texture on demand. WebService or abort() sets the final
 * state through finish; after that texture() decodes the received bytes once and shares the
 * result.
 */
#include "engine/net/WebRequest.h"

#include "engine/core/Log.h"
#include "engine/io/Png.h"

namespace engine {

namespace {

TexturePtr decodeTexture(const std::vector<std::uint8_t>& bytes, const std::string& url) {
    std::string error;
    auto image = png::decode(bytes, 0, &error);
    if (!image) {
        log::warning("Downloaded image " + url + " is not a PNG: " + error);
        return nullptr;
    }
    png::flipRows(*image); // textures keep rows bottom-first
    auto format = image->channels == 3 ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    auto texture = std::make_shared<Texture>(image->width, image->height, format, url);
    texture->pixels() = std::move(image->pixels);
    texture->apply();
    return texture;
}

} // namespace

void WebRequest::finish(long status, std::string error) {
    status_ = status;
    error_ = std::move(error);
    done_ = true;
}

void WebRequest::abort() {
    if (done_)
        return;
    // The request is done at once, but its transfer runs until the next WebService::poll sees this
    // flag, and longer if other requests share it.
    abortRequested_ = true;
    finish(status_, "Aborted");
}

TexturePtr WebRequest::texture() const {
    if (!decoded_ && done_) {
        // Set before decoding, so a body that is not a PNG is tried and logged once; later calls
        // return the stored null.
        decoded_ = true;
        texture_ = decodeTexture(bytes_, url_);
    }
    return texture_;
}

} // namespace engine
