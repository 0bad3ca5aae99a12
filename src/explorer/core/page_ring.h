#pragma once
// The explorer's page ring: which of the 20 stored pages is shown, where it
// starts in the 20-page span, whether the stored pages are worth showing, and
// the state of the twenty page buttons. The pages themselves are the page
// store, a WordRing that the ring only points to; live pages go round it from
// page 19 back to page 0.
//
//   page p = 0..19, each 512 ms; button k jumps to page k ("0" .. "9.5" s)
//
// Main thread only (window events and the decoder's per-buffer event); nothing
// blocks. Every call that makes a page current also marks it on the buttons
// (bold and enabled); the window then takes status panel 0's text from
// SelectPage(CurrentPage, zoom), which repeats the marks harmlessly.

#include "base/page.h"

#include <array>
#include <optional>
#include <string>

namespace veltrax {

constexpr int PageMs = 512;
constexpr int ZoomPositions = 29; // 0..28, 16 ms each, 64 ms on the screen

struct PageButtons {
    std::array<bool, RingPages> enabled{}; // all disabled at start
    int bold = -1;                         // the current page's button, -1 for none
};

class PageRing {
  public:
    explicit PageRing(WordRing& pageStore) : pageStore_(pageStore) {}

    int CurrentPage = -1; // -1: none selected or filled yet
    int PageOffsetMs = 0; // CurrentPage x 512 while a page is current
    bool DataValid = false;
    PageButtons buttons;

    // The current page's samples under its two gates. Any selected page:
    // nullptr only while CurrentPage is -1; the samples need not be data
    // (live switched off before any page came leaves page 19 selected, and
    // the statistics analyse it).
    const uint16_t* selectedPage() const;
    // A page with valid data: nullptr also while DataValid is false. The
    // raster view, the strip and the cursors read only this one.
    const uint16_t* validDataPage() const { return DataValid ? selectedPage() : nullptr; }
    bool hasValidDataPage() const { return validDataPage() != nullptr; }

    // Live feed of one page (Count samples, at most one page): the next stored
    // page takes it, and it becomes current. Does nothing while not live.
    // True when it stored a page (the raster is then drawn).
    bool FeedLivePage(const uint16_t* data, int count, bool live);

    // Going live: no page yet, every page button disabled.
    void goLive();
    // Going offline: PageOffsetMs 9,728; unless page 19 is already current,
    // the stored pages are put into time order (newest in 19), the buttons follow
    // the mirror rule (button k takes the state of button 19 - k, button 19 is
    // enabled) and page 19 becomes current. True in that case: the caller shows
    // SelectPage's text and renders. False when page 19 was current already.
    bool goOffline();

    // Marks page n (0..19) on the buttons: bold, enabled, the others keep
    // their state. In the overview, the text for the status panel 0
    // ("PAGE offset: 9728 ms"); none in the zoom view. CurrentPage is not
    // touched.
    std::optional<std::string> SelectPage(int n, bool zoom);

    // A page button: that page becomes current (the caller releases live and
    // puts the zoom position to 0).
    void pageButton(int k);

    // PgUp / PgDn. zoomPosition (0..28) is changed as the key says; true when
    // the page changed (the caller shows SelectPage's text and renders). At
    // the ends (PgUp at 0 of page 0, PgDn at 28 of page 19) nothing changes.
    bool pageUp(bool zoom, int& zoomPosition);
    bool pageDown(bool zoom, int& zoomPosition);

  private:
    void setCurrent(int n);

    WordRing& pageStore_;
};

// The page buttons' captions: the page's start in seconds at 0.5 s a page.
std::string pageButtonCaption(int k);

} // namespace veltrax
