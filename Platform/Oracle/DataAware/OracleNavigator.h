#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <initializer_list>

class QToolButton;
class TOracleDataSet;

// The data navigator bar of a dataset: prior, next, insert, delete, post, cancel and
// refresh, each enabled only where the dataset can do it (moving where there is a row to
// move to, insert and delete unless the dataset is read-only, post and cancel while a row is
// edited). Delete asks first. Errors are shown as any user action's are.
class TOracleNavigator : public QWidget {
    Q_OBJECT
public:
    enum TButton { nbPrior, nbNext, nbInsert, nbDelete, nbPost, nbCancel, nbRefresh };
    static constexpr int kButtonCount = nbRefresh + 1;

    explicit TOracleNavigator(QWidget* parent = nullptr);
    // Named name, on the dataset, showing only these buttons.
    TOracleNavigator(QWidget* parent, const QString& name, TOracleDataSet* dataSet,
                     std::initializer_list<TButton> visibleButtons);

    TOracleDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TOracleDataSet* dataSet);
    QToolButton* Button(TButton button) const { return m_buttons[size_t(button)]; }
    // Shows only these buttons, in their fixed order; the others are hidden and do nothing.
    void SetVisibleButtons(std::initializer_list<TButton> buttons);
    bool ButtonVisible(TButton button) const { return m_visible[size_t(button)]; }
    // Runs what the button does, as a click would.
    void Click(TButton button);

private:
    void UpdateButtons();

    QPointer<TOracleDataSet> m_dataSet;
    std::array<QToolButton*, kButtonCount> m_buttons{};
    std::array<bool, kButtonCount> m_visible{true, true, true, true, true, true, true};
};
