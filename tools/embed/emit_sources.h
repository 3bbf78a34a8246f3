// Writes the generated blob, its assembler wrapper and the C++ tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace embed {

struct BlobPiece {
    std::size_t offset = 0;
    std::size_t length = 0;
};

struct TableRow {
    std::string key;    // "/index.html"
    BlobPiece stream;   // its Brotli stream in the blob
};

struct GeneratedTables {
    std::vector<std::uint8_t> blob;          // streams, then the bridge scripts
    std::vector<TableRow> rows;              // fixed order
    std::string page_key;                    // "/index.html"
    std::string page_script_hash;            // "'sha256-...'"
    std::vector<std::uint8_t> icon_rgba;     // 16 x 16 x 4
    BlobPiece bridge_main, bridge_dialog, bridge_fs, bridge_shell;
};

// A seed and a power-of-two slot count for which every key lands in its own
// slot, or nothing when the search gives up.
struct SlotLayout {
    std::uint64_t seed = 0;
    std::vector<std::uint16_t> slots;  // row index + 1, or 0
};
std::optional<SlotLayout> find_slot_layout(const std::vector<TableRow>& rows);

// Writes embedded_blob.bin, embedded_blob.S and embedded_tables.cpp into
// `out_dir`. Throws std::runtime_error on failure.
void write_generated_sources(const GeneratedTables& tables, const std::filesystem::path& out_dir);

}  // namespace embed
