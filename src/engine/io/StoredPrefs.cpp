/*
 * Serves typed preference reads and writes from one process-wide PrefsStore, opened on first use
 * if nothing opened it before. Getters look the key up in the store's loaded map and fall back to
 * a zero or empty value, while setters pass through to its committed write. Bools are stored as
 * ints and int arrays as Base64 text, so both rest on the int and string calls. Opening, closing
 * and Scope all work by replacing the one shared store.
 */
#include "engine/io/StoredPrefs.h"

#include "engine/core/Log.h"
#include "engine/io/Base64.h"
#include "engine/io/DataFolder.h"

#include <system_error>

namespace engine {
namespace {

// First byte of every stored array block; with another value here, arrays already saved would be
// refused by GetIntArray.
constexpr std::uint8_t kInt32ArrayType = 1;

std::unique_ptr<PrefsStore>& current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

// A store made in memory here stays current even if a data folder is set later, until open, close
// or exchange replaces it.
PrefsStore& store() {
    auto& s = current();
    if (!s) {
        if (DataFolder::isSet()) {
            s = PrefsStore::open(DataFolder::path() / PrefsStore::kFileName);
        } else {
            log::warning("Stored preferences used before a data folder was set; "
                         "values are kept in memory only");
            s = PrefsStore::openInMemory();
        }
    }
    return *s;
}

// A value of another kind gives nullptr, just like an absent key. The pointer leads into the
// store's map, so callers copy the value at once.
template <typename T> const T* get(std::string_view key) {
    const PrefValue* v = store().find(key);
    return v ? std::get_if<T>(v) : nullptr;
}

} // namespace

std::int32_t StoredPrefs::GetInt(std::string_view key) {
    const auto* v = get<std::int32_t>(key);
    return v ? *v : 0;
}

bool StoredPrefs::SetInt(std::string_view key, std::int32_t value) {
    return store().set(key, value);
}

float StoredPrefs::GetFloat(std::string_view key) {
    const auto* v = get<float>(key);
    return v ? *v : 0.0f;
}

bool StoredPrefs::SetFloat(std::string_view key, float value) {
    return store().set(key, value);
}

std::string StoredPrefs::GetString(std::string_view key) {
    const auto* v = get<std::string>(key);
    return v ? *v : std::string();
}

bool StoredPrefs::SetString(std::string_view key, std::string_view value) {
    return store().set(key, std::string(value));
}

bool StoredPrefs::HasKey(std::string_view key) {
    return store().find(key) != nullptr;
}

// Only 1 is true: a stored 2 reads as false.
bool StoredPrefs::GetBool(std::string_view key) {
    return GetInt(key) == 1;
}

bool StoredPrefs::SetBool(std::string_view key, bool value) {
    return SetInt(key, value ? 1 : 0);
}

std::vector<std::int32_t> StoredPrefs::GetIntArray(std::string_view key) {
    if (!HasKey(key))
        return {};
    const auto block = base64::decode(GetString(key));
    // Text that is not Base64 cannot come from SetIntArray: it is damage like a bad length.
    if (!block || block->empty() || (block->size() - 1) % 4 != 0) {
        log::error("Corrupt preference file for " + std::string(key));
        return {};
    }
    if ((*block)[0] != kInt32ArrayType) {
        log::error(std::string(key) + " is not a " + "Int32" + " array");
        return {};
    }
    // The length check above makes this exact: a 9-byte block holds (9 - 1) / 4 = 2 values.
    const std::size_t count = (block->size() - 1) / 4;
    std::vector<std::int32_t> values(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Lowest byte first whatever the host's byte order: 2C 01 00 00 gives 0x2C + (1 << 8) =
        // 300.
        const std::uint8_t* b = block->data() + 1 + 4 * i;
        const std::uint32_t u = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
        values[i] = static_cast<std::int32_t>(u);
    }
    return values;
}

bool StoredPrefs::SetIntArray(std::string_view key, std::span<const std::int32_t> values) {
    // An empty span still stores the type byte, so the key exists and reads back as an empty
    // array.
    std::vector<std::uint8_t> block(1 + 4 * values.size());
    block[0] = kInt32ArrayType;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto u = static_cast<std::uint32_t>(values[i]);
        for (int b = 0; b < 4; ++b)
            block[1 + 4 * i + b] = static_cast<std::uint8_t>(u >> (8 * b));
    }
    return SetString(key, base64::encode(block));
}

bool StoredPrefs::DeleteKey(std::string_view key) {
    return store().remove(key);
}

std::vector<PrefEntry> StoredPrefs::entries() {
    return store().entries();
}

bool StoredPrefs::keepsChanges() {
    return store().keepsChanges();
}

bool StoredPrefs::open(const std::filesystem::path& dataFolder) {
    // Closes the old store first; assignment alone would open the new one while the old still held
    // its database.
    current().reset();
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    current() = PrefsStore::open(dataFolder / PrefsStore::kFileName);
    // Also true for a file opened read-only, where sets are refused; keepsChanges() tells the two
    // apart.
    return current()->persistent();
}

bool StoredPrefs::openForReading(const std::filesystem::path& dataFolder) {
    current().reset();
    current() = PrefsStore::openForReading(dataFolder / PrefsStore::kFileName);
    return !current()->foundDamaged();
}

const PrefsStore& StoredPrefs::currentStore() {
    return store();
}

void StoredPrefs::openInMemory() {
    current().reset();
    current() = PrefsStore::openInMemory();
}

void StoredPrefs::close() {
    current().reset();
}

bool StoredPrefs::isOpen() {
    return current() != nullptr;
}

// The caller takes ownership of the previous store, still open, or null if there was none.
std::unique_ptr<PrefsStore> StoredPrefs::exchange(std::unique_ptr<PrefsStore> store) {
    std::swap(current(), store);
    return store;
}

StoredPrefs::Scope::Scope() : previous_(exchange(PrefsStore::openInMemory())) {}

// The previous store must be taken out before open(), which destroys whatever is current.
StoredPrefs::Scope::Scope(const std::filesystem::path& dataFolder) : previous_(exchange(nullptr)) {
    open(dataFolder);
}

StoredPrefs::Scope::~Scope() {
    // The scope's own store comes back as a temporary and closes here; a null previous_ leaves no
    // store open.
    exchange(std::move(previous_));
}

} // namespace engine
