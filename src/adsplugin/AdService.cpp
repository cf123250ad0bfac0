/*
 * Queues the ad events that backends raise and hands over the whole batch by swapping, which
 * leaves the queue empty.
 */
#include "adsplugin/AdService.h"

#include <utility>

namespace adsplugin {

std::vector<AdEvent> AdService::takeEvents() {
    std::vector<AdEvent> out;
    out.swap(pending_);
    return out;
}

void AdService::raise(AdFormat format, std::string name, std::string message) {
    pending_.push_back(AdEvent{format, std::move(name), std::move(message)});
}

} // namespace adsplugin
