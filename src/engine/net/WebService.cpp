#include "engine/net/WebService.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

// ---- libcurl's side of one transfer ----

namespace {

struct CurlTransfer {
    CURL* easy = nullptr;
    std::string statusLine; // the last "HTTP/x y reason" line (after redirects)
    std::int64_t maxBytes = 0;
    bool overCap = false;
    std::vector<std::uint8_t> body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

} // namespace

// ---- the requests' side: what every transport shares ----

struct WebService::Transfer {
    std::string url;
    WebLimits limits;
    /// The request that started it and the identical ones started while it runs.
    std::vector<WebRequestPtr> requests;
    CurlTransfer curl;
};

WebRequestPtr WebRequest::get(std::string url, WebLimits limits) {
    return Runtime::current().service<WebService>().get(std::move(url), limits);
}

WebRequestPtr WebService::get(std::string url, WebLimits limits) {
    if (limits.timeoutMs <= 0)
        limits.timeoutMs = settings_.totalTimeoutMs;
    if (limits.maxBytes <= 0)
        limits.maxBytes = settings_.maxBytes;
    auto request = std::make_shared<WebRequest>(url, limits);
    if (Transfer* running = inFlight(request->url(), limits)) {
        running->requests.push_back(request);
        return request;
    }
    auto t = std::make_unique<Transfer>();
    t->url = request->url();
    t->limits = limits;
    t->requests.push_back(request);
    if (std::string error; !startTransfer(*t, error)) {
        request->finish(0, std::move(error));
        return request;
    }
    transfers_.push_back(std::move(t));
    return request;
}

WebService::Transfer* WebService::inFlight(const std::string& url, const WebLimits& limits) {
    for (auto& t : transfers_)
        if (t->url == url && t->limits.timeoutMs == limits.timeoutMs &&
            t->limits.maxBytes == limits.maxBytes)
            return t.get();
    return nullptr;
}

void WebService::poll() {
    // Aborted requests, and those nobody holds any more, leave their transfer; a transfer
    // that nobody waits for stops here.
    for (std::size_t i = transfers_.size(); i-- > 0;) {
        auto& requests = transfers_[i]->requests;
        std::erase_if(requests, [](const WebRequestPtr& r) {
            if (!r->abortRequested_ && r.use_count() > 1)
                return false;
            if (!r->isDone())
                r->finish(0, "Aborted");
            return true;
        });
        if (requests.empty())
            removeTransfer(i);
    }
    if (!transfers_.empty())
        advanceTransfers();
}

void WebService::deliver(Transfer& t, long status, std::string error,
                         std::vector<std::uint8_t> bytes) {
    if (!error.empty())
        log::warning("Web request " + t.url + " failed: " + error);
    for (std::size_t i = 0; i < t.requests.size(); ++i) {
        WebRequest& r = *t.requests[i];
        if (r.isDone())
            continue;
        if (i + 1 == t.requests.size())
            r.bytes_ = std::move(bytes); // the last one takes them, the others a copy
        else
            r.bytes_ = bytes;
        r.finish(status, error);
    }
}

void WebService::removeTransfer(std::size_t index) {
    stopTransfer(*transfers_[index]);
    transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

WebService::~WebService() {
    while (!transfers_.empty()) {
        for (auto& r : transfers_.back()->requests)
            if (!r->isDone())
                r->finish(0, "Cancelled");
        removeTransfer(transfers_.size() - 1);
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// ---- the libcurl transport ----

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
    auto& t = *static_cast<CurlTransfer*>(user);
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
    auto& t = *static_cast<CurlTransfer*>(user);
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

bool WebService::startTransfer(Transfer& t, std::string& error) {
    CurlTransfer& c = t.curl;
    c.maxBytes = t.limits.maxBytes;
    CURL* e = curl_easy_init();
    if (!e) {
        error = "Could not create a web transfer";
        return false;
    }
    c.easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, settings_.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, settings_.lowSpeedSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.limits.timeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.limits.maxBytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, c.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &c);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &c);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (CURLMcode mc = curl_multi_add_handle(multiOf(multi_), e); mc != CURLM_OK) {
        curl_easy_cleanup(e);
        c.easy = nullptr;
        error = curl_multi_strerror(mc);
        return false;
    }
    return true;
}

void WebService::advanceTransfers() {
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
        CurlTransfer& c = t->curl;
        long status = 0;
        curl_easy_getinfo(c.easy, CURLINFO_RESPONSE_CODE, &status);
        const CURLcode code = msg->data.result;
        curl_off_t elapsedUs = 0;
        curl_easy_getinfo(c.easy, CURLINFO_TOTAL_TIME_T, &elapsedUs);
        const long timeoutMs = t->limits.timeoutMs;
        std::string error;
        if (c.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            error = tooLargeText(c.maxBytes);
            c.body.clear();
        } else if (code == CURLE_OPERATION_TIMEDOUT && timeoutMs > 0 &&
                   elapsedUs / 1000 + 50 >= timeoutMs) {
            // The whole-transfer deadline (a connect timeout or a low-speed abort ends sooner).
            error = tooLongText(timeoutMs);
            c.body.clear();
        } else if (code != CURLE_OK) {
            error = c.errorBuffer[0] ? c.errorBuffer : curl_easy_strerror(code);
        } else if (status >= 400) {
            error = c.statusLine.empty() ? "HTTP " + std::to_string(status) : c.statusLine;
        }
        deliver(*t, status, std::move(error), std::move(c.body));
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [t](const auto& p) { return p.get() == t; });
        removeTransfer(static_cast<std::size_t>(it - transfers_.begin()));
    }
}

void WebService::stopTransfer(Transfer& t) {
    if (!t.curl.easy)
        return;
    curl_multi_remove_handle(multiOf(multi_), t.curl.easy);
    curl_easy_cleanup(t.curl.easy);
    t.curl.easy = nullptr;
}

} // namespace engine
