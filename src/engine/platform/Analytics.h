// The analytics service: custom events with data, user properties and purchase
// transactions, appended as one JSON object per line to "analytics.jsonl" in the persistent
// data folder (each line flushed as it is written).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using AnalyticsValue = std::variant<bool, int, double, std::string>;
using AnalyticsData = std::map<std::string, AnalyticsValue>;

enum class AnalyticsGender { Male, Female, Unknown };

class Analytics {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    /// {"type":"customEvent","name":...,"data":{...}}
    static bool customEvent(std::string_view name, const AnalyticsData& data = {});
    /// {"type":"userProperty","birthYear":N}
    static bool setUserBirthYear(int birthYear);
    /// {"type":"userProperty","gender":"male"|"female"|"unknown"}
    static bool setUserGender(AnalyticsGender gender);
    /// {"type":"userProperty","userId":...}
    static bool setUserId(std::string_view id);
    /// {"type":"transaction","productId":...,"amount":N,"currency":...,"receiptPurchaseData":...,
    /// "signature":...}
    static bool transaction(std::string_view productId, double amount, std::string_view currency,
                            std::string_view receiptPurchaseData, std::string_view signature);

    /// `text` as a JSON string literal (quotes included).
    static std::string jsonString(std::string_view text);
};

} // namespace engine
