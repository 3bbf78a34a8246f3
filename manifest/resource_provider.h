// The host's resource interface: how the host reads the embedded page and
// pictures that the manifest carries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace manifest {

struct InlineScriptHash {
    enum class Kind { script, style };
    Kind kind = Kind::script;
    std::string_view value;  // "'sha256-...'"
    bool operator==(const InlineScriptHash&) const = default;
};

using Bytes = std::vector<std::uint8_t>;
using StoredResource = std::pair<std::string_view, std::span<const std::uint8_t>>;

class ResourceProvider {
public:
    virtual ~ResourceProvider() = default;
    virtual void setup() {}
    // Decoded bytes of the resource at `path` (leading "/"), or nothing.
    virtual std::optional<Bytes> get_resource(std::string_view path) const = 0;
    // Every row with its stored (compressed) bytes, in the table's order.
    virtual std::vector<StoredResource> list_resources() const = 0;
    // The global hashes, then the page's own.
    virtual std::vector<InlineScriptHash> hashes_for_page(std::string_view path) const = 0;
};

}  // namespace manifest
