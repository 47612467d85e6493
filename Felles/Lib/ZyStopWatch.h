#pragma once

#include <QDialog>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class QTableWidget;

// One watch of the stopwatch: how often it was started and the clock ticks it ran.
class TZwSingleWatch {
public:
    using TClock = std::chrono::steady_clock;

    int StartCount = 0;
    qint64 TotalTime = 0;
    QString Description;

    // Counts a start; a start while running begins the run again.
    void Start();
    // Adds the ticks since the start; nothing when not running.
    void Stop();
    bool Running() const { return m_started.has_value(); }

private:
    std::optional<TClock::time_point> m_started;
};

// A developer's profiling aid: numbered watches, each counting its starts and the clock
// ticks it accumulated, and a results window.
//
// The clock is std::chrono::steady_clock; its ticks stand where the processor's clock
// ticks stood, and Divisor is as many of them as make a microsecond.
class TZyStopWatch {
public:
    explicit TZyStopWatch(int divisor = 90);
    ~TZyStopWatch();
    TZyStopWatch(const TZyStopWatch&) = delete;
    TZyStopWatch& operator=(const TZyStopWatch&) = delete;

    // Watch `number`, made (with every watch before it) when missing.
    TZwSingleWatch& GetWatch(int number);
    // Appends empty watches until there are number + 1.
    void EnsureWatches(int number);
    int GetCount() const { return static_cast<int>(m_watches.size()); }
    // Shows the watches in the results window, modally.
    void ShowResults();

    // Clock ticks per microsecond.
    int Divisor;

private:
    std::vector<std::unique_ptr<TZwSingleWatch>> m_watches;
};

// The process-wide stopwatch, made on first use with divisor 400.
TZyStopWatch& ZyStopWatch();

// Sets the process-wide stopwatch's divisor from the clock's speed and traces it. The
// processor speed of the registry named the rate of the processor's tick counter, which
// this platform does not keep; the steady clock's own rate takes its place.
void SetStopWatchSpeedFromRegistry();

// A duration in microseconds as "1 h 2 min 3 sec 4 ms " (hours, minutes and seconds only
// when above 0); below 50 ms followed by the microseconds, "mikrosec".
QString ZyFormatDuration(qint64 microseconds);

// The stopwatch's results: one row per watch under the header row.
class TfrmStopWatch : public QDialog {
    Q_OBJECT
public:
    explicit TfrmStopWatch(QWidget* parent = nullptr);

    QTableWidget* Grid() const { return m_grid; }

private:
    QTableWidget* m_grid = nullptr;
};
