/*
 * Serves the embedded resources. prepare_resource_table gathers the embedded spans into a
 * ResourceTable. get_resource finds a row through the path index, or by a scan when there is none,
 * and decodes that row's Brotli stream into new bytes. list_resources hands out the stored
 * compressed bytes unchanged, and hashes_for_page joins the global hashes with a page's own.
 * box_resource_table moves the table into a private ResourceProvider whose methods forward to
 * these free functions.
 */
#include "manifest/resource_table.h"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

#include "manifest/embedded_data.h"

namespace manifest {
namespace {

const ResourceEntry* find_entry(const ResourceTable& table, std::string_view path) {
    // With no slots the lookup compares every row's path in table order and returns the first
    // match.
    if (table.index.slots.empty()) {
        for (const ResourceEntry& entry : table.entries)
            if (entry.resource_path == path) return &entry;
        return nullptr;
    }
    // Masking by size − 1 equals modulo only because the slot count is a power of two: with 8
    // slots, a hash ending in binary 1101 lands in slot 5.
    std::size_t slot = resource_path_hash(table.index.seed, path) & (table.index.slots.size() - 1);
    std::uint16_t row = table.index.slots[slot];
    // Slots hold row + 1 so that 0 can mark an empty slot; the bound check keeps a stray slot
    // value from indexing past the entries.
    if (row == 0 || row > table.entries.size()) return nullptr;
    const ResourceEntry& entry = table.entries[row - 1];
    // The index has no probing, so a slot holds at most one candidate; an absent path that hashes
    // into a used slot is caught by this comparison.
    return entry.resource_path == path ? &entry : nullptr;
}

// The whole decoded stream, or nothing when it is not one complete,
// valid Brotli stream.
std::optional<Bytes> decode_stream(std::span<const std::uint8_t> stream) {
    struct DecoderFree {
        void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
    };
    std::unique_ptr<BrotliDecoderState, DecoderFree> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    // The output buffer starts at the compressed size, but at least 64 bytes, and doubles whenever
    // the decoder asks for room: a 40-byte stream gets 64, then 128, 256 and so on.
    Bytes out(std::max<std::size_t>(stream.size(), 64));
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    std::size_t total_out = 0;
    for (;;) {
        // total_out counts every byte written so far, so each round's window starts right after
        // them; both pointers are recomputed because the resize may move the buffer.
        std::size_t available_out = out.size() - total_out;
        std::uint8_t* next_out = out.data() + total_out;
        BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                                   &available_out, &next_out, &total_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                if (available_in != 0) return std::nullopt;  // bytes after the stream's end
                out.resize(total_out);
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                out.resize(out.size() * 2);
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the stream ends too early
            case BROTLI_DECODER_RESULT_ERROR:
                return std::nullopt;
        }
    }
}

class BoxedResourceTable final : public ResourceProvider {
public:
    // The table is moved in because ResourceTable cannot be copied.
    explicit BoxedResourceTable(ResourceTable table) : table_(std::move(table)) {}
    std::optional<Bytes> get_resource(std::string_view path) const override {
        return manifest::get_resource(table_, path);
    }
    std::vector<StoredResource> list_resources() const override { return manifest::list_resources(table_); }
    std::vector<InlineScriptHash> hashes_for_page(std::string_view path) const override {
        return manifest::hashes_for_page(table_, path);
    }

private:
    ResourceTable table_;
};

}  // namespace

ResourceTable prepare_resource_table() {
    ResourceTable table;
    table.entries = embedded::resource_entries();
    table.inline_script_hashes = embedded::page_script_hashes();
    table.index = embedded::resource_index();
    return table;
}

std::optional<Bytes> get_resource(const ResourceTable& table, std::string_view path) {
    const ResourceEntry* entry = find_entry(table, path);
    if (!entry) return std::nullopt;
    // Each call decodes the stream anew; nothing is cached.
    return decode_stream(entry->data);
}

std::vector<StoredResource> list_resources(const ResourceTable& table) {
    std::vector<StoredResource> pairs;
    pairs.reserve(table.entries.size());
    // Each pair views the row's path and stored bytes without decoding them.
    for (const ResourceEntry& entry : table.entries) pairs.emplace_back(entry.resource_path, entry.data);
    return pairs;
}

std::vector<InlineScriptHash> hashes_for_page(const ResourceTable& table, std::string_view path) {
    // Global hashes come first, then those of every row whose page path equals `path` exactly;
    // several matching rows all contribute, in table order.
    std::vector<InlineScriptHash> hashes(table.global_hashes.begin(), table.global_hashes.end());
    for (const PageHashes& page : table.inline_script_hashes)
        if (page.page_path == path) hashes.insert(hashes.end(), page.hashes.begin(), page.hashes.end());
    return hashes;
}

std::unique_ptr<ResourceProvider> box_resource_table(ResourceTable table) {
    return std::make_unique<BoxedResourceTable>(std::move(table));
}

}  // namespace manifest
