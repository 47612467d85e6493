/*
 * A search box built around a tool dialog. The caller supplies SQL through OnQueryRequest, the
 * dialog opens it in a read-only data set shown in a result grid, and GetSelectedValue reads
 * fields of the rows the user picked. One action, bound to F5 and to the default button, searches
 * while the search edit has the focus and picks while the grid has it; UpdateAction switches its
 * mode when the focus changes or the model resets. LayOut places every control by hand and runs
 * again on resize and on each setting that changes sizes. An event filter on the window places it
 * when shown and keeps its offset from a reference form when hidden.
 */
#include "NAX_SearchDialog.h"

#include "MessageDlg.h"
#include "NaxException.h"
#include "NaxGridView.h"
#include "NaxResultGrid.h"
#include "OracleDataSet.h"
#include "OracleDataSetModel.h"
#include "OracleUserAction.h"
#include "ZyBasis.h"
#include "ZyDebugWindow.h"
#include "ZyWidgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>

namespace {

// Widgets keep their hint text in this dynamic property, so ApplyHints can switch tooltips on and
// off without losing the text.
const char* const kHintProperty = "naxHint";

// The action's text also serves as its mode: UpdateAction sets one of these two, and ExecuteAction
// compares the text with kPickCaption.
const QString kSearchCaption = QStringLiteral("&Søk");
const QString kPickCaption = QStringLiteral("&Velge");

void SetHint(QWidget* widget, const QString& hint)
{
    widget->setProperty(kHintProperty, hint);
}

// Positions measured against a form; the screen-centre position has no reference form.
bool IsReferencePosition(TNaxSearchDialogPosition position)
{
    return position == dpMainFormCenter || position == dpOwnerFormCenter || position == dpActiveFormCenter;
}

// The form a widget belongs to: the MDI child it sits in, else its top-level window.
QWidget* FormOf(QWidget* widget)
{
    // The form is the widget whose parent is a QMdiSubWindow, the sub-window's content; a widget
    // outside any MDI area falls back to its window(), and null gives null.
    for (QWidget* up = widget; up; up = up->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(up->parentWidget()))
            return up;
    return widget ? widget->window() : nullptr;
}

// Where a form stands on the screen; an MDI child stands in its area's viewport (at the
// area's corner when maximized).
QPoint ScreenPosition(QWidget* form)
{
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form);
    // The form passed in may be the sub-window itself or its content widget.
    if (!sub && form->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (sub && sub->mdiArea()) {
        QWidget* viewport = sub->mdiArea()->viewport();
        // A maximized sub-window fills the viewport, so its place is taken as the viewport's
        // corner, not its own pos.
        return viewport->mapToGlobal(sub->isMaximized() ? QPoint(0, 0) : sub->pos());
    }
    // A top-level window's pos is already in screen coordinates; a child widget's origin is mapped
    // to them.
    return form->isWindow() ? form->pos() : form->mapToGlobal(QPoint(0, 0));
}

QRect ScreenRect(const QWidget* window)
{
    // A window not yet on any screen falls back to the primary screen.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen->geometry();
}

} // namespace

TNaxSearchDialogCustomButton::TNaxSearchDialogCustomButton(TNaxSearchDialog& dialog, QPushButton* button, int index)
    : m_dialog(dialog)
    , m_button(button)
{
    // Default names run Button1, Button2 and on, in the order of AddCustomButton, which passes the
    // list size plus 1.
    m_button->setObjectName(QStringLiteral("Button%1").arg(index));
}

QString TNaxSearchDialogCustomButton::Caption() const
{
    return m_button->text();
}

void TNaxSearchDialogCustomButton::SetCaption(const QString& caption)
{
    m_button->setText(caption);
    m_dialog.LayOut();
}

void TNaxSearchDialogCustomButton::SetVisible(bool visible)
{
    // The visibility is only stored here; LayOut shows or hides the button from this value as it
    // places the buttons.
    m_visible = visible;
    m_dialog.LayOut();
}

bool TNaxSearchDialogCustomButton::Enabled() const
{
    return m_button->isEnabled();
}

void TNaxSearchDialogCustomButton::SetEnabled(bool enabled)
{
    m_button->setEnabled(enabled);
    m_dialog.LayOut();
}

QString TNaxSearchDialogCustomButton::ButtonName() const
{
    return m_button->objectName();
}

void TNaxSearchDialogCustomButton::SetButtonName(const QString& name)
{
    m_button->setObjectName(name);
}

void TNaxSearchDialogCustomButton::SetHint(const QString& hint)
{
    m_hint = hint;
    ::SetHint(m_button, hint);
    // The hint is also kept in the property, so a later SetShowHint can restore or clear the
    // tooltip through ApplyHints.
    m_button->setToolTip(m_dialog.ShowHint() ? hint : QString());
}

TNaxSearchDialog::TNaxSearchDialog(QWidget* owner)
    : m_owner(owner)
    , m_window(new QDialog(nullptr, Qt::Tool))
    , m_dataSet(new TOracleDataSet(this))
    , m_model(new TOracleDataSetModel(m_dataSet, this))
{
    m_dataSet->setObjectName(QStringLiteral("SearchDialogDataSet"));
    m_dataSet->SetReadOnly(true);
    m_window->setSizeGripEnabled(false);
    m_window->resize(380, 280);
    // The dialog's resize, show and hide events come back through eventFilter.
    m_window->installEventFilter(this);

    m_label = new QLabel(QStringLiteral("Søke&tekst"), m_window);
    m_searchEdit = new QLineEdit(m_window);
    m_label->setBuddy(m_searchEdit);
    SetHint(m_searchEdit, QStringLiteral("Skriv inn det du vil søke etter her"));

    m_grid = new TNaxResultGrid(m_model, m_window);
    connect(m_grid->View(), &QAbstractItemView::doubleClicked, this, [this] {
        // A double click picks only when there is an active result that is not empty and has a
        // focused row; done(mrOk) ends the exec in Execute.
        if (!m_dataSet->Active() || m_dataSet->IsEmpty() || m_grid->FocusedDataSetRow() < 0)
            return;
        m_window->done(mrOk);
    });

    m_groupCheck = new QCheckBox(QStringLiteral("&Gruppér"), m_window);
    SetHint(m_groupCheck, QStringLiteral("Gi mulighet for å sortere/gruppere søkeresultatet"));
    // This listens to clicked, not toggled, so setChecked from code leaves the grid alone;
    // SetKeyField therefore sets both the box and the grid.
    connect(m_groupCheck, &QCheckBox::clicked, this, [this](bool on) { m_grid->SetGroupMode(on); });
    // The group box stays hidden until a key field is set.
    m_groupCheck->hide();
    m_autoReturnCheck = new QCheckBox(QStringLiteral("Auto&retur"), m_window);
    SetHint(m_autoReturnCheck, QStringLiteral("Velg automatisk og lukk søkeboksen ved bare ett tilslag"));

    m_cancelButton = new QPushButton(QStringLiteral("&Avbryt"), m_window);
    SetHint(m_cancelButton, QStringLiteral("Avbryt/lukk søkeboksen"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { m_window->done(mrCancel); });
    m_pickButton = new QPushButton(m_window);
    m_pickButton->setDefault(true);

    m_action = new QAction(kSearchCaption, m_window);
    m_action->setShortcut(Qt::Key_F5);
    m_window->addAction(m_action);
    // F5 and the default button both trigger this one action, so each does whatever mode
    // UpdateAction last set.
    connect(m_action, &QAction::triggered, this, [this] { OracleRunUserAction([this] { ExecuteAction(); }); });
    // The pick button follows every change of the action's text, so it reads Søk or Velge
    // according to the mode.
    connect(m_action, &QAction::changed, this, [this] { m_pickButton->setText(m_action->text()); });
    connect(m_pickButton, &QPushButton::clicked, m_action, &QAction::trigger);
    m_pickButton->setText(m_action->text());
    // The action follows the focus and the result, as an update at every idle moment would.
    connect(qApp, &QApplication::focusChanged, this, &TNaxSearchDialog::UpdateAction);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TNaxSearchDialog::UpdateAction);

    ApplyHints();
    LayOut();
    UpdateAction();
}

TNaxSearchDialog::~TNaxSearchDialog()
{
    // Disconnecting from qApp first keeps focus changes caused by deleting the window's widgets
    // from calling UpdateAction on a dialog being torn down.
    disconnect(qApp, nullptr, this, nullptr);
    // The wrappers go before the window, since they point to buttons that the window owns.
    m_customButtons.clear();
    delete m_window;
}

TOracleSession* TNaxSearchDialog::Session() const
{
    return m_dataSet->Session();
}

void TNaxSearchDialog::SetSession(TOracleSession* session)
{
    m_dataSet->SetSession(session);
}

QString TNaxSearchDialog::Caption() const
{
    return m_window->windowTitle();
}

void TNaxSearchDialog::SetCaption(const QString& caption)
{
    m_window->setWindowTitle(caption);
}

QString TNaxSearchDialog::SearchText() const
{
    return m_searchEdit->text();
}

void TNaxSearchDialog::SetSearchText(const QString& text)
{
    m_searchEdit->setText(text);
    // Marks the text as new, so that Execute searches at once when AutoSearch is set; Search
    // clears the mark.
    m_searchTextChanged = true;
}

QString TNaxSearchDialog::SearchTextLabel() const
{
    return m_label->text();
}

void TNaxSearchDialog::SetSearchTextLabel(const QString& caption)
{
    m_label->setText(caption);
    LayOut();
}

bool TNaxSearchDialog::AutoReturn() const
{
    return m_autoReturnCheck->isChecked();
}

void TNaxSearchDialog::SetAutoReturn(bool autoReturn)
{
    m_autoReturnCheck->setChecked(autoReturn);
}

void TNaxSearchDialog::SetKeyField(const QString& keyField)
{
    m_keyField = keyField;
    // Without a key field, grouping is switched off in both the box and the grid, and the box is
    // hidden.
    if (keyField.isEmpty()) {
        m_groupCheck->setChecked(false);
        m_grid->SetGroupMode(false);
    }
    m_groupCheck->setVisible(!keyField.isEmpty());
}

bool TNaxSearchDialog::MultiSelect() const
{
    return m_grid->MultiSelect();
}

void TNaxSearchDialog::SetMultiSelect(bool multiSelect)
{
    m_grid->SetMultiSelect(multiSelect);
}

TNaxSearchDialogCustomButton* TNaxSearchDialog::AddCustomButton()
{
    auto* button = new QPushButton(m_window);
    // The window owns the button. The wrapper is held by unique_ptr, so the item pointer captured
    // below stays valid even when the vector grows.
    m_customButtons.push_back(std::make_unique<TNaxSearchDialogCustomButton>(*this, button, int(m_customButtons.size()) + 1));
    TNaxSearchDialogCustomButton* item = m_customButtons.back().get();
    connect(button, &QPushButton::clicked, this, [this, item] { OracleRunUserAction([this, item] { CustomButtonClicked(item); }); });
    LayOut();
    return item;
}

void TNaxSearchDialog::SetButtonWidth(int width)
{
    m_buttonWidth = width;
    LayOut();
}

void TNaxSearchDialog::SetButtonPosition(TNaxSearchDialogButtonPosition position)
{
    // Only bpRight and bpBottom can be laid out; any other value throws and leaves the position as
    // it was.
    if (position != bpRight && position != bpBottom)
        throw Exception(QStringLiteral("Ukjent knappeposisjon"));
    m_buttonPosition = position;
    LayOut();
}

int TNaxSearchDialog::Width() const
{
    return m_window->width();
}

void TNaxSearchDialog::SetWidth(int width)
{
    m_window->resize(width, m_window->height());
    LayOut(); // a hidden window hears of its size only when shown
}

int TNaxSearchDialog::Heigth() const
{
    return m_window->height();
}

void TNaxSearchDialog::SetHeigth(int height)
{
    m_window->resize(m_window->width(), height);
    LayOut();
}

void TNaxSearchDialog::SetConstraints(const QSize& minimum, const QSize& maximum)
{
    m_window->setMinimumSize(minimum);
    // A maximum with a side of zero or less counts as empty and removes the limit in both
    // directions.
    m_window->setMaximumSize(maximum.isEmpty() ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : maximum);
}

void TNaxSearchDialog::SetShowHint(bool showHint)
{
    m_showHint = showHint;
    ApplyHints();
}

void TNaxSearchDialog::ApplyHints()
{
    // Only widgets that were given a hint carry the property; the tooltips of all others are left
    // alone.
    for (QWidget* widget : m_window->findChildren<QWidget*>())
        if (widget->property(kHintProperty).isValid())
            widget->setToolTip(m_showHint ? widget->property(kHintProperty).toString() : QString());
    // The action's hint changes with its mode, so the pick button copies the action's tooltip
    // instead of keeping one of its own.
    m_action->setToolTip(m_showHint ? m_action->property(kHintProperty).toString() : QString());
    m_pickButton->setToolTip(m_action->toolTip());
}

int TNaxSearchDialog::ModalResult() const
{
    return m_window->result();
}

void TNaxSearchDialog::LayOut()
{
    const int width = m_window->width();
    const int height = m_window->height();
    const bool right = m_buttonPosition == bpRight;
    const int buttonHeight = m_cancelButton->sizeHint().height();

    m_label->adjustSize();
    m_label->move(10, 10);
    // With the buttons on the right, the edit and the grid leave room for the button column: a
    // window 380 wide with 75-wide buttons gives 380 - 20 - 75 - 10 = 275.
    const int editWidth = right ? width - 20 - m_buttonWidth - 10 : width - 20;
    m_searchEdit->setGeometry(10, m_label->y() + m_label->height() + 2, editWidth, m_searchEdit->sizeHint().height());

    const QSize group = m_groupCheck->sizeHint();
    const QSize autoReturn = m_autoReturnCheck->sizeHint();
    if (right) {
        // With the buttons on the right, both boxes share one line at the bottom; with the buttons
        // below, the boxes stack and the buttons stand to the right of them.
        m_groupCheck->setGeometry(10, height - group.height() - 10, group.width(), group.height());
        m_autoReturnCheck->setGeometry(m_groupCheck->x() + group.width() + 5, m_groupCheck->y(), autoReturn.width(),
                                       autoReturn.height());
    } else {
        m_groupCheck->setGeometry(10, height - 2 * group.height() - 10, group.width(), group.height());
        m_autoReturnCheck->setGeometry(10, m_groupCheck->y() + group.height(), autoReturn.width(), autoReturn.height());
    }

    const int gridTop = m_searchEdit->geometry().bottom() + 1 + 5;
    // The grid fills the space from 5 below the edit to 5 above the group box, which is placed
    // even when it is hidden.
    m_grid->setGeometry(10, gridTop, editWidth, m_groupCheck->y() - 5 - gridTop);

    // Cancel's bottom lines up with the grid's bottom when the buttons are on the right, and with
    // the auto-return box's bottom when they are below.
    const int bottom = right ? m_grid->geometry().bottom() + 1 : m_autoReturnCheck->geometry().bottom() + 1;
    m_cancelButton->setGeometry(width - 10 - m_buttonWidth, bottom - buttonHeight, m_buttonWidth, buttonHeight);
    if (right)
        m_pickButton->setGeometry(m_cancelButton->x(), m_cancelButton->y() - 2 - buttonHeight, m_buttonWidth, buttonHeight);
    else
        m_pickButton->setGeometry(m_cancelButton->x() - 2 - m_buttonWidth, m_cancelButton->y(), m_buttonWidth, buttonHeight);

    // The custom buttons continue the row leftwards or the column upwards, the last first.
    QRect previous = m_pickButton->geometry();
    // The first visible custom button stands 5 from the pick button, and each further one 2 from
    // the last, the same gap as between pick and cancel.
    int gap = 5;
    for (auto it = m_customButtons.rbegin(); it != m_customButtons.rend(); ++it) {
        QPushButton* button = (*it)->Button();
        button->setVisible((*it)->Visible());
        // A hidden custom button takes no room and leaves no gap.
        if (!(*it)->Visible())
            continue;
        if (right)
            button->setGeometry(previous.x(), previous.y() - gap - buttonHeight, m_buttonWidth, buttonHeight);
        else
            button->setGeometry(previous.x() - gap - m_buttonWidth, previous.y(), m_buttonWidth, buttonHeight);
        previous = button->geometry();
        gap = 2;
    }

    // The tab order is rebuilt on every layout, so new custom buttons fall between the check boxes
    // and the pick button, in the order they were added.
    QList<QWidget*> order{m_searchEdit, m_grid->View(), m_groupCheck, m_autoReturnCheck};
    for (const auto& button : m_customButtons)
        order << button->Button();
    order << m_pickButton << m_cancelButton;
    for (int index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order[index - 1], order[index]);
}

bool TNaxSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
            LayOut();
            break;
        case QEvent::Show:
            // On every show, the position is set first and the focus after it.
            SetDialogPosition();
            FocusOnOpening();
            break;
        case QEvent::Hide:
            SaveDialogPosition();
            break;
        default:
            break;
        }
    }
    // The window's events are only watched; the base call lets all of them through.
    return QObject::eventFilter(watched, event);
}

void TNaxSearchDialog::Search()
{
    // The old result is closed first, so with no OnQueryRequest handler the search leaves no rows.
    m_dataSet->Close();
    if (!OnQueryRequest)
        return;
    const IZyWaitCursorProcess wait = ZyWaitCursor().CreateWaitProcess();
    QString searchString = m_searchEdit->text();
    QString sql;
    // The handler may change the search string as well as give the SQL, and the edit then shows
    // the string it returns.
    OnQueryRequest(searchString, sql);
    m_dataSet->SetSQL(sql);
    m_searchTextChanged = false;
    m_searchEdit->setText(searchString);
    if (Debug)
        ZyDebugWindow().Print(QStringLiteral("SQL: ") + sql);
    m_dataSet->Open();
    if (AfterQuery)
        AfterQuery(this);
}

bool TNaxSearchDialog::ExactlyOneRow()
{
    // Only an active result of exactly one row counts, and the data set is then moved onto that
    // row.
    if (!m_dataSet->Active() || m_dataSet->RecordCount() != 1)
        return false;
    m_dataSet->First();
    return true;
}

void TNaxSearchDialog::ShowResult()
{
    m_grid->BeginUpdate();
    // The columns are rebuilt from the data set for every result; Headers renames, and
    // HiddenFields hides, only fields that have a column, and unknown names are skipped.
    m_grid->ClearColumns();
    if (m_dataSet->Active())
        m_grid->AddDefaultColumns();
    for (const TNaxSearchDialogHeader& header : Headers) {
        const int column = m_grid->ColumnOfField(header.FieldName);
        if (column >= 0)
            m_grid->SetColumnCaption(column, header.Header);
    }
    for (const QString& field : HiddenFields) {
        const int column = m_grid->ColumnOfField(field);
        if (column >= 0)
            m_grid->SetColumnVisible(column, false);
    }
    m_grid->EndUpdate();
    // With FieldAutoWidth, the columns share the width by stretching; without it, each column is
    // fitted to its content and the last one fills what is left.
    m_grid->View()->header()->setStretchLastSection(!FieldAutoWidth);
    m_grid->View()->header()->setSectionResizeMode(FieldAutoWidth ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!FieldAutoWidth)
        m_grid->BestFitColumns();
    m_grid->SetGroupMode(m_groupCheck->isChecked());
    if (m_dataSet->Active() && !m_dataSet->IsEmpty())
        m_dataSet->First();
}

void TNaxSearchDialog::UpdateAction()
{
    QWidget* focus = QApplication::focusWidget();
    // Focus anywhere else, such as on a button, keeps the last mode, so clicking the pick button
    // does what its caption showed.
    if (focus == m_searchEdit) {
        m_action->setText(kSearchCaption);
        m_action->setProperty(kHintProperty, QStringLiteral("Utfør nytt søk basert på søketekst"));
    } else if (focus && (focus == m_grid || m_grid->isAncestorOf(focus))) {
        m_action->setText(kPickCaption);
        m_action->setProperty(kHintProperty, QStringLiteral("Velg rad/rader fra søkeresultat"));
    }
    const bool empty = !m_dataSet->Active() || m_dataSet->IsEmpty();
    // Only picking needs rows: Søk stays enabled on an empty result, while Velge is disabled.
    m_action->setEnabled(!(m_action->text() == kPickCaption && empty));
    m_pickButton->setEnabled(m_action->isEnabled());
    ApplyHints();
}

void TNaxSearchDialog::ExecuteAction()
{
    if (m_action->text() == kPickCaption) {
        m_window->done(mrOk);
        return;
    }
    Search();
    // One hit with AutoReturn closes the dialog with OK at once; otherwise the focus goes to the
    // grid when there are rows and back to the edit when there are none.
    if (AutoReturn() && ExactlyOneRow()) {
        ShowResult();
        m_window->done(mrOk);
        return;
    }
    ShowResult();
    if (m_dataSet->Active() && !m_dataSet->IsEmpty())
        m_grid->View()->setFocus();
    else
        m_searchEdit->setFocus();
    UpdateAction();
}

void TNaxSearchDialog::CustomButtonClicked(TNaxSearchDialogCustomButton* button)
{
    // The default action follows the button's ModalResult: mrOk gives sdaCloseOK, mrCancel gives
    // sdaCloseCancel, and anything else gives sdaNothing. The switch below acts on the action as
    // it stands after the handler has run.
    TNaxSearchDialogAction action = button->ModalResult() == mrOk       ? sdaCloseOK
                                    : button->ModalResult() == mrCancel ? sdaCloseCancel
                                                                        : sdaNothing;
    if (!OnCustomButtonClick) {
        // Without a handler, a button with a modal result closes the dialog with that result, and
        // mrNone does nothing.
        if (button->ModalResult() != mrNone)
            m_window->done(button->ModalResult());
        return;
    }
    OnCustomButtonClick(this, button, action);
    switch (action) {
    case sdaNothing:
        break;
    case sdaSearchAgain:
        // Searching again works like F5: the query runs again, and with AutoReturn one hit closes
        // the dialog with OK.
        Search();
        ShowResult();
        if (AutoReturn() && ExactlyOneRow())
            m_window->done(mrOk);
        break;
    case sdaCloseOK:
        m_window->done(mrOk);
        break;
    case sdaCloseCancel:
        m_window->done(mrCancel);
        break;
    }
}

bool TNaxSearchDialog::Execute()
{
    // AutoSearch searches before showing only when the text was set since the last search; one hit
    // with AutoReturn returns true without the dialog ever being shown.
    if (AutoSearch && m_searchTextChanged) {
        Search();
        if (AutoReturn() && ExactlyOneRow()) {
            ShowResult();
            return true;
        }
        ShowResult();
    }
    // Also true when a double click, the pick action or a custom button closed the window with
    // done(mrOk).
    return m_window->exec() == mrOk;
}

std::vector<int> TNaxSearchDialog::SelectedRows() const
{
    // Rows selected in multi-select mode come first; with none of them, or in single-select mode,
    // the focused row alone is the selection, so single-select mode gives 0 or 1 rows.
    std::vector<int> rows = m_grid->MultiSelect() ? m_grid->SelectedDataSetRows() : std::vector<int>{};
    if (rows.empty() && m_dataSet->Active() && m_grid->FocusedDataSetRow() >= 0)
        rows.push_back(m_grid->FocusedDataSetRow());
    return rows;
}

int TNaxSearchDialog::SelectedCount() const
{
    return int(SelectedRows().size());
}

QVariant TNaxSearchDialog::GetValue(const QString& fieldName)
{
    return GetSelectedValue(0, fieldName);
}

QVariant TNaxSearchDialog::GetSelectedValue(int index, const QString& fieldName)
{
    const std::vector<int> rows = SelectedRows();
    if (index < 0 || index >= int(rows.size()))
        throw Exception(QStringLiteral("Ugyldig indeks"));
    // Reading a value moves the data set's current row to the selected row, and it stays there
    // after the call.
    m_dataSet->MoveToRow(rows[size_t(index)]);
    const TOracleField* field = m_dataSet->FindField(fieldName);
    if (!field)
        throw Exception(QStringLiteral("Ukjent nøkkelfelt, [%1]").arg(fieldName));
    return field->Value();
}

QWidget* TNaxSearchDialog::ReferenceForm() const
{
    switch (Position) {
    case dpMainFormCenter:
        return ZyMainForm();
    case dpOwnerFormCenter:
        return FormOf(m_owner);
    case dpActiveFormCenter: {
        QWidget* active = QApplication::activeWindow();
        // When the search box itself is the active window, there is no reference, and the dialog
        // is centred on the screen.
        return active == m_window ? nullptr : active;
    }
    default:
        return nullptr;
    }
}

void TNaxSearchDialog::SetDialogPosition()
{
    if (Position < dpScreenCenter || Position > dpActiveFormCenter)
        NAX_ASSERT(!"Unsupported SearchDialogPosition in SetDialogPosition");
    const QSize size = m_window->frameGeometry().size();
    const QRect screen = ScreenRect(m_window);
    // Only the first show counts as first, so the reopen rules apply from the second show on.
    const bool first = !m_shownBefore;
    m_shownBefore = true;
    // roLastPosition leaves a reopened window where it was when it was hidden.
    if (!first && ReopenPosition == roLastPosition)
        return;
    if (!first && ReopenPosition == roRelativeLastPosition) {
        if (IsReferencePosition(Position) && m_reference) {
            const QPoint at = ScreenPosition(m_reference) + m_offset;
            // The saved offset from the same reference form is added back and the result is kept
            // on the screen: with a screen 1920 wide and a dialog 400 wide, x is clamped to the
            // range 0 to 1520.
            m_window->move(std::clamp(at.x(), 0, std::max(0, screen.width() - size.width())),
                           std::clamp(at.y(), 0, std::max(0, screen.height() - size.height())));
        }
        return;
    }
    QWidget* reference = IsReferencePosition(Position) ? ReferenceForm() : nullptr;
    // The reference is kept for later shows and for SaveDialogPosition.
    m_reference = reference;
    const QRect area = reference ? QRect(ScreenPosition(reference), reference->frameGeometry().size()) : screen;
    // Centred on the reference's frame: a form 800 wide at x 100 and a dialog 400 wide give x =
    // 100 + (800 - 400) / 2 = 300.
    const QPoint at = area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    // Against a form, the corner is kept at 0 or beyond on both axes; centred on the screen, no
    // clamp is applied.
    m_window->move(reference ? std::max(at.x(), 0) : at.x(), reference ? std::max(at.y(), 0) : at.y());
}

void TNaxSearchDialog::SaveDialogPosition()
{
    if (ReopenPosition != roRelativeLastPosition)
        return;
    if (Position < dpScreenCenter || Position > dpActiveFormCenter)
        NAX_ASSERT(!"Unsupported SearchDialogPosition in SaveDialogPosition");
    if (IsReferencePosition(Position) && m_reference)
        m_offset = m_window->pos() - ScreenPosition(m_reference);
}

void TNaxSearchDialog::FocusOnOpening()
{
    const bool rows = m_dataSet->Active() && !m_dataSet->IsEmpty();
    // The grid takes the focus when there are rows, unless the caller asked for the search text
    // first.
    if (rows && FocusedField != ffSearchText)
        m_grid->View()->setFocus();
    else
        m_searchEdit->setFocus();
    // A box that asks for the search text first takes what is typed as a new one.
    if (FocusedField == ffSearchText)
        m_searchEdit->selectAll();
}
