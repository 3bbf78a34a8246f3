// Compresses the embedded resources into Brotli streams, one stream for
// each distinct content.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace embed {

struct PackInput {
    std::string key;              // "/index.html", "/cards/Card1a.png"
    std::vector<std::uint8_t> content;
    int quality = 11;             // 0..11
    bool text = false;            // tunes the encoder for UTF-8 text
};

struct PackedStreams {
    std::vector<std::vector<std::uint8_t>> streams;  // distinct contents, first use first
    std::vector<std::size_t> stream_of;              // per input, its stream
};

// Compresses every distinct content once, spread over `threads` threads.
// Throws std::runtime_error when the encoder fails.
PackedStreams pack_streams(const std::vector<PackInput>& inputs, unsigned threads);

}  // namespace embed
