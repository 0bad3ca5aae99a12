#pragma once
// The explorer's statistics panel Panel3: the pulse-spacing counts of the
// current page (explorer/core/statistics.h) in the list lb1, with "Run", "Sort",
// "Save" and "Close" under it and the same four in lb1's popup menu.
//
//   Panel1 (raster, 1000 x 512)
//   +----------------------+----------------------+
//   |                      | Panel3  490, 0       |
//   |                      | lb1 504 x 460        |
//   |                      |                      |
//   |                      | Close Save  Run Sort |  y 475
//   +----------------------+----------------------+
//
// Main thread only. A run lets pending events run between its 22 steps, so
// the window and the decoder go on while it counts; the panel takes what it
// reads from the explorer through StatisticsHost and reaches into nothing else.

#include "explorer/core/statistics.h"

#include <QFrame>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

namespace veltrax {

class InputRouter;

// What the panel needs of the explorer window.
struct StatisticsHost {
    std::function<const uint16_t*()> selectedPage; // PageRing::selectedPage
    std::function<int()> squelch;                  // TrackBar3's position now
    std::function<bool()> zoomed;                  // sbslow1 down
    std::function<QString()> dataDir;              // ends with "/"
    std::function<void(const QString&)> message;   // the message panel
    std::function<void()> render;                  // RenderRaster
};

// The local date and time now, for the names of the files the explorer writes.
LocalDateTime localNow();

class StatisticsPanel : public QFrame {
    Q_OBJECT
  public:
    // parent: Panel1. Hidden until open().
    StatisticsPanel(QWidget* parent, StatisticsHost host);
    ~StatisticsPanel() override;

    // Shows the panel over the raster's mouse image, focus on "Run".
    void open();

    // The analysis ("Run", "Start"). Refused while a run is in progress and
    // without a current page; nothing at all in the zoom view.
    void Start1Click();
    // Sorted <-> analysis order ("Sort", "Re-Sort").
    void Sort1Click();
    // The statistics file in the data folder ("Save", "Save file"); throws
    // std::runtime_error when it cannot be written.
    void Savefile1Click();
    // Hides the panel and redraws the raster ("Close", and a click in lb1).
    void Close1Click();
    void lb1Click();

    bool running() const { return running_; }
    bool sorted() const { return sorted_; }
    const StatisticsResult& result() const { return run_.result(); }
    // The lines as lb1 shows them.
    const std::vector<std::string>& shownLines() const { return shown_; }

    // Adds the rows of lb1's right press and keys to the explorer's input table.
    void routeInput(InputRouter& input);

  private:
    void createList();
    // lb1's rows in the input table.
    bool listMenuPress(QObject* watched, QEvent* press);
    bool listKey(QObject* watched, QEvent* key);
    void createButtons();
    void createMenu();
    void showLines(const std::vector<std::string>& lines);
    // Shows a message and lets pending events run; false when the panel was
    // deleted meanwhile.
    bool report(const QString& text);

    StatisticsHost host_;
    StatisticsRun run_;
    std::vector<std::string> shown_;
    bool sorted_ = false; // unsorted at start
    bool running_ = false;

    QListWidget* lb1 = nullptr;
    QPushButton* Button3 = nullptr; // Close
    QPushButton* Button4 = nullptr; // Save
    QPushButton* Button5 = nullptr; // Run
    QPushButton* Button6 = nullptr; // Sort
    QMenu* PopupMenu1 = nullptr;
    QAction* Start1 = nullptr;
    QAction* Sort1 = nullptr;
    QAction* Savefile1 = nullptr;
    QAction* Close1 = nullptr;
};

} // namespace veltrax
