/*
 * Links script commands to the ads plugin, the browser's list of opened links and a screenshot
 * callback given by the caller. Handlers return an empty string for success and a message
 * otherwise.
 */
#include "adsplugin/AdsPlugin.h"
#include "app/ScriptDriver.h"
#include "app/commands/Commands.h"
#include "engine/platform/Browser.h"

namespace app {

void addPlatformCommands(ScriptDriver& d) {
    d.addCommand("ads", "EVENT:ready|fail|reward|close",
                 "the scripted ad service answers the pending request", [](const ScriptArgs& a) {
                     return adsplugin::AdsPlugin::Instance().scriptCommand(a.text("EVENT"))
                                ? std::string()
                                : "the ad service did not take '" + a.text("EVENT") + "'";
                 });
    d.addCheck("expect opened", "URL", "the browser was asked to open the link",
               [](const ScriptArgs& a) {
                   std::string seen;
                   // The link has to match in full. Links passed over on the way are gathered,
                   // each with a space before it, for the failure text.
                   for (const auto& url : engine::Browser::opened()) {
                       if (url == a.text("URL"))
                           return std::string();
                       seen += " " + url;
                   }
                   return "not opened; opened:" + (seen.empty() ? std::string(" nothing") : seen);
               });
}

void addScreenCommands(ScriptDriver& d, std::function<std::string(const std::string&)> shoot) {
    d.addCommand("screenshot", "FILE", "renders a frame and writes the screen as PNG",
                 [shoot](const ScriptArgs& a) {
                     // The handler keeps its own copy of shoot. Calling an empty std::function
                     // would throw, so that case is answered with a message.
                     return shoot ? shoot(a.text("FILE")) : std::string("no renderer");
                 });
}

} // namespace app
