/*
 * Checks that create_windows places the vase, toy and card windows by the logical size of the
 * first monitor listed, and gives each window its fixed options. A monitor error creates nothing,
 * and a failed creation stops the later windows. Also checks how logical_extent rounds and
 * saturates, and that set_window_visible asks nothing of the host for a window that does not
 * exist.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "fake_platform.h"
#include "shell/windows.h"

namespace {

using shell_test::FakeHost;

struct Point {
    double x, y;
    bool operator==(const Point&) const = default;
};

struct PlacementCase {
    const char* name;
    std::vector<host::Monitor> monitors;
    Point vase, stuffie, card;
};

void PrintTo(const Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name << ": " << c.monitors.size() << " monitor(s), vase ";
    PrintTo(c.vase, os);
    *os << ", stuffie ";
    PrintTo(c.stuffie, os);
    *os << ", card ";
    PrintTo(c.card, os);
}

// The physical size is divided by the scale to give the logical size that the positions are taken
// from.
host::Monitor monitor(std::uint32_t w, std::uint32_t h, double scale) {
    host::Monitor m;
    m.width = w;
    m.height = h;
    m.scale_factor = scale;
    return m;
}

// The int32 maximum as a double, so that the saturated rows compare exactly against the double
// positions.
constexpr double kMax = std::numeric_limits<std::int32_t>::max();

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, WindowsLandAtTheTablePositions) {
    const PlacementCase& c = GetParam();
    FakeHost host;
    host.platform->monitors = c.monitors;
    ASSERT_TRUE(shell::create_windows(host.handle).ok());

    ASSERT_EQ(host.platform->created, (std::vector<std::string>{"vase", "stuffie", "card"}));
    const auto at = [&](const char* label) {
        const auto& o = host.platform->windows.at(label).options;
        // Every window is expected to carry an explicit position; both coordinates are read as
        // set.
        return Point{*o.x, *o.y};
    };
    EXPECT_EQ(at("vase"), c.vase);
    EXPECT_EQ(at("stuffie"), c.stuffie);
    EXPECT_EQ(at("card"), c.card);
}

// In each row, with logical width W and height H, the vase sits at (W−470, H−610), the toy at
// (W−260, H−340), the card at (W−700, H−340). For 1920×1080 at scale 1.5, W = 1280 and H = 720, so
// the vase is at (810, 110). 3840×2160 at scale 2 gives the same places as 1920×1080 at 1, and so
// does having no monitor.
INSTANTIATE_TEST_SUITE_P(
    Screens, Placement,
    testing::Values(
        PlacementCase{"FullHdAtOne", {monitor(1920, 1080, 1)}, {1450, 470}, {1660, 740}, {1220, 740}},
        PlacementCase{"UhdAtTwo", {monitor(3840, 2160, 2)}, {1450, 470}, {1660, 740}, {1220, 740}},
        PlacementCase{"FullHdAtOneAndHalf", {monitor(1920, 1080, 1.5)}, {810, 110}, {1020, 380}, {580, 380}},
        // 1366 / 1.5 = 910.67 and 768 / 1.5 = 512: cut toward zero.
        PlacementCase{"FractionCut", {monitor(1366, 768, 1.5)}, {440, -98}, {650, 172}, {210, 172}},
        // Only the first monitor listed counts.
        PlacementCase{"FirstListedWins",
                      {monitor(1280, 720, 1), monitor(1920, 1080, 1)},
                      {810, 110},
                      {1020, 380},
                      {580, 380}},
        // 0 / 0 is not a number: W = H = 0.
        PlacementCase{"NaNIsZero", {monitor(0, 0, 0)}, {-470, -610}, {-260, -340}, {-700, -340}},
        // A quotient beyond int32 saturates.
        PlacementCase{"Saturates", {monitor(1920, 1080, 0)}, {kMax - 470, kMax - 610}, {kMax - 260, kMax - 340},
                      {kMax - 700, kMax - 340}},
        PlacementCase{"NoMonitor", {}, {1450, 470}, {1660, 740}, {1220, 740}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogicalExtent, SaturatesAtBothEnds) {
    // 4'000'000'000 is above the int32 maximum, so the result is held at the maximum.
    EXPECT_EQ(shell::logical_extent(4'000'000'000u, 1.0), std::numeric_limits<std::int32_t>::max());
    // 1920 / −0.0 is negative infinity, which saturates to the int32 minimum.
    EXPECT_EQ(shell::logical_extent(1920, -0.0), std::numeric_limits<std::int32_t>::min());
    // 3 / −2 = −1.5, which is cut toward zero to −1, not floored to −2.
    EXPECT_EQ(shell::logical_extent(3, -2.0), -1);  // toward zero, not down
}

TEST(CreateWindows, OptionsOfEveryWindow) {
    FakeHost host;
    ASSERT_TRUE(shell::create_windows(host.handle).ok());
    struct Row {
        const char* label;
        const char* url;
        const char* title;
        double w, h;
        bool skip_taskbar;
    };
    // The three windows differ only in page, title, size and whether they appear in the taskbar;
    // the shared flags are checked for every row.
    for (const Row& r : {Row{"vase", "index.html?type=vase", "Florivex", 450, 550, false},
                         Row{"stuffie", "index.html?type=stuffie", "Stuffie", 250, 280, true},
                         Row{"card", "index.html?type=card", "Card", 220, 280, true}}) {
        SCOPED_TRACE(r.label);
        const host::WindowOptions& o = host.platform->windows.at(r.label).options;
        EXPECT_EQ(o.url, r.url);
        EXPECT_EQ(o.title, r.title);
        EXPECT_EQ(o.width, r.w);
        EXPECT_EQ(o.height, r.h);
        EXPECT_EQ(o.skip_taskbar, r.skip_taskbar);
        EXPECT_TRUE(o.transparent);
        EXPECT_FALSE(o.decorations);
        EXPECT_TRUE(o.always_on_top);
        EXPECT_FALSE(o.resizable);
        EXPECT_FALSE(o.maximizable);
        EXPECT_FALSE(o.shadow);
        EXPECT_FALSE(o.zoom_hotkeys);
        EXPECT_TRUE(o.visible && o.focused && o.closable && o.minimizable);
    }
}

TEST(CreateWindows, MonitorErrorCreatesNothing) {
    FakeHost host;
    // The monitor query itself fails, and its message is returned as it is.
    host.platform->monitors = host::Error{"no display"};
    const host::Status s = shell::create_windows(host.handle);
    EXPECT_EQ(s.error(), "no display");
    // Positions depend on the monitor, so the error stops creation before the first window.
    EXPECT_TRUE(host.platform->log({"create"}).empty());
}

TEST(CreateWindows, CreationFailureStopsLaterRows) {
    FakeHost host;
    host.platform->fail_create_window = "stuffie";
    const host::Status s = shell::create_windows(host.handle);
    EXPECT_EQ(s.error(), "cannot create stuffie");
    // Creation of the toy was tried and failed, and the card was never tried.
    EXPECT_EQ(host.platform->log({"create"}), (std::vector<std::string>{"create vase", "create stuffie"}));
    EXPECT_EQ(host.platform->created, std::vector<std::string>{"vase"});
}

TEST(SetWindowVisible, MissingWindowIsNotAsked) {
    FakeHost host;
    // No windows were created, so the lookup finds nothing and neither show nor hide reaches the
    // host.
    shell::set_window_visible(host.handle, "vase", false);
    EXPECT_TRUE(host.platform->log({"show", "hide"}).empty());
}

}  // namespace
