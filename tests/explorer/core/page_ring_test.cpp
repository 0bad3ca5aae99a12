// The explorer's page ring: live feed, going live and offline with the reorder,
// page buttons, SelectPage and the PgUp / PgDn moves.

#include "explorer/core/page_ring.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veltrax {
namespace {

using Enabled = std::array<bool, RingPages>;

// A page is told apart by its first and last sample; the rest stays as it is.
uint16_t markOf(const Page& p) {
    return p.front();
}
void mark(Page& p, uint16_t v) {
    p.front() = v, p.back() = v;
}

Enabled enabledFrom(int first) {
    Enabled e{};
    for (int k = first; k < RingPages; ++k)
        e[static_cast<size_t>(k)] = true;
    return e;
}

// One 40 MB ring for the whole test program: each Rig marks it afresh.
WordRing& sharedRing() {
    static const std::unique_ptr<WordRing> words = std::make_unique<WordRing>();
    return *words;
}

struct Rig {
    WordRing* words = &sharedRing();
    PageRing ring{*words};
    std::unique_ptr<Page> feed = std::make_unique<Page>();

    // Old contents 100 + p in ring page p, zeros in between.
    Rig() {
        for (int p = 0; p < RingPages; ++p) {
            Page& page = words->pages[static_cast<size_t>(p)];
            page.fill(0);
            mark(page, static_cast<uint16_t>(100 + p));
        }
    }
    // The j-th page after going live carries 1000 + j.
    void feedPages(int n) {
        for (int j = 0; j < n; ++j) {
            mark(*feed, static_cast<uint16_t>(1000 + j));
            ASSERT_TRUE(ring.FeedLivePage(feed->data(), PageSamples, true));
        }
    }
    std::array<int, RingPages> marks() const {
        std::array<int, RingPages> m{};
        for (int p = 0; p < RingPages; ++p)
            m[static_cast<size_t>(p)] = markOf(words->pages[static_cast<size_t>(p)]);
        return m;
    }
};

std::array<int, RingPages> counting(int from0to12, int from13to19) {
    std::array<int, RingPages> m{};
    for (int p = 0; p < RingPages; ++p)
        m[static_cast<size_t>(p)] = p < 13 ? from0to12 + p : from13to19 + p - 13;
    return m;
}

TEST(PageRing, GoingOfflineReordersIntoTimeOrder) {
    const struct {
        int fed;                          // pages fed after going live
        std::array<int, RingPages> marks; // ring page p's mark after live off
        Enabled enabled;                  // page buttons after live off
        bool reordered;                   // goOffline's answer
    } rows[] = {
        // No page: nothing moves, only "9.5" is enabled.
        {0, counting(100, 113), enabledFrom(19), true},
        // Seven pages in 13..19, the thirteen older ring pages 7..19 in 0..12.
        {7, counting(107, 1000), enabledFrom(13), true},
        // 27 pages (CurrentPage 6): ring pages 0..6 to 13..19, 7..19 to 0..12.
        {27, counting(1007, 1020), enabledFrom(0), true},
        // 40 pages (CurrentPage 19): the ring is in time order already.
        {40, counting(1020, 1033), enabledFrom(0), false},
    };
    for (const auto& r : rows) {
        Rig rig;
        rig.ring.goLive();
        rig.feedPages(r.fed);
        EXPECT_EQ(rig.ring.goOffline(), r.reordered) << r.fed;
        EXPECT_EQ(rig.marks(), r.marks) << r.fed;
        EXPECT_EQ(rig.ring.buttons.enabled, r.enabled) << r.fed;
        EXPECT_EQ(rig.ring.buttons.bold, 19) << r.fed;
        EXPECT_EQ(rig.ring.CurrentPage, 19) << r.fed;
        EXPECT_EQ(rig.ring.PageOffsetMs, 9728) << r.fed;
        EXPECT_EQ(rig.ring.DataValid, r.fed > 0) << r.fed;
        EXPECT_EQ(rig.ring.hasValidDataPage(), r.fed > 0) << r.fed;
        // Last samples moved with their pages.
        EXPECT_EQ(rig.words->pages[19].back(), r.marks[19]) << r.fed;
    }
}

TEST(PageRing, ReorderedPagesKeepEverySample) {
    Rig rig;
    rig.ring.goLive();
    rig.feed->fill(7);
    rig.feedPages(3);
    ASSERT_TRUE(rig.ring.goOffline());
    // Fed page 1000 + 2 is the newest; its middle samples came along.
    EXPECT_EQ(markOf(rig.words->pages[19]), 1002);
    EXPECT_EQ(rig.words->pages[19][PageSamples / 2], 7);
    EXPECT_EQ(rig.words->pages[16][PageSamples / 2], 0); // old ring page 19
    EXPECT_EQ(markOf(rig.words->pages[16]), 119);
}

TEST(PageRing, GoingLiveKeepsTheRingAndDisablesEveryButton) {
    Rig rig;
    rig.ring.goLive();
    rig.feedPages(25);
    ASSERT_EQ(rig.ring.buttons.enabled, enabledFrom(0));
    const auto before = rig.marks();
    rig.ring.goLive();
    EXPECT_EQ(rig.marks(), before);
    EXPECT_EQ(rig.ring.buttons.enabled, Enabled{});
    EXPECT_EQ(rig.ring.CurrentPage, -1);
    EXPECT_FALSE(rig.ring.DataValid);
    EXPECT_FALSE(rig.ring.hasValidDataPage());
    EXPECT_EQ(rig.ring.selectedPage(), nullptr);
}

TEST(PageRing, LiveFeedFillsPagesInTurn) {
    const struct {
        int fed;           // pages fed after going live
        int current;       // CurrentPage afterwards
        int firstDisabled; // page buttons 0 .. firstDisabled - 1 enabled
    } rows[] = {{1, 0, 1}, {7, 6, 7}, {20, 19, 20}, {21, 0, 20}, {27, 6, 20}};
    for (const auto& r : rows) {
        Rig rig;
        rig.ring.goLive();
        rig.feedPages(r.fed);
        EXPECT_EQ(rig.ring.CurrentPage, r.current) << r.fed;
        EXPECT_EQ(rig.ring.PageOffsetMs, r.current * 512) << r.fed;
        EXPECT_EQ(rig.ring.buttons.bold, r.current) << r.fed;
        for (int k = 0; k < RingPages; ++k)
            EXPECT_EQ(rig.ring.buttons.enabled[static_cast<size_t>(k)], k < r.firstDisabled)
                << r.fed << " button " << k;
        // The page just stored is the current one.
        EXPECT_EQ(rig.ring.selectedPage(), rig.words->pages[static_cast<size_t>(r.current)].data());
        EXPECT_EQ(rig.ring.selectedPage()[0], 1000 + r.fed - 1) << r.fed;
        EXPECT_TRUE(rig.ring.hasValidDataPage());
    }
}

TEST(PageRing, TwentyFirstPageLandsInPageZero) {
    Rig rig;
    rig.ring.goLive();
    rig.feedPages(21);
    EXPECT_EQ(rig.ring.CurrentPage, 0);
    EXPECT_EQ(rig.ring.PageOffsetMs, 0);
    EXPECT_EQ(markOf(rig.words->pages[0]), 1020);
    EXPECT_EQ(markOf(rig.words->pages[1]), 1001);
    EXPECT_TRUE(rig.ring.buttons.enabled[0]);
    EXPECT_EQ(rig.ring.buttons.bold, 0);
}

TEST(PageRing, FeedCopiesAtMostOnePageAndOnlyWhileLive) {
    Rig rig;
    rig.ring.goLive();
    std::vector<uint16_t> twoPages(2 * PageSamples, 0);
    for (size_t n = 0; n < twoPages.size(); ++n)
        twoPages[n] = static_cast<uint16_t>(n < PageSamples ? 3 : 9);

    // Not live: nothing happens.
    EXPECT_FALSE(rig.ring.FeedLivePage(twoPages.data(), PageSamples, false));
    EXPECT_EQ(rig.ring.CurrentPage, -1);
    EXPECT_FALSE(rig.ring.DataValid);
    EXPECT_EQ(markOf(rig.words->pages[0]), 100);

    // More than a page: one page is copied and page 1 is untouched.
    EXPECT_TRUE(rig.ring.FeedLivePage(twoPages.data(), 2 * PageSamples, true));
    EXPECT_EQ(rig.words->pages[0].front(), 3);
    EXPECT_EQ(rig.words->pages[0].back(), 3);
    EXPECT_EQ(markOf(rig.words->pages[1]), 101);

    // Ten samples: only they are replaced.
    EXPECT_TRUE(rig.ring.FeedLivePage(twoPages.data() + PageSamples, 10, true));
    EXPECT_EQ(rig.words->pages[1][9], 9);
    EXPECT_EQ(rig.words->pages[1][10], 0);
    EXPECT_EQ(rig.words->pages[1].back(), 101);
    EXPECT_TRUE(rig.ring.DataValid);
}

TEST(PageRing, PageButtonsAndTheirCaptions) {
    const char* captions[RingPages] = {"0",   "0.5", "1.0", "1.5", "2.0", "2.5", "3.0",
                                       "3.5", "4.0", "4.5", "5.0", "5.5", "6.0", "6.5",
                                       "7.0", "7.5", "8.0", "8.5", "9.0", "9.5"};
    for (int k = 0; k < RingPages; ++k) {
        EXPECT_EQ(pageButtonCaption(k), captions[k]);
        Rig rig;
        rig.ring.buttons.enabled[3] = true;
        rig.ring.pageButton(k);
        EXPECT_EQ(rig.ring.CurrentPage, k);
        EXPECT_EQ(rig.ring.PageOffsetMs, k * 512);
        EXPECT_EQ(rig.ring.buttons.bold, k);
        for (int b = 0; b < RingPages; ++b)
            EXPECT_EQ(rig.ring.buttons.enabled[static_cast<size_t>(b)], b == k || b == 3)
                << k << " " << b;
        // The ring is not reordered and DataValid is not touched.
        EXPECT_EQ(markOf(rig.words->pages[static_cast<size_t>(k)]), 100 + k);
        EXPECT_FALSE(rig.ring.DataValid);
    }
}

TEST(PageRing, SelectPageTexts) {
    const struct {
        int n;
        bool zoom;
        std::optional<std::string> panel0; // none: panel 0 keeps its text
    } rows[] = {
        {0, false, "PAGE offset: 0 ms"},
        {3, false, "PAGE offset: 1536 ms"},
        {19, false, "PAGE offset: 9728 ms"},
        {0, true, std::nullopt},
        {19, true, std::nullopt},
    };
    for (const auto& r : rows) {
        Rig rig;
        rig.ring.buttons.enabled[5] = true;
        rig.ring.CurrentPage = 7;
        EXPECT_EQ(rig.ring.SelectPage(r.n, r.zoom), r.panel0) << r.n;
        EXPECT_EQ(rig.ring.buttons.bold, r.n);
        EXPECT_TRUE(rig.ring.buttons.enabled[static_cast<size_t>(r.n)]);
        EXPECT_TRUE(rig.ring.buttons.enabled[5]);
        EXPECT_EQ(rig.ring.CurrentPage, 7);
    }
}

TEST(PageRing, PageKeys) {
    enum Key { PgUp, PgDn };
    const struct {
        bool zoom;
        Key key;
        int page, position;       // before the key
        int newPage, newPosition; // after it
        bool changed;             // the page changed
    } rows[] = {
        // Overview: a page at a time, the zoom position to the top or the end.
        {false, PgUp, 3, 0, 2, 0, true},
        {false, PgUp, 3, 14, 2, 0, true},
        {false, PgUp, 0, 5, 0, 5, false},
        {false, PgUp, -1, 0, -1, 0, false},
        {false, PgDn, 3, 0, 4, 28, true},
        {false, PgDn, -1, 0, 0, 28, true},
        {false, PgDn, 19, 0, 19, 0, false},
        // Zoom view: 16 ms at a time, across the page ends.
        {true, PgUp, 3, 5, 3, 4, false},
        {true, PgUp, 3, 0, 2, 28, true},
        {true, PgUp, 0, 1, 0, 0, false},
        {true, PgUp, 0, 0, 0, 0, false},
        {true, PgDn, 3, 27, 3, 28, false},
        {true, PgDn, 3, 28, 4, 0, true},
        {true, PgDn, 19, 0, 19, 1, false},
        {true, PgDn, 19, 28, 19, 28, false},
    };
    for (const auto& r : rows) {
        Rig rig;
        if (r.page >= 0) rig.ring.pageButton(r.page);
        const int boldBefore = rig.ring.buttons.bold;
        const int offsetBefore = rig.ring.PageOffsetMs;
        int position = r.position;
        const bool changed =
            r.key == PgUp ? rig.ring.pageUp(r.zoom, position) : rig.ring.pageDown(r.zoom, position);
        const auto where = ::testing::Message()
                           << (r.zoom ? "zoom " : "overview ")
                           << (r.key == PgUp ? "PgUp " : "PgDn ") << r.page << "/" << r.position;
        EXPECT_EQ(changed, r.changed) << where;
        EXPECT_EQ(rig.ring.CurrentPage, r.newPage) << where;
        EXPECT_EQ(position, r.newPosition) << where;
        EXPECT_EQ(rig.ring.PageOffsetMs, r.changed ? r.newPage * 512 : offsetBefore) << where;
        EXPECT_EQ(rig.ring.buttons.bold, r.changed ? r.newPage : boldBefore) << where;
    }
}

TEST(PageRing, OverviewPgUpOnPageThreeShowsPageTwo) {
    Rig rig;
    rig.ring.DataValid = true;
    rig.ring.pageButton(3);
    int position = 0;
    ASSERT_TRUE(rig.ring.pageUp(false, position));
    EXPECT_EQ(rig.ring.PageOffsetMs, 1024);
    EXPECT_EQ(rig.ring.SelectPage(rig.ring.CurrentPage, false), "PAGE offset: 1024 ms");
    EXPECT_EQ(rig.ring.selectedPage(), rig.words->pages[2].data());
}

} // namespace
} // namespace veltrax
