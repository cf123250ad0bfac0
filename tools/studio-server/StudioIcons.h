// The studio's game icons (64 x 64 PNG), drawn in code so they can be rebuilt at any time:
// `studio-server --write-icons` writes them into the served folder.
#pragma once

#include <filesystem>

namespace studio {

/// Writes every icon into `folder`. False (and a message on stderr) when one fails.
bool writeStudioIcons(const std::filesystem::path& folder);

} // namespace studio
