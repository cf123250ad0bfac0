// studio-server: serves the studio's games list (Oyunlar.xml) and its icons on loopback,
// standing in for the studio's web server in demos and manual runs.
//
//   studio-server [--port 8765] [--root assets/studio] [--write-icons]
#include "StudioIcons.h"
#include "StudioServer.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    CLI::App cli{"Serves the studio's games list on 127.0.0.1"};
    int port = 8765;
    std::string root = "assets/studio";
    bool writeIcons = false;
    cli.add_option("--port", port, "port on 127.0.0.1 (0 = any free port)")
        ->check(CLI::Range(0, 65535));
    cli.add_option("--root", root, "folder whose files are served");
    cli.add_flag("--write-icons", writeIcons, "draw the game icons into the root folder and exit");
    CLI11_PARSE(cli, argc, argv);

    if (writeIcons)
        return studio::writeStudioIcons(root) ? 0 : 1;

    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) {
        std::fprintf(stderr, "studio-server: no folder %s\n", root.c_str());
        return 1;
    }
    studio::StudioServer server(root, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (!server.bind(port)) {
        std::fprintf(stderr, "studio-server: cannot bind 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("studio-server: serving %s on %s/ (games list %s/Oyunlar.xml)\n",
                std::filesystem::absolute(root).string().c_str(), server.baseUrl().c_str(),
                server.baseUrl().c_str());
    std::fflush(stdout);
    server.listen();
    return 0;
}
