#include "engine/net/WebService.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

struct WebService::Transfer {
    CURL* easy = nullptr;
    WebRequestPtr request;
    std::string statusLine; // the last "HTTP/x y reason" line (after redirects)
    std::int64_t maxBytes = 0;
    bool overCap = false;
    std::vector<std::uint8_t> body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

CURLM* multiOf(void* m) {
    return static_cast<CURLM*>(m);
}

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string tooLargeText(std::int64_t maxBytes) {
    return "Response larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

std::string tooLongText(long timeoutMs) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeoutMs) / 1000.0);
    return std::string("Response took longer than the limit of ") + seconds + " seconds";
}

// Body bytes; refusing more than the cap also covers bodies without a declared length.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<WebService::Transfer*>(user);
    size_t n = size * count;
    auto& bytes = t.body;
    if (static_cast<std::int64_t>(bytes.size() + n) > t.maxBytes) {
        t.overCap = true;
        return 0; // aborts the transfer with a write error
    }
    bytes.insert(bytes.end(), data, data + n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<WebService::Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        t.statusLine = std::string(line);
        // A redirect's body was not ours to keep.
        t.body.clear();
    }
    return n;
}

} // namespace

WebService::WebService(Runtime&) {
    initCurlOnce();
    multi_ = curl_multi_init();
}

WebService::~WebService() {
    while (!transfers_.empty()) {
        transfers_.back()->request->finish(0, "Cancelled");
        removeTransfer(transfers_.size() - 1);
    }
    curl_multi_cleanup(multiOf(multi_));
}

WebRequestPtr WebRequest::get(std::string url, WebLimits limits) {
    return Runtime::current().service<WebService>().get(std::move(url), limits);
}

WebRequestPtr WebService::get(std::string url, WebLimits limits) {
    if (limits.timeoutMs <= 0)
        limits.timeoutMs = settings_.totalTimeoutMs;
    if (limits.maxBytes <= 0)
        limits.maxBytes = settings_.maxBytes;
    auto request = std::make_shared<WebRequest>(url, limits);
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->maxBytes = limits.maxBytes;
    CURL* e = curl_easy_init();
    if (!e) {
        request->finish(0, "Could not create a web transfer");
        return request;
    }
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, settings_.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, settings_.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (CURLMcode mc = curl_multi_add_handle(multiOf(multi_), e); mc != CURLM_OK) {
        curl_easy_cleanup(e);
        request->finish(0, curl_multi_strerror(mc));
        return request;
    }
    transfers_.push_back(std::move(t));
    return request;
}

void WebService::poll() {
    // Aborted requests, and those nobody holds any more, stop here.
    for (std::size_t i = transfers_.size(); i-- > 0;) {
        auto& t = *transfers_[i];
        if (t.request->abortRequested_ || t.request.use_count() == 1) {
            if (!t.request->isDone())
                t.request->finish(0, "Aborted");
            removeTransfer(i);
        }
    }
    if (transfers_.empty())
        return;

    int running = 0;
    curl_multi_perform(multiOf(multi_), &running);
    if (running > 0 && settings_.frameWaitMs > 0) {
        curl_multi_wait(multiOf(multi_), nullptr, 0, static_cast<int>(settings_.frameWaitMs),
                        nullptr);
        curl_multi_perform(multiOf(multi_), &running);
    }
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        finishTransfer(*t, msg->data.result);
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [t](const auto& p) { return p.get() == t; });
        removeTransfer(static_cast<std::size_t>(it - transfers_.begin()));
    }
}

void WebService::finishTransfer(Transfer& t, int curlCode) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    auto code = static_cast<CURLcode>(curlCode);
    std::string error;
    curl_off_t elapsedUs = 0;
    curl_easy_getinfo(t.easy, CURLINFO_TOTAL_TIME_T, &elapsedUs);
    const long timeoutMs = t.request->limits().timeoutMs;
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        error = tooLargeText(t.maxBytes);
        t.body.clear();
    } else if (code == CURLE_OPERATION_TIMEDOUT && timeoutMs > 0 &&
               elapsedUs / 1000 + 50 >= timeoutMs) {
        // The whole-transfer deadline (a connect timeout or a low-speed abort ends sooner).
        error = tooLongText(timeoutMs);
        t.body.clear();
    } else if (code != CURLE_OK) {
        error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    } else if (status >= 300) {
        // Redirects are followed, so a 3xx that is the last answer (one with nowhere to go,
        // "Not Modified") carries no content either: only a 2xx is a download.
        error = t.statusLine.empty() ? "HTTP " + std::to_string(status) : t.statusLine;
    }
    if (!error.empty())
        log::warning("Web request " + t.request->url() + " failed: " + error);
    t.request->bytes_ = std::move(t.body);
    t.request->finish(status, std::move(error));
}

void WebService::removeTransfer(std::size_t index) {
    auto& t = *transfers_[index];
    curl_multi_remove_handle(multiOf(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace engine
