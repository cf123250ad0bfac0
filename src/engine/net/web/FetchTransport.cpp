// The browser's transport: every transfer is a fetch() of the page, read chunk by chunk so
// that the size cap stops a body as soon as it is passed, and aborted at the request's
// deadline. Only http and https addresses are started, or addresses relative to the page
// (the browser follows redirects, and its CORS rules decide which other origins may answer).
// Results arrive between frames and wait in a queue until the next poll hands them over.
#include "engine/net/detail/WebTransport.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace engine::detail {

namespace {

// How a transfer ended, as the page's script reports it.
enum FetchEnd { Answered = 0, Failed = 1, TooLarge = 2, TimedOut = 3 };

struct Finished {
    std::uint64_t id = 0;
    TransferOutcome outcome;
};

std::vector<Finished>& finishedQueue() {
    static std::vector<Finished> queue;
    return queue;
}

/// An http or https address, or one relative to the page (the studio's list next to the
/// page, "Oyunlar.xml"), which the page resolves against its own address.
bool isWebAddress(const std::string& url) {
    const std::size_t colon = url.find(':');
    std::string scheme;
    bool hasScheme = colon != std::string::npos && colon > 0;
    for (std::size_t i = 0; hasScheme && i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        hasScheme =
            std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        scheme += static_cast<char>(std::tolower(c));
    }
    return !hasScheme ? !url.empty() && url.find("//") != 0 : scheme == "http" || scheme == "https";
}

// clang-format off
EM_JS(void, velqorFetchStart, (double id, const char* url, double timeoutMs, double maxBytes), {
    const key = String(id);
    const address = new URL(UTF8ToString(url), location.href).href;
    const abort = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; abort.abort(); }, timeoutMs);
    Module.velqorFetches = Module.velqorFetches || new Map();
    Module.velqorFetches.set(key, { abort, timer });
    const finish = (end, status, statusText, chunks, size) => {
        clearTimeout(timer);
        if (!Module.velqorFetches.delete(key))
            return; // cancelled by the game
        const textSize = lengthBytesUTF8(statusText) + 1;
        const text = _malloc(textSize);
        stringToUTF8(statusText, text, textSize);
        const data = _malloc(Math.max(1, size));
        let at = 0;
        for (const c of chunks) { HEAPU8.set(c, data + at); at += c.length; }
        _velqorFetchFinished(id, end, status, text, data, size);
        _free(text);
        _free(data);
    };
    (async () => {
        let status = 0, statusText = "";
        const chunks = [];
        let size = 0;
        try {
            const response = await fetch(address, { signal: abort.signal, credentials: "omit",
                                                    redirect: "follow", cache: "no-cache" });
            status = response.status;
            statusText = response.statusText || "";
            const declared = Number(response.headers.get("Content-Length"));
            if (declared > maxBytes) {
                abort.abort();
                finish(2, status, statusText, [], 0);
                return;
            }
            const reader = response.body.getReader();
            for (;;) {
                const { done, value } = await reader.read();
                if (done)
                    break;
                size += value.length;
                if (size > maxBytes) {
                    abort.abort();
                    finish(2, status, statusText, [], 0);
                    return;
                }
                chunks.push(value);
            }
            finish(0, status, statusText, chunks, size);
        } catch (e) {
            finish(timedOut ? 3 : 1, status, timedOut ? "" : String(e && e.message || e), [], 0);
        }
    })();
});

EM_JS(void, velqorFetchCancel, (double id), {
    const key = String(id);
    const f = Module.velqorFetches && Module.velqorFetches.get(key);
    if (!f)
        return;
    Module.velqorFetches.delete(key);
    clearTimeout(f.timer);
    f.abort.abort();
});
// clang-format on

class FetchTransport final : public WebTransport {
public:
    ~FetchTransport() override {
        for (std::uint64_t id : running_)
            velqorFetchCancel(static_cast<double>(id));
        finishedQueue().clear();
    }

    std::string start(std::uint64_t id, const std::string& url, const WebLimits& limits,
                      const WebSettings&) override {
        if (!isWebAddress(url))
            return "Protocol not allowed: only http and https addresses are fetched";
        running_.push_back(id);
        velqorFetchStart(static_cast<double>(id), url.c_str(),
                         static_cast<double>(limits.timeoutMs),
                         static_cast<double>(limits.maxBytes));
        return {};
    }

    void cancel(std::uint64_t id) override {
        auto it = std::find(running_.begin(), running_.end(), id);
        if (it == running_.end())
            return;
        running_.erase(it);
        velqorFetchCancel(static_cast<double>(id));
    }

    void poll(const WebSettings&,
              const std::function<void(std::uint64_t, TransferOutcome&&)>& finished) override {
        auto& queue = finishedQueue();
        for (std::size_t i = 0; i < queue.size(); ++i) {
            auto it = std::find(running_.begin(), running_.end(), queue[i].id);
            if (it == running_.end())
                continue;
            running_.erase(it);
            finished(queue[i].id, std::move(queue[i].outcome));
        }
        queue.clear();
    }

private:
    std::vector<std::uint64_t> running_;
};

} // namespace

std::unique_ptr<WebTransport> createWebTransport() {
    return std::make_unique<FetchTransport>();
}

} // namespace engine::detail

// Called by the page's script when a fetch has ended (see velqorFetchStart).
extern "C" EMSCRIPTEN_KEEPALIVE void velqorFetchFinished(double id, int end, int status,
                                                         const char* statusText,
                                                         const std::uint8_t* data, int size) {
    using namespace engine::detail;
    Finished f;
    f.id = static_cast<std::uint64_t>(id);
    f.outcome.status = status;
    const std::string text = statusText ? statusText : "";
    switch (end) {
    case Answered:
        f.outcome.body.assign(data, data + size);
        if (status >= 300)
            f.outcome.statusLine =
                "HTTP " + std::to_string(status) + (text.empty() ? "" : " ") + text;
        break;
    case TooLarge:
        f.outcome.tooLarge = true;
        break;
    case TimedOut:
        f.outcome.timedOut = true;
        break;
    default:
        f.outcome.failure = text.empty() ? "The browser could not fetch the address" : text;
    }
    finishedQueue().push_back(std::move(f));
}
