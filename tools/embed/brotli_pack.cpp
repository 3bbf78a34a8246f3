/*
 * Compresses each distinct resource content once with Brotli and records, for every input, which
 * stream holds its bytes. Inputs are first grouped by identical content in input order, so stream
 * numbers follow first use. Worker threads then claim stream indices from a shared counter, and
 * each writes only its own slot of the result.
 */
#include "tools/embed/brotli_pack.h"

#include <brotli/encode.h>

#include <atomic>
#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace embed {
namespace {

std::vector<std::uint8_t> compress(const PackInput& in) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(in.content.size()));
    std::size_t size = out.size();
    // Text inputs get the library's default window and text mode; all other inputs get the largest
    // window and generic mode.
    int window = in.text ? BROTLI_DEFAULT_WINDOW : BROTLI_MAX_WINDOW_BITS;
    if (!BrotliEncoderCompress(in.quality, window, in.text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC,
                               in.content.size(), in.content.data(), &size, out.data()))
        throw std::runtime_error("Brotli encoder failed for " + in.key);
    out.resize(size);
    return out;
}

}  // namespace

PackedStreams pack_streams(const std::vector<PackInput>& inputs, unsigned threads) {
    PackedStreams packed;
    // The keys view the inputs' own bytes, so two identical PNGs under different keys share one
    // stream number.
    std::map<std::string_view, std::size_t> seen;  // content -> stream
    std::vector<const PackInput*> first_use;
    for (const PackInput& in : inputs) {
        std::string_view content(reinterpret_cast<const char*>(in.content.data()), in.content.size());
        auto [it, fresh] = seen.try_emplace(content, first_use.size());
        if (fresh) first_use.push_back(&in);
        packed.stream_of.push_back(it->second);
    }
    packed.streams.resize(first_use.size());

    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::string failure;
    std::mutex failure_lock;
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread; after any failure, no
        // thread claims another index.
        for (std::size_t i = next++; i < first_use.size() && !failed; i = next++) {
            try {
                packed.streams[i] = compress(*first_use[i]);
            } catch (const std::exception& e) {
                std::lock_guard lock(failure_lock);
                // If several streams fail, the message kept is whichever was written last.
                failure = e.what();
                failed = true;
            }
        }
    };
    {
        // The jthreads join when this block ends, so every worker has finished before `failed` is
        // read; a `threads` value of 0 or 1 runs all the work on the calling thread.
        std::vector<std::jthread> pool;
        for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(work);
        work();
    }
    if (failed) throw std::runtime_error(failure);
    return packed;
}

}  // namespace embed
