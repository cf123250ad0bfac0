/*
 * Builds each analytics record as JSON text and appends it to the log file as one line. The
 * caller's strings go through jsonString and doubles through jsonNumber, so quoting and non-finite
 * values are each handled in one place. appendLine opens and closes the file on every call, so
 * nothing is held between events, and its result is what the public calls return.
 */
#include "engine/platform/Analytics.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Words.h"
#include "engine/io/Files.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

std::string jsonNumber(double v) {
    if (!std::isfinite(v))
        return "null"; // JSON has no NaN or infinity
    return shortestText(v);
}

std::string jsonValue(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // The test is on the exact type, so a bool prints as true and not 1. The last branch
            // takes std::string.
            if constexpr (std::is_same_v<T, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_same_v<T, int>)
                return std::to_string(v);
            else if constexpr (std::is_same_v<T, double>)
                return jsonNumber(v);
            else
                return Analytics::jsonString(v);
        },
        value);
}

// Appends one line and flushes it, so a crash loses at most the line being written.
bool appendLine(const std::string& json) {
    auto path = files::resolve(std::string(Analytics::kFileName));
    if (!path) {
        log::warning("Analytics: no data folder; dropped " + json);
        return false;
    }
    // Append mode keeps earlier lines, and binary mode writes the newline untranslated.
    std::FILE* f = std::fopen(path->c_str(), "ab");
    if (!f) {
        log::warning("Analytics: cannot open " + path->string());
        return false;
    }
    std::string line = json + "\n";
    bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // The call stands left of `&& ok`, so the flush and the close below run even after a short
    // write.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        log::warning("Analytics: cannot write " + path->string());
    return ok;
}

} // namespace

std::string Analytics::jsonString(std::string_view text) {
    return json::quote(text);
}

bool Analytics::customEvent(std::string_view name, const AnalyticsData& data) {
    // Leaves both the outer object and "data" open for the loop to fill.
    std::string json = R"({"type":"customEvent","name":)" + jsonString(name) + R"(,"data":{)";
    bool first = true;
    // The map iterates in key order, so equal data gives equal text.
    for (const auto& [key, value] : data) {
        if (!first)
            json += ',';
        first = false;
        json += jsonString(key) + ":" + jsonValue(value);
    }
    // Closes "data" and then the outer object; an event without data ends in "data":{}}.
    json += "}}";
    return appendLine(json);
}

bool Analytics::setUserBirthYear(int birthYear) {
    return appendLine(R"({"type":"userProperty","birthYear":)" + std::to_string(birthYear) + "}");
}

bool Analytics::setUserGender(AnalyticsGender gender) {
    const char* text = gender == AnalyticsGender::Male     ? "male"
                       : gender == AnalyticsGender::Female ? "female"
                                                           : "unknown";
    return appendLine(R"({"type":"userProperty","gender":")" + std::string(text) + "\"}");
}

bool Analytics::setUserId(std::string_view id) {
    return appendLine(R"({"type":"userProperty","userId":)" + jsonString(id) + "}");
}

bool Analytics::transaction(std::string_view productId, double amount, std::string_view currency,
                            std::string_view receiptPurchaseData, std::string_view signature) {
    // A non-finite amount becomes null, so the line stays valid JSON.
    return appendLine(R"({"type":"transaction","productId":)" + jsonString(productId) +
                      R"(,"amount":)" + jsonNumber(amount) + R"(,"currency":)" +
                      jsonString(currency) + R"(,"receiptPurchaseData":)" +
                      jsonString(receiptPurchaseData) + R"(,"signature":)" + jsonString(signature) +
                      "}");
}

} // namespace engine
