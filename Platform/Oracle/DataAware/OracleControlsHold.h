#pragma once

#include <QList>
#include <QPointer>

class TOracleDataSet;

// Holds the views of datasets while a reload of many steps runs: each view is told once
// that everything changes, then hears nothing until the hold ends, when it is told once
// what the dataset holds by then. It ends when the holder goes, so a reload that fails
// gives the views back too. A dataset already held by an outer hold is left to it.
class TOracleControlsHold {
public:
    explicit TOracleControlsHold(const QList<TOracleDataSet*>& dataSets);
    ~TOracleControlsHold();
    TOracleControlsHold(const TOracleControlsHold&) = delete;
    TOracleControlsHold& operator=(const TOracleControlsHold&) = delete;

    // Ends the hold early.
    void Release();

private:
    QList<QPointer<TOracleDataSet>> m_dataSets;
};
