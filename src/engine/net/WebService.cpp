/*
 * Matches requests to transfers and hands each transfer's outcome to the requests waiting on it.
 * get() either joins a transfer already in flight or starts one on the transport and records it in
 * pending_. Once per frame poll() first drops requests that are aborted or no longer held, then
 * lets the transport advance. The transport reports a finished transfer by id, and finish() turns
 * its outcome into an error text, a status and a body.
 */
#include "engine/net/WebService.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/detail/WebTransport.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

std::string tooLargeText(std::int64_t maxBytes) {
    return "Response larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

// %g drops trailing zeros: 30000 ms reads "30 seconds" and 1500 ms "1.5 seconds".
std::string tooLongText(long timeoutMs) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(timeoutMs) / 1000.0);
    return std::string("Response took longer than the limit of ") + seconds + " seconds";
}

} // namespace

WebService::WebService(Runtime&) : transport_(detail::createWebTransport()) {}

WebService::~WebService() {
    while (!pending_.empty()) {
        transport_->cancel(pending_.back().id);
        // Callers may still hold these requests after the service is gone. Ending them here lets a
        // routine waiting on one continue.
        for (auto& r : pending_.back().requests)
            if (!r->isDone())
                r->finish(0, "Cancelled");
        pending_.pop_back();
    }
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
    // Compared after the defaults are filled in, so a request with zero limits can join one that
    // named the same values explicitly.
    if (Pending* running = inFlight(request->url(), limits)) {
        running->requests.push_back(request);
        return request;
    }
    const std::uint64_t id = nextId_++;
    if (std::string error = transport_->start(id, request->url(), limits, settings_);
        !error.empty()) {
        // The request comes back already done and never enters pending_, so callers must be ready
        // for an error without any wait.
        request->finish(0, std::move(error));
        return request;
    }
    pending_.push_back({id, request->url(), limits, {request}});
    return request;
}

WebService::Pending* WebService::inFlight(const std::string& url, const WebLimits& limits) {
    for (Pending& p : pending_)
        if (p.url == url && p.limits.timeoutMs == limits.timeoutMs &&
            p.limits.maxBytes == limits.maxBytes)
            return &p;
    return nullptr;
}

void WebService::poll() {
    // Aborted requests, and those nobody holds any more, leave their transfer; a transfer
    // that nobody waits for stops here.
    for (std::size_t i = pending_.size(); i-- > 0;) {
        // pending_ itself holds one reference, so a use count of 1 means no caller is left. The
        // lambda takes the pointer by reference because a copy would raise the count.
        std::erase_if(pending_[i].requests, [](const WebRequestPtr& r) {
            if (!r->abortRequested_ && r.use_count() > 1)
                return false;
            if (!r->isDone())
                r->finish(0, "Aborted");
            return true;
        });
        if (pending_[i].requests.empty()) {
            transport_->cancel(pending_[i].id);
            // The loop runs from the back, so this erase does not shift the entries still to be
            // visited.
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (pending_.empty())
        return;
    transport_->poll(settings_, [this](std::uint64_t id, detail::TransferOutcome&& outcome) {
        finish(id, std::move(outcome));
    });
}

void WebService::finish(std::uint64_t id, detail::TransferOutcome&& outcome) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [id](const Pending& p) { return p.id == id; });
    if (it == pending_.end())
        return;
    // Moved out before the erase, which would otherwise destroy the list of requests that still
    // need their results.
    Pending done = std::move(*it);
    pending_.erase(it);

    std::string error;
    // Size and time limits come first and discard the partial body. A transport failure or an
    // error status keeps whatever body arrived.
    if (outcome.tooLarge) {
        error = tooLargeText(done.limits.maxBytes);
        outcome.body.clear();
    } else if (outcome.timedOut) {
        error = tooLongText(done.limits.timeoutMs);
        outcome.body.clear();
    } else if (!outcome.failure.empty()) {
        error = std::move(outcome.failure);
    } else if (outcome.status >= 300) {
        // Redirects are followed, so a 3xx that is the last answer (one with nowhere to go,
        // "Not Modified") carries no content either: only a 2xx is a download.
        error = outcome.statusLine.empty() ? "HTTP " + std::to_string(outcome.status)
                                           : outcome.statusLine;
    }
    if (!error.empty())
        log::warning("Web request " + done.url + " failed: " + error);
    for (std::size_t i = 0; i < done.requests.size(); ++i) {
        WebRequest& r = *done.requests[i];
        if (r.isDone())
            continue;
        // With three requests waiting, the first two copy the body and the third takes it by move,
        // so a single request costs no copy.
        if (i + 1 == done.requests.size())
            r.bytes_ = std::move(outcome.body); // the last one takes them, the others a copy
        else
            r.bytes_ = outcome.body;
        r.finish(outcome.status, error);
    }
}

} // namespace engine
