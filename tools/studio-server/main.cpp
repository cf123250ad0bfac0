// studio-server: serves the studio's games list (Oyunlar.xml) and its icons, standing in for
// the studio's web server in demos and manual runs; with --web-root, the game's web build
// beside them.
//
//   studio-server [--port 8765] [--host 127.0.0.1] [--root assets/studio] [--web-root DIR]
//                 [--port-file FILE] [--write-icons]
#include "StudioIcons.h"
#include "StudioServer.h"

#include <CLI/CLI.hpp>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// The IPv4 addresses of this machine's network interfaces other than loopback: where a
/// phone on the same network finds a server bound to every interface.
std::vector<std::string> networkAddresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    // On failure the result is empty, so main simply prints no network lines; there is no list to
    // free yet.
    if (getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface can have no address at all, so the null test must come first. The family
        // test then makes the cast to sockaddr_in below valid.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if ((ntohl(in->sin_addr.s_addr) >> 24) == 127)
            continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            out.emplace_back(text);
    }
    // The strings in the result are copies, so they outlive the list.
    freeifaddrs(list);
    return out;
}

// The error_code overload makes a missing or unreadable path count as "not a folder" instead of
// throwing out of main.
bool isFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Serves the studio's games list (and the game's web build)"};
    int port = 8765;
    std::string host = "127.0.0.1";
    std::string root = "assets/studio";
    std::string webRoot;
    std::string portFile;
    bool writeIcons = false;
    cli.add_option("--port", port, "port to listen on (0 = any free port)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--host,--bind", host,
                   "IPv4 address to listen on (default loopback; 0.0.0.0 = every interface, so a "
                   "phone on the same network can connect)");
    cli.add_option("--root", root, "folder whose files are served (the games list, its icons)");
    cli.add_option("--web-root", webRoot,
                   "also serve this folder (the game's web build; \"/\" is its index.html)");
    cli.add_option("--port-file", portFile,
                   "once listening, write the port to this file (for scripts that ask for port 0)");
    cli.add_flag("--write-icons", writeIcons, "draw the game icons into the root folder and exit");
    // On a bad option or --help this macro returns from main with CLI11's exit code, so nothing
    // below runs with unchecked values.
    CLI11_PARSE(cli, argc, argv);

    // Handled before the folder checks and the bind, so drawing icons needs no free port and
    // ignores --web-root.
    if (writeIcons)
        return studio::writeStudioIcons(root) ? 0 : 1;

    if (!isFolder(root)) {
        std::fprintf(stderr, "studio-server: no folder %s\n", root.c_str());
        return 1;
    }
    if (!webRoot.empty() && !isFolder(webRoot)) {
        std::fprintf(stderr, "studio-server: no folder %s\n", webRoot.c_str());
        return 1;
    }
    // Flushed per line because stdout is block-buffered when piped, which would hold the log back
    // from a script reading it.
    studio::StudioServer server(root, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (!webRoot.empty())
        server.serveWebFolder(webRoot);
    // Must come before the port file and the messages: with --port 0 the real number exists only
    // after binding, which is why they use server.port() and not the option.
    if (!server.bind(port, host)) {
        std::fprintf(stderr, "studio-server: cannot listen on %s:%d (%s)\n", host.c_str(), port,
                     "the address is not this machine's or the port is taken");
        return 1;
    }
    if (!portFile.empty()) {
        // Written whole under another name first, so a reader never sees half a number.
        const std::string partial = portFile + ".partial";
        // The temporary stream closes at the end of this statement, so the number is flushed to
        // disk before the rename. The partial file sits beside the target, keeping the rename
        // within one folder.
        std::ofstream(partial) << server.port() << "\n";
        std::error_code ec;
        std::filesystem::rename(partial, portFile, ec);
        if (ec) {
            std::fprintf(stderr, "studio-server: cannot write %s: %s\n", portFile.c_str(),
                         ec.message().c_str());
            return 1;
        }
    }
    std::printf("studio-server: serving %s on %s/ (games list %s/Oyunlar.xml)\n",
                std::filesystem::absolute(root).string().c_str(), server.baseUrl().c_str(),
                server.baseUrl().c_str());
    if (!webRoot.empty())
        std::printf("studio-server: the web build in %s at %s/\n",
                    std::filesystem::absolute(webRoot).string().c_str(), server.baseUrl().c_str());
    if (host == "0.0.0.0")
        for (const std::string& address : networkAddresses())
            std::printf("studio-server: on the local network at http://%s:%d/\n", address.c_str(),
                        server.port());
    // listen() blocks, so piped startup messages would otherwise stay in the buffer until the
    // first logged request.
    std::fflush(stdout);
    server.listen();
    return 0;
}
