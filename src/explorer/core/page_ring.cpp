#include "explorer/core/page_ring.h"

#include <algorithm>
#include <cstring>

namespace veltrax {

namespace {

constexpr int LastPage = RingPages - 1;             // 19, the newest page after going offline
constexpr int LastZoomPosition = ZoomPositions - 1; // 28: rows 1,792 .. 2,047 on the screen

} // namespace

const uint16_t* PageRing::selectedPage() const {
    if (CurrentPage < 0 || CurrentPage > LastPage) return nullptr;
    return pageStore_.pages[static_cast<size_t>(CurrentPage)].data();
}

bool PageRing::FeedLivePage(const uint16_t* data, int count, bool live) {
    if (!live) return false;
    // After going live CurrentPage is -1, so the first page lands in page 0.
    const int next = CurrentPage + 1 > LastPage ? 0 : CurrentPage + 1;
    const int samples = std::clamp(count, 0, PageSamples);
    if (samples > 0) {
        std::memcpy(pageStore_.pages[static_cast<size_t>(next)].data(), data,
                    static_cast<size_t>(samples) * sizeof(uint16_t));
    }
    DataValid = true;
    setCurrent(next);
    return true;
}

void PageRing::goLive() {
    // The stored pages are kept: live pages overwrite them from page 0 on.
    DataValid = false;
    CurrentPage = -1;
    buttons.enabled.fill(false);
}

bool PageRing::goOffline() {
    PageOffsetMs = LastPage * PageMs; // 9,728
    if (CurrentPage == LastPage) return false;

    // Page p moves to (p + 19 - c) mod 20: the page after the newest one (c + 1)
    // becomes page 0. c = -1 (no page arrived) moves nothing. Rotating in place
    // swaps pages pairwise and needs no second 40 MB store.
    const int c = std::clamp(CurrentPage, -1, LastPage);
    std::rotate(pageStore_.pages.begin(), pageStore_.pages.begin() + (c + 1),
                pageStore_.pages.end());

    // The buttons mirror: button k takes the old state of button 19 - k. After
    // a run of n < 20 pages that enables exactly pages 20 - n .. 19.
    const std::array<bool, RingPages> before = buttons.enabled;
    for (int k = 0; k < LastPage; ++k)
        buttons.enabled[static_cast<size_t>(k)] = before[static_cast<size_t>(LastPage - k)];
    buttons.enabled[LastPage] = true;

    setCurrent(LastPage);
    return true;
}

std::optional<std::string> PageRing::SelectPage(int n, bool zoom) {
    if (n < 0 || n > LastPage) return std::nullopt;
    buttons.bold = n;
    buttons.enabled[static_cast<size_t>(n)] = true;
    if (zoom) return std::nullopt;
    return "PAGE offset: " + std::to_string(n * PageMs) + " ms";
}

void PageRing::pageButton(int k) {
    if (k < 0 || k > LastPage) return;
    setCurrent(k);
}

bool PageRing::pageUp(bool zoom, int& zoomPosition) {
    if (zoom && zoomPosition > 0) {
        --zoomPosition;
        return false;
    }
    if (CurrentPage <= 0) return false;
    // The overview starts the previous page at its top; the zoom view at its
    // end, so that the 64 ms just above the old screen follow on.
    zoomPosition = zoom ? LastZoomPosition : 0;
    setCurrent(CurrentPage - 1);
    return true;
}

bool PageRing::pageDown(bool zoom, int& zoomPosition) {
    if (zoom && zoomPosition < LastZoomPosition) {
        ++zoomPosition;
        return false;
    }
    if (CurrentPage >= LastPage) return false;
    // With no page selected (-1) this selects page 0.
    zoomPosition = zoom ? 0 : LastZoomPosition;
    setCurrent(CurrentPage + 1);
    return true;
}

void PageRing::setCurrent(int n) {
    CurrentPage = n;
    PageOffsetMs = n * PageMs;
    SelectPage(n, true);
}

std::string pageButtonCaption(int k) {
    // 0.5 s a page: "0", "0.5", "1.0", ..., "9.5".
    if (k == 0) return "0";
    return std::to_string(k / 2) + (k % 2 ? ".5" : ".0");
}

} // namespace veltrax
