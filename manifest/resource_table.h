// The embedded page and pictures, each stored as one Brotli stream in the
// program's constant data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "manifest/resource_provider.h"

namespace manifest {

struct ResourceEntry {
    std::string_view resource_path;      // leading "/"
    std::span<const std::uint8_t> data;  // one Brotli stream
};

struct PageHashes {
    std::string_view page_path;
    std::span<const InlineScriptHash> hashes;
};

// The hash of a resource path used by the table's index; the build's
// generator and the lookup must agree on it (FNV-1a, 64 bits, seeded).
constexpr std::uint64_t resource_path_hash(std::uint64_t seed, std::string_view path) {
    std::uint64_t h = 14695981039346656037ull ^ seed;
    for (char c : path) {
        h ^= static_cast<std::uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

// A collision-free index over `entries`: slot resource_path_hash(seed, path)
// modulo slots.size() (a power of two) holds the row's index + 1, or 0.
// Without slots a lookup scans the rows.
struct PathIndex {
    std::uint64_t seed = 0;
    std::span<const std::uint16_t> slots;
};

// A small record over constant tables; moved, never copied.
struct ResourceTable {
    std::span<const ResourceEntry> entries;
    std::span<const InlineScriptHash> global_hashes;
    std::span<const PageHashes> inline_script_hashes;
    PathIndex index;  // over `entries`

    ResourceTable() = default;
    ResourceTable(ResourceTable&&) = default;
    ResourceTable& operator=(ResourceTable&&) = default;
    ResourceTable(const ResourceTable&) = delete;
    ResourceTable& operator=(const ResourceTable&) = delete;
};

// The record over the program's embedded tables.
ResourceTable prepare_resource_table();

std::optional<Bytes> get_resource(const ResourceTable& table, std::string_view path);
std::vector<StoredResource> list_resources(const ResourceTable& table);
std::vector<InlineScriptHash> hashes_for_page(const ResourceTable& table, std::string_view path);

// The table behind the host's resource interface.
std::unique_ptr<ResourceProvider> box_resource_table(ResourceTable table);

}  // namespace manifest
