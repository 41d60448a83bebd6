// Clearing graphics memory: every byte as memset leaves it, while the pages the
// process has never had (they read as zero) are neither written nor read.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <vector>

#include "hardware/graphics_memory.h"
#include "host/memory_pages.h"

namespace {

constexpr size_t page = 4096;
uint8_t* planes() {
    return &graphics_memory.planes[0][0][0];
}
constexpr size_t planes_size = sizeof graphics_memory.planes;
// Rounded up, so a last page that the planes fill only in part still counts.
constexpr size_t pages = (planes_size + page - 1) / page;

// The planes' pages given back to the kernel (they read as zero and are untouched
// again), then the given bytes written.
void fresh_planes(const std::vector<size_t>& written) {
    // madvise needs a page-aligned start, or it fails and stops the helper here. The last page is
    // left out because memory after the planes may share it, and dropping that page would zero
    // those bytes too.
    ASSERT_EQ(madvise(planes(), pages * page - page, MADV_DONTNEED), 0);
    // The part of the last page that belongs to the planes is zeroed by hand instead, which makes
    // that page count as touched from the start.
    std::memset(planes() + (pages - 1) * page, 0, planes_size - (pages - 1) * page);
    for (size_t at : written) planes()[at] = 0x5A;
    // Installed on every call, so a test that wants another query must set it after fresh_planes.
    graphics_memory_set_page_query(process_pages_untouched);
}

std::vector<bool> untouched_now() {
    // Must hold at least `pages` entries, as the query fills one flag per page.
    bool u[64];
    EXPECT_TRUE(process_pages_untouched(planes(), pages, u));
    return std::vector<bool>(u, u + pages);
}

TEST(GraphicsClear, TheQueryKnowsPagesNeverWritten) {
    fresh_planes({5 * page + 7});
    auto u = untouched_now();
    EXPECT_FALSE(u[5]);
    EXPECT_TRUE(u[4]);
    EXPECT_TRUE(u[6]);
    EXPECT_FALSE(u[pages - 1]);
}

struct ClearCase {
    const char* name;
    size_t start, length;        // the bytes cleared
    std::vector<size_t> written; // bytes set before
};

// The written bytes sit on both sides of each range's ends. In inside_one_page, offsets 100 and
// 299 must be cleared while 99 and 300 keep 0x5A. The range 32000 to 63999 starts inside page 7
// and ends inside page 15, with whole pages between.
const ClearCase clear_cases[] = {
    {"whole_planes", 0, planes_size, {0, 5 * page + 7, 31 * page + 1023, planes_size - 1}},
    {"one_page_of_graphics", 0, planes_size / 2, {3, planes_size / 2 - 1, planes_size / 2}},
    {"second_page", planes_size / 2, planes_size / 2, {planes_size / 2 - 1, planes_size / 2}},
    {"one_plane_across_pages", 32000, 32000, {31999, 32000, 40000, 63999, 64000}},
    {"inside_one_page",
     10 * page + 100,
     200,
     {10 * page + 99, 10 * page + 100, 10 * page + 299, 10 * page + 300}},
    {"nothing_written", 0, planes_size, {}},
};

class GraphicsClearCases : public testing::TestWithParam<ClearCase> {};

TEST_P(GraphicsClearCases, ClearsAsMemsetAndLeavesUntouchedPagesAlone) {
    const ClearCase& c = GetParam();
    fresh_planes(c.written);
    auto before = untouched_now();
    // The model starts at zero because pages given back read as zero.
    std::vector<uint8_t> want(planes_size, 0);
    for (size_t at : c.written) want[at] = 0x5A;
    std::memset(want.data() + c.start, 0, c.length);
    gfx_zero(planes() + c.start, c.length);
    // An untouched page that gfx_zero wrote to would turn false here.
    EXPECT_EQ(untouched_now(), before);
    EXPECT_TRUE(gfx_is_zero(planes() + c.start, c.length));
    // The zero check must not bring pages in either.
    EXPECT_EQ(untouched_now(), before);
    // Last, as reading the pages makes them the process's.
    EXPECT_EQ(std::memcmp(planes(), want.data(), planes_size), 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, GraphicsClearCases, testing::ValuesIn(clear_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsClear, IsZeroFindsAByteOnAnyPage) {
    for (size_t at :
         {size_t{0}, 5 * page + 7, 31 * page + 1023, size_t{32000 * 4}, planes_size - 1}) {
        fresh_planes({at});
        EXPECT_FALSE(gfx_is_zero(planes(), planes_size)) << at;
        EXPECT_FALSE(gfx_is_zero(planes() + at, 1)) << at;
        if (at > 0) {
            EXPECT_TRUE(gfx_is_zero(planes(), at)) << at;
        }
        // For the last byte this range is empty, and an empty range counts as zero.
        EXPECT_TRUE(gfx_is_zero(planes() + at + 1, planes_size - at - 1)) << at;
    }
}

// Without the host's word (a test's machine, another system), every byte is written.
bool cannot_tell(const void*, size_t, bool*) {
    // The flags are left unset, so a caller must not read them after false.
    return false;
}

TEST(GraphicsClear, WithoutTheHostsWordEveryPageIsWritten) {
    for (UntouchedPages query : {UntouchedPages{nullptr}, UntouchedPages{cannot_tell}}) {
        fresh_planes({7 * page});
        graphics_memory_set_page_query(query);
        gfx_zero(planes(), planes_size);
        EXPECT_TRUE(gfx_is_zero(planes(), planes_size));
        // untouched_now asks process_pages_untouched directly, whichever query is installed.
        for (bool u : untouched_now()) EXPECT_FALSE(u);
    }
    // The query is global and would otherwise carry over into later tests.
    graphics_memory_set_page_query(nullptr);
}

TEST(GraphicsClear, ResetAndPageClearLeaveZeroPlanes) {
    // Offsets 1 and 100000 lie in graphics page 0 and 200000 in page 1, so clearing page 1 must
    // leave the first.
    fresh_planes({1, 100000, 200000});
    graphics_memory.drawing_page = 1;
    gfx_clear_drawing_page();
    EXPECT_EQ(graphics_memory.planes[0][0][1], 0x5A);
    EXPECT_TRUE(gfx_is_zero(graphics_memory.planes[1][0], sizeof graphics_memory.planes[1]));
    graphics_memory_reset();
    EXPECT_TRUE(gfx_is_zero(planes(), planes_size));
    EXPECT_EQ(graphics_memory.drawing_page, 0);
    // The reset is more than a zero fill: this palette entry must come back as its own index.
    EXPECT_EQ(graphics_memory.digital_palette[7], 7);
    graphics_memory_set_page_query(nullptr);
}

} // namespace
