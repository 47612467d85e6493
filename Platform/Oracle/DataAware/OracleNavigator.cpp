/*
 * Builds a row of tool buttons, one per TButton and in enum order, and keeps each one enabled only
 * where the attached dataset can do what it stands for. SetDataSet connects the dataset's reset,
 * state, current-row and row insert/remove signals to UpdateButtons, so the enabling is recomputed
 * after every such change. SetVisibleButtons hides buttons and, through UpdateButtons, also keeps
 * hidden ones disabled. Click runs the matching dataset call through OracleRunUserAction and then
 * recomputes the enabling.
 */
#include "OracleNavigator.h"

#include "MessageDlg.h"
#include "OracleDataSet.h"
#include "OracleUserAction.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

// Text, tooltip and standard icon of one button; kLooks holds one per TButton, indexed by the enum
// value, so its order must match the enum.
struct TButtonLook {
    const char* text;
    const char* hint;
    QStyle::StandardPixmap icon;
};

// The arrows point the way the rows of a grid go.
const TButtonLook kLooks[TOracleNavigator::kButtonCount] = {
    {"Forrige", "Forrige rad", QStyle::SP_ArrowUp},
    {"Neste", "Neste rad", QStyle::SP_ArrowDown},
    {"Ny", "Sett inn ny rad", QStyle::SP_FileDialogNewFolder},
    {"Slett", "Slett raden", QStyle::SP_TrashIcon},
    {"Lagre rad", "Lagre endringene i raden", QStyle::SP_DialogApplyButton},
    {"Avbryt", "Avbryt endringene i raden", QStyle::SP_DialogCancelButton},
    {"Oppdater", "Les radene på nytt", QStyle::SP_BrowserReload},
};

} // namespace

TOracleNavigator::TOracleNavigator(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Buttons are added in enum order, so their order on screen is fixed whatever is visible
    // later.
    for (int index = 0; index < kButtonCount; ++index) {
        auto* button = new QToolButton(this);
        button->setText(QString::fromUtf8(kLooks[index].text));
        button->setToolTip(QString::fromUtf8(kLooks[index].hint));
        button->setIcon(style()->standardIcon(kLooks[index].icon));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // a click leaves the focus in the editor it posts
        // The index is captured by value, and Click checks the button's enabled state again before
        // acting.
        connect(button, &QToolButton::clicked, this, [this, index] { Click(TButton(index)); });
        layout->addWidget(button);
        m_buttons[size_t(index)] = button;
    }
    // The trailing stretch keeps the buttons packed at the left.
    layout->addStretch();
    // Without a dataset, active is false, so every button starts disabled.
    UpdateButtons();
}

TOracleNavigator::TOracleNavigator(QWidget* parent, const QString& name, TOracleDataSet* dataSet,
                                   std::initializer_list<TButton> visibleButtons)
    : TOracleNavigator(parent)
{
    setObjectName(name);
    SetDataSet(dataSet);
    SetVisibleButtons(visibleButtons);
}

void TOracleNavigator::SetDataSet(TOracleDataSet* dataSet)
{
    // Drops every connection from the previous dataset to this bar, so setting the same dataset
    // again does not connect its signals twice.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        for (auto signal : {&TOracleDataSet::reset, &TOracleDataSet::stateChanged})
            connect(dataSet, signal, this, &TOracleNavigator::UpdateButtons);
        for (auto signal : {&TOracleDataSet::currentRowChanged, &TOracleDataSet::rowInserted, &TOracleDataSet::rowRemoved})
            connect(dataSet, signal, this, &TOracleNavigator::UpdateButtons);
    }
    // Runs for a null dataset too, which disables all buttons.
    UpdateButtons();
}

void TOracleNavigator::SetVisibleButtons(std::initializer_list<TButton> buttons)
{
    // Every button is first marked hidden; an empty list hides them all, and duplicates in the
    // list are harmless.
    m_visible.fill(false);
    for (const TButton button : buttons)
        m_visible[size_t(button)] = true;
    for (int index = 0; index < kButtonCount; ++index)
        m_buttons[size_t(index)]->setVisible(m_visible[size_t(index)]);
    UpdateButtons();
}

void TOracleNavigator::UpdateButtons()
{
    const TOracleDataSet* ds = m_dataSet;
    // A dataset that is still opening counts as inactive, and ds is dereferenced below only when
    // active is true.
    const bool active = ds && ds->Active() && !ds->Opening();
    const bool editing = active && (ds->State() == dsEdit || ds->State() == dsInsert);
    const bool writable = active && !ds->ReadOnly();
    const int row = active ? ds->CurrentRow() : -1;
    // One entry per button, in enum order. With 5 rows and row 4 current, Prior is enabled (4 > 0)
    // and Next is not (4 < 4 fails); at row 0 it is the other way round. Delete also needs at
    // least one row.
    const bool enabled[kButtonCount] = {
        active && row > 0,
        active && row >= 0 && row < ds->RowCount() - 1,
        writable,
        writable && ds->RowCount() > 0,
        editing,
        editing,
        active,
    };
    // A hidden button is always disabled as well, so Click on it returns early.
    for (int index = 0; index < kButtonCount; ++index)
        m_buttons[size_t(index)]->setEnabled(enabled[index] && m_visible[size_t(index)]);
}

void TOracleNavigator::Click(TButton button)
{
    // A call to Click obeys the same enabling as a real click.
    if (!m_dataSet || !m_buttons[size_t(button)]->isEnabled())
        return;
    TOracleDataSet* ds = m_dataSet;
    OracleRunUserAction([ds, button] {
        switch (button) {
        case nbPrior:
            ds->Prior();
            break;
        case nbNext:
            ds->Next();
            break;
        case nbInsert:
            ds->Insert();
            break;
        case nbDelete:
            // The row is deleted only when the user confirms with OK.
            if (MessageDlg(QStringLiteral("Slette raden?"), TMsgDlgType::mtConfirmation,
                           TMsgDlgBtn::mbOK | TMsgDlgBtn::mbCancel) == mrOk)
                ds->Delete();
            break;
        case nbPost:
            ds->Post();
            break;
        case nbCancel:
            ds->Cancel();
            break;
        case nbRefresh:
            ds->Refresh();
            break;
        }
    });
    // Recomputes the enabling whether or not the action ran through.
    UpdateButtons();
}
