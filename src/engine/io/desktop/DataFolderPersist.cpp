// On the desktop the data folder is the disk itself: every file write and every store commit
// is synced before it returns, so nothing is left to copy.
#include "engine/io/DataFolder.h"

namespace engine::DataFolder {

void persist() {}

} // namespace engine::DataFolder
