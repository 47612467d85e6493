/*
 * Keeps numbered stopwatches on the steady clock and shows their totals in a modal table. A watch
 * counts its starts and adds up the clock ticks of each run. ShowResults turns ticks into
 * microseconds by dividing by Divisor, which SetStopWatchSpeedFromRegistry sets to the clock's own
 * ticks per microsecond, and ZyFormatDuration spells the result out.
 */
#include "ZyStopWatch.h"

#include "NAX_Dialogs.h"
#include "ZyDebugWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Ticks of the steady clock in one microsecond.
constexpr int kClockTicksPerMicrosecond = static_cast<int>(
    std::chrono::duration_cast<TZwSingleWatch::TClock::duration>(std::chrono::microseconds(1)).count());
// A clock coarser than a microsecond would give 0 here, and ShowResults would then divide by a
// divisor of 0; a nanosecond clock gives 1000.
static_assert(kClockTicksPerMicrosecond >= 1, "the stopwatch needs a clock finer than a microsecond");

} // namespace

void TZwSingleWatch::Start()
{
    ++StartCount;
    m_started = TClock::now();
}

void TZwSingleWatch::Stop()
{
    // A stop without a start, or a second stop, adds nothing.
    if (!m_started)
        return;
    // The run's length in clock ticks; the reset then marks the watch as stopped, so Running turns
    // false.
    TotalTime += (TClock::now() - *m_started).count();
    m_started.reset();
}

TZyStopWatch::TZyStopWatch(int divisor)
    : Divisor(divisor)
{
}

TZyStopWatch::~TZyStopWatch() = default;

TZwSingleWatch& TZyStopWatch::GetWatch(int number)
{
    EnsureWatches(number);
    return *m_watches[number];
}

void TZyStopWatch::EnsureWatches(int number)
{
    // Asking for watch 3 on an empty stopwatch makes watches 0 to 3.
    while (GetCount() < number + 1)
        m_watches.push_back(std::make_unique<TZwSingleWatch>());
}

void TZyStopWatch::ShowResults()
{
    TfrmStopWatch form;
    QTableWidget* grid = form.Grid();
    grid->setRowCount(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const TZwSingleWatch& watch = *m_watches[i];
        // Ticks to microseconds, rounded half away from zero: 2 500 ticks with divisor 1000 give
        // 3.
        const qint64 microseconds = std::llround(static_cast<double>(watch.TotalTime) / Divisor);
        const QStringList cells = {QString::number(i), QString::number(watch.StartCount),
                                   ZyFormatDuration(microseconds), watch.Description};
        for (int column = 0; column < cells.size(); ++column)
            grid->setItem(i, column, new QTableWidgetItem(cells[column]));
    }
    RunNaxDialog(form);
}

TZyStopWatch& ZyStopWatch()
{
    // 400 holds until SetStopWatchSpeedFromRegistry replaces it with the clock's rate.
    static TZyStopWatch stopWatch(400);
    return stopWatch;
}

void SetStopWatchSpeedFromRegistry()
{
    ZyStopWatch().Divisor = kClockTicksPerMicrosecond;
    ZyDebugWindow().Print(QStringLiteral("Stoppeklokke er satt med prosessorfart ") + QString::number(ZyStopWatch().Divisor));
}

QString ZyFormatDuration(qint64 microseconds)
{
    // Worked through: 3 723 004 567 µs is 3 723 004 ms, giving "1 h 2 min 3 sec 4 ms "; 1 234 µs
    // gives "1 ms 234 mikrosec", with the empty units above ms left out.
    const qint64 milliseconds = microseconds / 1000;
    QString text;
    const auto part = [&text](qint64 value, const char* unit) {
        if (value > 0)
            text += QString::number(value) + QLatin1Char(' ') + QLatin1String(unit) + QLatin1Char(' ');
    };
    part(milliseconds / 3600000, "h");
    part(milliseconds % 3600000 / 60000, "min");
    part(milliseconds % 60000 / 1000, "sec");
    text += QString::number(milliseconds % 1000) + QStringLiteral(" ms ");
    if (microseconds < 50000)
        text += QString::number(microseconds - milliseconds * 1000) + QStringLiteral(" mikrosec");
    return text;
}

TfrmStopWatch::TfrmStopWatch(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("StopWatch results"));
    // Four columns, which ShowResults fills per row in the order of these headers.
    m_grid = new QTableWidget(0, 4, this);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("WatchNr"), QStringLiteral("NumStarts"), QStringLiteral("Total Elapsed time"), QStringLiteral("Description")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto* bottomPanel = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottomPanel);
    bottomLayout->addStretch();
    auto* closeButton = new QPushButton(QStringLiteral("Close"), bottomPanel);
    // Accept ends the modal run that RunNaxDialog started.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    bottomLayout->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(bottomPanel);
    resize(520, 300);
}
