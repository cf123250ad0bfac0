// The desktop's transport: every transfer on one libcurl multi handle, performed once a
// frame. Only http and https are allowed (redirects too), with the service's connect timeout,
// low-speed abort, redirect limit and the request's deadline and size cap.
#include "engine/net/detail/WebTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace engine::detail {

namespace {

// libcurl's global set-up must come before any other use of it. The flag makes later transports,
// even on other threads, share the one initialisation.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer. libcurl keeps raw pointers to this object and to its error buffer, so it
// lives behind a unique_ptr: its address stays the same when the vector of transfers grows or
// shifts.
struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    std::string statusLine; // the last "HTTP/x y reason" line (after redirects)
    std::int64_t maxBytes = 0;
    long timeoutMs = 0;
    // Tells a stop at the size cap apart from other write errors, since libcurl reports the same
    // code for both.
    bool overCap = false;
    std::vector<std::uint8_t> body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Body bytes; refusing more than the cap also covers bodies without a declared length.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    auto& bytes = t.body;
    // A body of exactly the cap is accepted: with a cap of 1000 and 900 bytes held, 100 more fit,
    // while 101 end the transfer and none of that block is kept.
    if (static_cast<std::int64_t>(bytes.size() + n) > t.maxBytes) {
        t.overCap = true;
        return 0; // aborts the transfer with a write error
    }
    bytes.insert(bytes.end(), data, data + n);
    return n;
}

// libcurl passes one complete header line per call, and returning anything but its full length
// would abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string_view line(data, n);
    // Every response in a redirect chain begins with such a line, so the last one wins and the
    // body restarts with it.
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        t.statusLine = std::string(line);
        // A redirect's body was not ours to keep.
        t.body.clear();
    }
    return n;
}

class CurlTransport final : public WebTransport {
public:
    CurlTransport() {
        initCurlOnce();
        multi_ = curl_multi_init();
    }
    ~CurlTransport() override {
        // Every easy handle has to leave the multi handle before that is cleaned up.
        while (!transfers_.empty())
            remove(transfers_.size() - 1);
        curl_multi_cleanup(multi_);
    }

    std::string start(std::uint64_t id, const std::string& url, const WebLimits& limits,
                      const WebSettings& settings) override {
        auto t = std::make_unique<Transfer>();
        t->id = id;
        t->maxBytes = limits.maxBytes;
        t->timeoutMs = limits.timeoutMs;
        CURL* e = curl_easy_init();
        if (!e)
            return "Could not create a web transfer";
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings.maxRedirects);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedSeconds);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
        // Refuses a body by its declared length before it is downloaded; onBody catches those that
        // declare none or send more.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
        curl_easy_setopt(e, CURLOPT_USERAGENT, settings.userAgent.c_str());
        // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
        // This raw pointer stays valid after the unique_ptr is moved into transfers_, because the
        // move leaves the object where it is.
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (CURLMcode mc = curl_multi_add_handle(multi_, e); mc != CURLM_OK) {
            // The handle never joined the multi handle, so cleaning it up is enough; the Transfer
            // is freed on return.
            curl_easy_cleanup(e);
            return curl_multi_strerror(mc);
        }
        transfers_.push_back(std::move(t));
        return {};
    }

    // An unknown id is ignored, so cancelling a transfer that has already finished does nothing.
    void cancel(std::uint64_t id) override {
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [id](const auto& t) { return t->id == id; });
        if (it != transfers_.end())
            remove(static_cast<std::size_t>(it - transfers_.begin()));
    }

    void poll(const WebSettings& settings,
              const std::function<void(std::uint64_t, TransferOutcome&&)>& finished) override {
        if (transfers_.empty())
            return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        // At most one wait per frame, which ends early when a socket becomes active. The second
        // perform then picks up what arrived, so it can be reported in this same frame.
        if (running > 0 && settings.frameWaitMs > 0) {
            curl_multi_wait(multi_, nullptr, 0, static_cast<int>(settings.frameWaitMs), nullptr);
            curl_multi_perform(multi_, &running);
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
            if (msg->msg != CURLMSG_DONE)
                continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            // The outcome and the id are copied out first, because cancel() frees the Transfer and
            // its handle and makes msg invalid. The callback runs last, when the transfer is
            // already gone from the list.
            TransferOutcome outcome = outcomeOf(*t, msg->data.result);
            const std::uint64_t id = t->id;
            cancel(id);
            finished(id, std::move(outcome));
        }
    }

private:
    static TransferOutcome outcomeOf(Transfer& t, CURLcode code) {
        TransferOutcome out;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &out.status);
        curl_off_t elapsedUs = 0;
        // libcurl uses one timeout code for the connect timeout, the low-speed abort and the
        // deadline, so the elapsed time, in microseconds, decides. With a 30000 ms limit, an end
        // at 29960 ms counts as the deadline (29960 + 50 >= 30000), while a low-speed abort at
        // 20000 ms becomes an ordinary failure.
        curl_easy_getinfo(t.easy, CURLINFO_TOTAL_TIME_T, &elapsedUs);
        out.statusLine = std::move(t.statusLine);
        if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
            out.tooLarge = true;
        } else if (code == CURLE_OPERATION_TIMEDOUT && t.timeoutMs > 0 &&
                   elapsedUs / 1000 + 50 >= t.timeoutMs) {
            // The whole-transfer deadline (a connect timeout or a low-speed abort ends sooner).
            out.timedOut = true;
        } else if (code != CURLE_OK) {
            // The buffer holds the more detailed message but can be empty, in which case the
            // general text for the code is used.
            out.failure = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        }
        // Handed over even after a failure; WebService::finish decides whether a partial body is
        // kept.
        out.body = std::move(t.body);
        return out;
    }

    void remove(std::size_t index) {
        Transfer& t = *transfers_[index];
        // The order matters: the handle leaves the multi handle, then is freed, and only then does
        // the erase destroy the Transfer that its callbacks point to.
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

} // namespace

std::unique_ptr<WebTransport> createWebTransport() {
    return std::make_unique<CurlTransport>();
}

} // namespace engine::detail
