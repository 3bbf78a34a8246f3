// Decoding the embedded resources and serving the pictures through the page
// server, as the web views ask for them: no cache, every request decodes.
//
//   resources_bench [benchmark flags]
//
// After Google Benchmark's own cases it prints the median time to serve one
// picture (the budget is 5 ms on one core) and the decoded throughput.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/core/page_server.h"
#include "manifest/resource_table.h"

namespace {

// Members are initialized in declaration order, so the server is built only after the provider and
// the security settings it takes by reference exist; putting server above either of them would
// hand it an unconstructed object.
struct Fixture {
    std::unique_ptr<manifest::ResourceProvider> resources =
        manifest::box_resource_table(manifest::prepare_resource_table());
    // An immediately invoked lambda lets the field start from default settings with only the
    // content security policy changed.
    manifest::SecuritySettings security = [] {
        manifest::SecuritySettings s;
        s.content_security_policy = "default-src 'self'; style-src 'self'; script-src 'self'";
        return s;
    }();
    host::PageServer server{*resources, security};
    std::vector<std::string> pictures;  // request paths, blanks escaped

    Fixture() {
        // Only paths ending in ".png" become requests; each space becomes "%20" and every other
        // character is copied, so "a b.png" is requested as "a%20b.png".
        for (auto [path, data] : resources->list_resources()) {
            if (!path.ends_with(".png")) continue;
            std::string request;
            for (char c : path) request += c == ' ' ? std::string("%20") : std::string(1, c);
            pictures.push_back(request);
        }
    }
};

// A function-local static is built on the first call and then shared by every benchmark and by
// print_summary, so the resource table is prepared only once per run.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_DecodeAllResources(benchmark::State& state) {
    auto& f = fixture();
    auto rows = f.resources->list_resources();
    // Bytes add up over all iterations, and the library divides the total by the measured time to
    // report a rate.
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& [path, data] : rows) {
            auto decoded = f.resources->get_resource(path);
            bytes += static_cast<std::int64_t>(decoded->size());
            benchmark::DoNotOptimize(decoded);
        }
    }
    state.SetBytesProcessed(bytes);
    // One item is one decoded resource, so three rows over ten iterations give 30 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}
BENCHMARK(BM_DecodeAllResources)->Unit(benchmark::kMillisecond);

// Each iteration serves every picture once through the server, so its time covers the whole
// picture set rather than a single picture.
void BM_ServeEveryPicture(benchmark::State& state) {
    auto& f = fixture();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& request : f.pictures) {
            host::PageResponse r = f.server.serve(request);
            bytes += static_cast<std::int64_t>(r.body.size());
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(f.pictures.size()));
}
BENCHMARK(BM_ServeEveryPicture)->Unit(benchmark::kMillisecond);

// Each iteration serves one page request, and the result is reported in microseconds rather than
// milliseconds.
void BM_ServePage(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) benchmark::DoNotOptimize(f.server.serve("/index.html"));
}
BENCHMARK(BM_ServePage)->Unit(benchmark::kMicrosecond);

// The median over pictures of each picture's median serving time.
void print_summary() {
    using Clock = std::chrono::steady_clock;
    auto& f = fixture();
    // Seven rounds is an odd count, so after nth_element index 3 holds the true middle time of
    // each picture.
    constexpr int kRounds = 7;
    std::vector<double> medians;
    double total_ms = 0;
    double total_bytes = 0;
    for (const std::string& request : f.pictures) {
        std::vector<double> times;
        for (int i = 0; i < kRounds; ++i) {
            auto start = Clock::now();
            host::PageResponse r = f.server.serve(request);
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            times.push_back(ms);
            total_ms += ms;
            total_bytes += static_cast<double>(r.body.size());
        }
        // nth_element puts the fourth smallest time at index 3 without fully sorting the other
        // six.
        std::nth_element(times.begin(), times.begin() + kRounds / 2, times.end());
        medians.push_back(times[kRounds / 2]);
    }
    std::sort(medians.begin(), medians.end());
    std::printf("\npictures served: %zu\n", medians.size());
    // After sorting, index size/2 is the middle picture, or the upper middle for an even count,
    // and back() is the slowest picture's median.
    std::printf("median per picture: %.3f ms (slowest picture %.3f ms; budget 5 ms)\n", medians[medians.size() / 2],
                medians.back());
    // The rate counts only time spent inside serve, not the timing overhead: 35,000,000 bytes over
    // 500 ms gives 35 / 0.5 = 70.0 MB/s.
    std::printf("throughput: %.1f MB/s decoded\n", total_bytes / 1e6 / (total_ms / 1e3));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Exits with status 1 when flags remain that the library did not consume.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The summary runs after the library has shut down, outside its timing, and reuses the same
    // fixture.
    print_summary();
    return 0;
}
