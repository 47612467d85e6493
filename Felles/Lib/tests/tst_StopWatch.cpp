/*
 * Tests the stopwatch's duration text, how watches are added on demand, the results dialog's grid
 * and the process-wide watch's timing. ShownResults installs a dialog hook that reads the grid and
 * presses Close, so ShowResults can run without a user. The hook that was set before is put back
 * afterwards.
 */
#include "NAX_Dialogs.h"
#include "ZyStopWatch.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Shows the results of the stopwatch and returns the grid's cells, header row first.
QList<QStringList> ShownResults(TZyStopWatch& stopWatch)
{
    QList<QStringList> rows;
    // SetNaxDialogHook returns the hook it replaces, which is kept so that it can be put back at
    // the end.
    const TNaxDialogHook previous = SetNaxDialogHook([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "StopWatch results");
        const auto* grid = dialog.findChild<QTableWidget*>();
        QStringList header;
        // Row zero of the result is the column titles, read from the header items. This expects
        // every column to have a header item.
        for (int column = 0; column < grid->columnCount(); ++column)
            header << grid->horizontalHeaderItem(column)->text();
        rows << header;
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < grid->columnCount(); ++column)
                cells << grid->item(row, column)->text();
            rows << cells;
        }
        // Pressing Close is what ends the dialog. The check below requires that this ends it as
        // Accepted rather than rejected.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "Close")
                button->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    stopWatch.ShowResults();
    // Putting back the previous hook keeps later dialogs from reaching this lambda, which captures
    // rows by reference and must not run once this function has returned.
    SetNaxDialogHook(previous);
    return rows;
}

} // namespace

TEST(StopWatch, FormatDuration)
{
    // Inputs are microseconds. Below 50000 the text ends in microseconds; from 50000 up they are
    // dropped and the text ends in "ms ". Units above ms are left out when zero, but ms always
    // shows. For example, 3723004000 is 3723 s plus 4 ms, which gives 1 h (3600 s), 2 min (120 s),
    // 3 sec and 4 ms.
    const std::pair<qint64, const char*> cases[] = {
        {0, "0 ms 0 mikrosec"},
        {1234, "1 ms 234 mikrosec"},
        {49999, "49 ms 999 mikrosec"},
        {50000, "50 ms "},
        {60000000, "1 min 0 ms "},
        {61001000, "1 min 1 sec 1 ms "},
        {3723004000, "1 h 2 min 3 sec 4 ms "},
        {3600000000, "1 h 0 ms "},
    };
    for (const auto& [microseconds, text] : cases)
        EXPECT_EQ(ZyFormatDuration(microseconds), text) << microseconds;
}

TEST(StopWatch, WatchesAreMadeUpToTheOneAskedFor)
{
    TZyStopWatch stopWatch;
    EXPECT_EQ(stopWatch.Divisor, 90);
    // Asking for index 3 grows the list to four watches, 0 to 3. A lower index adds none and
    // leaves the existing watch's fields as they were.
    stopWatch.GetWatch(3).Description = "Den fjerde";
    EXPECT_EQ(stopWatch.GetCount(), 4);
    stopWatch.GetWatch(1);
    EXPECT_EQ(stopWatch.GetCount(), 4);
    EXPECT_EQ(stopWatch.GetWatch(3).Description, "Den fjerde");
}

TEST(StopWatch, TheResultsWindowShowsEveryWatch)
{
    TZyStopWatch empty;
    // Even with no watches, the grid still has its header row.
    EXPECT_EQ(ShownResults(empty), (QList<QStringList>{{"WatchNr", "NumStarts", "Total Elapsed time", "Description"}}));

    TZyStopWatch stopWatch(1);
    TZwSingleWatch& watch = stopWatch.GetWatch(1);
    watch.Description = "Lasting";
    watch.Start();
    watch.Stop();
    watch.Start();
    watch.Stop();
    // Setting TotalTime directly replaces what the two Start/Stop pairs measured, so the text is
    // fixed. NumStarts still counts the two starts.
    watch.TotalTime = 61001000;
    const QList<QStringList> rows = ShownResults(stopWatch);
    ASSERT_EQ(rows.size(), 3);
    // Watch 0 was only created on the way to index 1, so it shows zeros and an empty description.
    EXPECT_EQ(rows[1], (QStringList{"0", "0", "0 ms 0 mikrosec", ""}));
    EXPECT_EQ(rows[2], (QStringList{"1", "2", "1 min 1 sec 1 ms ", "Lasting"}));
}

TEST(StopWatch, TheProcessWideWatchMeasuresInTheSteadyClocksMicroseconds)
{
    // The process-wide stopwatch has Divisor 400, while a default-built one has 90.
    EXPECT_EQ(ZyStopWatch().Divisor, 400);
    SetStopWatchSpeedFromRegistry();
    TZwSingleWatch& watch = ZyStopWatch().GetWatch(0);
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    watch.Stop();
    // TotalTime is divided by Divisor and then by 1000 to give milliseconds. So at Divisor 400, a
    // 30 ms wait needs TotalTime of at least 30 × 1000 × 400 = 12,000,000.
    const double milliseconds = watch.TotalTime / double(ZyStopWatch().Divisor) / 1000;
    // sleep_for waits at least the time asked for, so the lower bound holds. The 10 s ceiling only
    // catches a grossly wrong scale.
    EXPECT_GE(milliseconds, 30);
    EXPECT_LT(milliseconds, 10000);
}
