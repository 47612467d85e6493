/*
 * Keeps one checkable button per sub-window of a QMdiArea and lays the buttons out in a grid or a
 * single column. Free functions do the arithmetic: caption shortening, grid and column layouts,
 * whole-row size snapping and picture placement. The bar applies their results. Synchronize runs
 * on the area's activation signal and, deferred, on events from the viewport and the windows; it
 * adds and drops buttons. LayoutButtons then turns the bar's size into m_layout and m_buttonWidth,
 * SelectActiveButton presses the active button, and PlaceButtons shows the page that starts at
 * m_firstVisible. Because PlaceButtons reads m_layout, LayoutButtons must have run for the current
 * size. Mouse handlers let the free edges be dragged, snapping the size to whole rows.
 */
#include "llTaskBar.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// Appended to a shortened caption; its measured width is reserved before characters are chosen.
const QString kEllipsis = QStringLiteral("...");
// Horizontal pixels between neighbouring columns of buttons.
constexpr int kButtonGap = 2;
// Icon edge in pixels, also reserved as the glyph width when a button with an icon shortens its
// caption.
constexpr int kGlyphSize = 16;
// Pixels from an edge that count as grabbing that edge.
constexpr int kDragEdge = 2;

} // namespace

// Worked example: a button 100 wide with a 16-pixel glyph leaves 94, then 72. A 20-character
// caption measuring 120 does not fit. With an ellipsis of 12, 60 remain, so the guess is
// round(20*60/120)+1 = 11 characters, chopped one at a time until they measure 60 or less.
QString llShortenCaption(const QString& caption, const std::function<int(const QString&)>& textWidth,
                         int buttonWidth, int glyphWidth, bool& hint)
{
    hint = false;
    const int fullWidth = textWidth(caption);
    // A caption that measures nothing, such as an empty one, comes back as it is, with no tool
    // tip.
    if (fullWidth <= 0)
        return caption;
    int available = buttonWidth - 6;
    if (glyphWidth > 0)
        available -= glyphWidth + 6;
    // No room even for text: the caption is left whole and the tool tip carries it.
    if (available <= 0) {
        hint = true;
        return caption;
    }
    if (fullWidth <= available)
        return caption;
    hint = true;
    available -= textWidth(kEllipsis);
    // Not even the ellipsis fits in the room left, so only the first character and the ellipsis
    // are shown.
    if (available <= 0)
        return caption.left(1) + kEllipsis;
    // The proportional guess plus one is usually a little too long, so the loop below only has to
    // chop.
    const auto guess = qsizetype(std::lround(double(caption.size()) * available / fullWidth)) + 1;
    QString shortened = caption.left(guess);
    while (!shortened.isEmpty() && textWidth(shortened) > available)
        shortened.chop(1);
    // When no prefix fits, the first character is still kept.
    if (shortened.isEmpty())
        shortened = caption.left(1);
    return shortened + kEllipsis;
}

// Worked example: height 50 gives (48)/24 = 2 rows and width 400 gives an area of 398. For 7
// buttons there are 4 columns of 398/4-2 = 97 pixels. For 40 buttons there are 20 columns of 17
// pixels, below a minimum of 22, so a scroll bar takes 18 pixels and buttons are 22 wide. Columns
// then become 380/24 = 15, a page of 30 buttons.
TllTaskBarLayout llLayoutButtons(int width, int height, int buttons, int minButtonWidth, int maxButtonWidth,
                                 int pictureWidth)
{
    TllTaskBarLayout layout;
    layout.Rows = std::max(1, (height - 2) / TllTaskBar::kRowHeight);
    int area = width - 2;
    if (pictureWidth > 0)
        area -= pictureWidth + 2;
    // Columns start as the count needed to fit every button in the rows: ceil(buttons / rows).
    layout.Columns = std::max(1, (buttons + layout.Rows - 1) / layout.Rows);
    int columnWidth = area / layout.Columns - kButtonGap;
    if (columnWidth < minButtonWidth) {
        layout.ScrollBar = true;
        area -= TllTaskBar::kScrollBarWidth + 2;
        columnWidth = area / layout.Columns - kButtonGap;
    }
    layout.ButtonWidth = columnWidth < minButtonWidth ? minButtonWidth : std::min(columnWidth, maxButtonWidth);
    // Columns are recounted from the chosen width, so with a scroll bar they are the columns that
    // fit, not all those needed.
    layout.Columns = std::max(1, area / (layout.ButtonWidth + kButtonGap));
    return layout;
}

// Worked example: height 200 with no picture leaves 198, or 8 rows. For 10 buttons the scroll
// bar's 18 pixels come off, leaving (180)/24 = 7 rows.
TllTaskBarLayout llLayoutVerticalButtons(int width, int height, int buttons, int pictureWidth)
{
    TllTaskBarLayout layout;
    layout.ButtonWidth = width - 4;
    int area = height - 2;
    if (pictureWidth > 0)
        area -= pictureWidth + 2;
    layout.Rows = std::max(1, area / TllTaskBar::kRowHeight);
    if (buttons > layout.Rows) {
        layout.ScrollBar = true;
        layout.Rows = std::max(1, (area - TllTaskBar::kScrollBarWidth - 2) / TllTaskBar::kRowHeight);
    }
    return layout;
}

// Worked example, horizontal: a height of 60 gives (58)/24 ≈ 2.4, rounded to 2 rows, or 50 pixels.
// The width is at least 22+16+6 = 44 without a picture. A vertical bar instead keeps a fixed part
// for the scroll bar, borders and picture and rounds the rest to rows. At least one row is always
// kept.
QSize llSnapSize(const QSize& size, TllTaskBarKind kind, int minButtonWidth, int pictureWidth)
{
    const int picture = pictureWidth > 0 ? pictureWidth + 2 : 0;
    const auto wholeRows = [](int room) { return std::max(1, int(std::lround(double(room) / TllTaskBar::kRowHeight))); };
    if (kind == lltbVertical) {
        const int fixed = TllTaskBar::kScrollBarWidth + 4 + picture;
        return {std::max(size.width(), minButtonWidth + 4), wholeRows(size.height() - fixed) * TllTaskBar::kRowHeight + fixed};
    }
    return {std::max(size.width(), minButtonWidth + TllTaskBar::kScrollBarWidth + 6 + picture),
            wholeRows(size.height() - 2) * TllTaskBar::kRowHeight + 2};
}

// Worked example: a 100x50 picture in a 40x80 area is too wide, so it becomes 40x20. Its height
// fits, so it stays that size and is centred when asked. With keepRatio off, or an empty picture,
// the whole area is used.
QRect llPictureTarget(const QSize& picture, const QRect& area, bool keepRatio, bool maximize, bool centered)
{
    if (!keepRatio || picture.isEmpty())
        return area;
    QSize size = picture;
    if (size.width() > area.width() || (maximize && size.width() < area.width()))
        size = QSize(area.width(), int(std::lround(double(size.height()) * area.width() / size.width())));
    if (size.height() > area.height())
        size = QSize(int(std::lround(double(size.width()) * area.height() / size.height())), area.height());
    QRect target(area.topLeft(), size);
    if (centered)
        target.moveCenter(area.center());
    return target;
}

// Checkable, so the active window's button can stay pressed. It takes no focus, so clicking it
// leaves the keyboard focus where it was.
TllTaskButton::TllTaskButton(QMdiSubWindow* form, QWidget* parent)
    : QToolButton(parent)
    , m_form(form)
{
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(kGlyphSize, kGlyphSize));
    setContentsMargins(2, 2, 2, 2);
}

// Builds the hidden scroll bar, gives the bar a snapped start size and height limits, and listens
// to the area. It then picks up windows that already exist.
TllTaskBar::TllTaskBar(QMdiArea* area, QWidget* parent)
    : QWidget(parent)
    , m_area(area)
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    setMouseTracking(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_scrollBar->setRange(1, 1);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::actionTriggered, this, &TllTaskBar::Scroll);
    // Smallest start size: one row (24+2 = 26 high) and room for a button and the scroll bar
    // (22+16+6 = 44 wide).
    resize(llSnapSize(QSize(m_minButtonWidth + kScrollBarWidth + 6, kRowHeight + 2), m_kind, m_minButtonWidth, 0));
    ApplySizeLimits();
    connect(m_area, &QMdiArea::subWindowActivated, this, [this] { Synchronize(); });
    // Sub-windows are children of the area's viewport: their coming and going shows there.
    m_area->viewport()->installEventFilter(this);
    Synchronize();
}

// Linear search by window; null when no button stands for it.
TllTaskButton* TllTaskBar::ButtonOf(const QMdiSubWindow* form) const
{
    for (TllTaskButton* button : m_buttons)
        if (button->Form() == form)
            return button;
    return nullptr;
}

// The scroll bar runs across the buttons: a horizontal bar pages with a vertical slider at its
// side, and a vertical one with a horizontal slider below. The old limits are lifted before
// resizing so that a fixed height from the other kind does not clamp the new size.
void TllTaskBar::SetKind(TllTaskBarKind value)
{
    if (value == m_kind)
        return;
    m_kind = value;
    m_scrollBar->setOrientation(value == lltbVertical ? Qt::Horizontal : Qt::Vertical);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(llSnapSize(size(), m_kind, m_minButtonWidth, PictureRoom()));
    ApplySizeLimits();
    LayoutButtons();
}

void TllTaskBar::ApplySizeLimits()
{
    // A horizontal bar keeps its height of whole rows; a vertical one follows the height its
    // owner gives it and shows the rows that fit.
    const QSize smallest = llSnapSize(QSize(0, 0), m_kind, m_minButtonWidth, PictureRoom());
    if (m_kind == lltbHorizontal) {
        setMinimumWidth(smallest.width());
        // The fixed height is the current height rounded to whole rows, so the owner cannot
        // stretch it between rows.
        setFixedHeight(llSnapSize(size(), m_kind, m_minButtonWidth, PictureRoom()).height());
    } else
        setMinimumSize(smallest);
}

void TllTaskBar::SetFlat(bool value)
{
    m_flat = value;
    for (TllTaskButton* button : m_buttons)
        StyleButton(*button);
}

void TllTaskBar::SetButtonTransparent(bool value)
{
    m_buttonTransparent = value;
    for (TllTaskButton* button : m_buttons)
        StyleButton(*button);
}

// Each button gets a copy of the bar's palette. With transparency on, the Button brush is cleared
// so the bar's background and tile show through.
void TllTaskBar::StyleButton(TllTaskButton& button) const
{
    button.setAutoRaise(m_flat);
    QPalette palette = this->palette();
    if (m_buttonTransparent)
        palette.setBrush(QPalette::Button, Qt::transparent);
    button.setPalette(palette);
}

// Only windows that are minimised at this moment are hidden or shown again.
void TllTaskBar::SetHideMinimizedMDI(bool value)
{
    m_hideMinimizedMDI = value;
    for (TllTaskButton* button : m_buttons) {
        QMdiSubWindow* form = button->Form();
        if (!form || !form->isMinimized())
            continue;
        if (value)
            form->hide();
        else
            form->showMinimized();
    }
}

void TllTaskBar::SetMinButtonWidth(int value)
{
    if (value > m_maxButtonWidth)
        return;
    m_minButtonWidth = value;
    LayoutButtons();
}

void TllTaskBar::SetMaxButtonWidth(int value)
{
    if (value < m_minButtonWidth)
        return;
    m_maxButtonWidth = value;
    LayoutButtons();
}

// Switching on copies every window's current title at once. Switching off leaves the captions as
// they stand.
void TllTaskBar::SetSynchronizeCaption(bool value)
{
    m_synchronizeCaption = value;
    if (!value)
        return;
    for (TllTaskButton* button : m_buttons) {
        if (button->Form())
            button->SetFullCaption(button->Form()->windowTitle());
        ShortenCaption(*button);
    }
}

// Switching on copies each window's own icon, even a null one.
void TllTaskBar::SetSynchronizeIcon(bool value)
{
    m_synchronizeIcon = value;
    if (!value)
        return;
    for (TllTaskButton* button : m_buttons)
        if (button->Form())
            button->setIcon(button->Form()->windowIcon());
}

// Size limits are reapplied because the picture's room enters the bar's minimum width.
void TllTaskBar::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    ApplySizeLimits();
    LayoutButtons();
}

// Buttons are offset past a picture at the left or top, so a change of side or width means a new
// layout.
void TllTaskBar::SetPictureAlign(TPictureAlign value)
{
    m_pictureAlign = value;
    LayoutButtons();
}

void TllTaskBar::SetPictureWidth(int value)
{
    m_pictureWidth = value;
    LayoutButtons();
}

// This setter and those below it only change how the bar is drawn, so a repaint is enough.
void TllTaskBar::SetBitmap(const QPixmap& bitmap)
{
    m_bitmap = bitmap;
    update();
}

void TllTaskBar::SetPictureBevel(bool value)
{
    m_pictureBevel = value;
    update();
}

void TllTaskBar::SetPictureCentered(bool value)
{
    m_pictureCentered = value;
    update();
}

void TllTaskBar::SetPictureRatio(bool value)
{
    m_pictureRatio = value;
    update();
}

void TllTaskBar::SetPictureMaximize(bool value)
{
    m_pictureMaximize = value;
    update();
}

void TllTaskBar::SetPictureTransparent(bool value)
{
    m_pictureTransparent = value;
    update();
}

// Zero when there is no picture or its width is not positive, so layouts and size limits reserve
// nothing.
int TllTaskBar::PictureRoom() const
{
    return m_picture.isNull() || m_pictureWidth <= 0 ? 0 : m_pictureWidth;
}

// Worked example: a horizontal bar 300x50 with a 22-pixel picture at the right gets the area from
// (276,2) to (297,47), 22 wide. A picture of one pixel or less either way, or a picture width of 2
// or less, gives no area at all.
QRect TllTaskBar::PictureRect() const
{
    if (m_picture.width() <= 1 || m_picture.height() <= 1 || m_pictureWidth <= 2)
        return {};
    QRect area;
    if (m_kind == lltbVertical)
        area = m_pictureAlign == paLeftTop ? QRect(QPoint(2, 2), QPoint(width() - 3, m_pictureWidth + 1))
                                           : QRect(QPoint(2, height() - m_pictureWidth - 2), QPoint(width() - 3, height() - 3));
    else
        area = m_pictureAlign == paLeftTop ? QRect(QPoint(2, 2), QPoint(m_pictureWidth + 1, height() - 3))
                                           : QRect(QPoint(width() - m_pictureWidth - 2, 2), QPoint(width() - 3, height() - 3));
    // The bevel is drawn round the picture, inside the area.
    return m_pictureBevel ? area.adjusted(1, 1, -1, -1) : area;
}

// The current size, but never narrower than the minimum.
QSize TllTaskBar::sizeHint() const
{
    return QSize(std::max(width(), minimumSizeHint().width()), height());
}

// Snapping a zero width gives the minimum width; the height is the current one rounded to whole
// rows.
QSize TllTaskBar::minimumSizeHint() const
{
    return llSnapSize(QSize(0, height()), m_kind, m_minButtonWidth, PictureRoom());
}

// Any number of viewport and window events before the next pass of the event loop cause one
// Synchronize, which then reads the area's window list after the event being handled has finished.
void TllTaskBar::ScheduleSynchronize()
{
    if (m_synchronizePending)
        return;
    m_synchronizePending = true;
    QTimer::singleShot(0, this, [this] {
        m_synchronizePending = false;
        Synchronize();
    });
}

// Iterates over a copy because RemoveButton changes m_buttons. A button whose window has been
// destroyed reads a null Form and is dropped.
void TllTaskBar::Synchronize()
{
    const QList<QMdiSubWindow*> forms = m_area->subWindowList(QMdiArea::CreationOrder);
    bool changed = false;
    for (TllTaskButton* button : QList<TllTaskButton*>(m_buttons)) {
        if (!button->Form() || !forms.contains(button->Form())) {
            RemoveButton(button);
            changed = true;
        }
    }
    for (QMdiSubWindow* form : forms) {
        if (!ButtonOf(form)) {
            AddButton(form);
            changed = true;
        }
    }
    // After a change, indices have shifted, so m_activeIndex is reset to -1. This keeps
    // SelectActiveButton, called through LayoutButtons, from skipping on an equal index.
    if (changed) {
        m_activeIndex = -1;
        LayoutButtons();
    } else
        SelectActiveButton();
}

// The button starts hidden; PlaceButtons shows it once it is on the visible page. The window's
// event filter carries later title, icon, state and close events.
void TllTaskBar::AddButton(QMdiSubWindow* form)
{
    auto* button = new TllTaskButton(form, this);
    button->setObjectName(objectName() + QStringLiteral("llTaskButton") + QString::number(m_buttons.size() + 1));
    StyleButton(*button);
    button->SetFullCaption(form->windowTitle());
    // A window without its own icon gets the application's icon.
    button->setIcon(form->windowIcon().isNull() ? QApplication::windowIcon() : form->windowIcon());
    button->setFixedSize(m_buttonWidth, kButtonHeight);
    button->hide();
    connect(button, &QToolButton::clicked, this, [this, button] { ButtonClicked(*button); });
    m_buttons << button;
    form->installEventFilter(this);
    // A window that is already minimised when it is found is hidden at once when hiding is on.
    HideIfMinimized(form);
    ShortenCaption(*button);
}

// The window's filter is removed before the button goes, so it no longer reports to the bar for a
// button that is gone.
void TllTaskBar::RemoveButton(TllTaskButton* button)
{
    if (button->Form())
        button->Form()->removeEventFilter(this);
    m_buttons.removeOne(button);
    delete button;
}

void TllTaskBar::HideIfMinimized(QMdiSubWindow* form) const
{
    if (m_hideMinimizedMDI && form->isMinimized())
        form->hide();
}

// The index is -1 when no window is active or no button stands for it, and an unchanged index does
// nothing. Bold text is wider, so the captions whose state changes are shortened again.
void TllTaskBar::SelectActiveButton()
{
    QMdiSubWindow* active = m_area->activeSubWindow();
    const int index = active ? int(m_buttons.indexOf(ButtonOf(active))) : -1;
    if (index == m_activeIndex)
        return;
    m_activeIndex = index;
    for (int position = 0; position < ButtonCount(); ++position) {
        TllTaskButton* button = m_buttons.at(position);
        const bool pressed = position == index;
        if (button->isChecked() == pressed && button->font().bold() == pressed)
            continue;
        button->setChecked(pressed);
        QFont font = button->font();
        font.setBold(pressed);
        button->setFont(font);
        ShortenCaption(*button);
    }
    // The active button is always on the visible page.
    const int page = m_layout.Columns * m_layout.Rows;
    if (index >= 0 && (index < m_firstVisible || index >= m_firstVisible + page)) {
        // Worked example: with a page of 30 and the active button at 45, the first visible becomes
        // 16, so the page shows 16 to 45 with the active button last.
        m_firstVisible = std::max(0, index - page + 1);
        PlaceButtons();
    }
}

// Measured with the button's own font, bold included, and with the glyph counted only when the
// button has an icon.
void TllTaskBar::ShortenCaption(TllTaskButton& button) const
{
    const QFontMetrics metrics(button.font());
    bool hint = false;
    const QString text = llShortenCaption(
        button.FullCaption(), [&metrics](const QString& text) { return metrics.horizontalAdvance(text); },
        m_buttonWidth, button.icon().isNull() ? 0 : kGlyphSize, hint);
    button.setText(text);
    // A tool tip appears only when the caption was cut and the button still has a window.
    button.setToolTip(hint && button.Form() ? button.FullCaption() : QString());
}

// A click on the active, visible, unminimised window minimises it. Any other click restores the
// window if needed, activates it and raises it.
void TllTaskBar::ButtonClicked(TllTaskButton& button)
{
    QMdiSubWindow* form = button.Form();
    if (!form)
        return;
    const bool active = m_buttons.indexOf(&button) == m_activeIndex;
    if (active && !form->isMinimized() && form->isVisible()) {
        form->showMinimized();
        HideIfMinimized(form);
        // The click has already toggled the check, so the state is set explicitly.
        button.setChecked(false);
        return;
    }
    if (form->isMinimized() || form->isHidden())
        form->showNormal();
    m_area->setActiveSubWindow(form);
    form->raise();
    SelectActiveButton();
    // SelectActiveButton skips when the active index did not change, so the toggle from the click
    // is undone here.
    button.setChecked(m_buttons.indexOf(&button) == m_activeIndex);
}

// Recomputes the layout for the current size, applies the new width to every button and shortens
// every caption again. It starts the page so that the active button, or the first one when none is
// active, is in view.
void TllTaskBar::LayoutButtons()
{
    m_layout = m_kind == lltbVertical
                   ? llLayoutVerticalButtons(width(), height(), ButtonCount(), PictureRoom())
                   : llLayoutButtons(width(), height(), ButtonCount(), m_minButtonWidth, m_maxButtonWidth, PictureRoom());
    m_buttonWidth = m_layout.ButtonWidth;
    for (TllTaskButton* button : m_buttons) {
        button->setFixedSize(m_buttonWidth, kButtonHeight);
        ShortenCaption(*button);
    }
    const int page = m_layout.Columns * m_layout.Rows;
    const int active = std::max(0, m_activeIndex);
    m_firstVisible = std::max(0, active - page + 1);
    SelectActiveButton();
    PlaceButtons();
}

// Buttons before m_firstVisible or past one page are hidden. Updates are held off until every
// button is moved.
void TllTaskBar::PlaceButtons()
{
    const int page = std::max(1, m_layout.Columns * m_layout.Rows);
    // A picture at the left or top pushes the buttons past it and its 4-pixel margin.
    const int offset = PictureRoom() > 0 && m_pictureAlign == paLeftTop ? m_pictureWidth + 4 : 0;
    setUpdatesEnabled(false);
    for (int index = 0; index < ButtonCount(); ++index) {
        TllTaskButton* button = m_buttons.at(index);
        const int position = index - m_firstVisible;
        if (position < 0 || position >= page) {
            button->hide();
            continue;
        }
        if (m_kind == lltbVertical)
            button->move(2, kRowHeight * position + offset + 2);
        else
            button->move((m_buttonWidth + kButtonGap) * (position % m_layout.Columns) + offset + 2,
                         kRowHeight * (position / m_layout.Columns) + 2);
        button->show();
    }
    m_scrollBar->setVisible(m_layout.ScrollBar);
    if (m_layout.ScrollBar) {
        // The range counts whole pages before the first visible button and from it on, and the
        // value is the current page counted from one. For 40 buttons, a page of 30 and a first
        // visible of 16, pagesBefore is 1 and pagesFrom is 1, giving range 1..2 and value 2.
        const int pagesBefore = (m_firstVisible + page - 1) / page;
        const int pagesFrom = (ButtonCount() - m_firstVisible + page - 1) / page;
        m_scrollBar->setRange(1, std::max(1, pagesBefore + pagesFrom));
        m_scrollBar->setValue(pagesBefore + 1);
        // At the far end, inside the picture when the picture is there.
        const int picture = PictureRoom() > 0 && m_pictureAlign == paRightBottom ? m_pictureWidth + 2 : 0;
        if (m_kind == lltbVertical)
            m_scrollBar->setGeometry(1, height() - 1 - picture - kScrollBarWidth, width() - 2, kScrollBarWidth);
        else
            m_scrollBar->setGeometry(width() - 1 - picture - kScrollBarWidth, 1, kScrollBarWidth, height() - 2);
    }
    setUpdatesEnabled(true);
    update();
}

// Steps are always whole pages. Forward is clamped so the last page is full: with 40 buttons and a
// page of 30, moving from 0 goes to 10. Slider drags and other actions are ignored.
void TllTaskBar::Scroll(int action)
{
    const int page = std::max(1, m_layout.Columns * m_layout.Rows);
    if (action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderPageStepAdd)
        m_firstVisible = std::min(m_firstVisible + page, std::max(0, ButtonCount() - page));
    else if (action == QAbstractSlider::SliderSingleStepSub || action == QAbstractSlider::SliderPageStepSub)
        m_firstVisible = std::max(0, m_firstVisible - page);
    else
        return;
    // Placing sets the bar's value; the slider's own move must not follow.
    QTimer::singleShot(0, this, [this] { PlaceButtons(); });
}

// Always returns false, so every event still reaches the viewport or the window it was meant for.
bool TllTaskBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area->viewport()) {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)
            ScheduleSynchronize();
        return false;
    }
    auto* form = qobject_cast<QMdiSubWindow*>(watched);
    TllTaskButton* button = form ? ButtonOf(form) : nullptr;
    // Windows without a button are not followed.
    if (!button)
        return false;
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        // Only a title that differs from the stored one is copied and shortened again.
        if (m_synchronizeCaption && form->windowTitle() != button->FullCaption()) {
            button->SetFullCaption(form->windowTitle());
            ShortenCaption(*button);
        }
        break;
    case QEvent::WindowIconChange:
        if (m_synchronizeIcon)
            button->setIcon(form->windowIcon());
        break;
    case QEvent::WindowStateChange:
        // Hiding in the middle of the state change would confuse the area's own bookkeeping.
        if (m_hideMinimizedMDI && form->isMinimized())
            QTimer::singleShot(0, form, [this, form] { HideIfMinimized(form); });
        break;
    // A closing or destroyed window leaves the area's list only later, so the resync is deferred.
    case QEvent::Close:
    case QEvent::Destroy:
        ScheduleSynchronize();
        break;
    default:
        break;
    }
    return false;
}

// Every size change means a new layout and a new page.
void TllTaskBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutButtons();
}

// Paints the button colour, then the tile, then the bevel and the picture.
void TllTaskBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    if (!m_bitmap.isNull())
        painter.drawTiledPixmap(rect(), m_bitmap);
    const QRect area = PictureRect();
    if (area.isEmpty())
        return;
    if (m_pictureBevel)
        qDrawShadePanel(&painter, area.adjusted(-1, -1, 1, 1), palette(), true, 1);
    QPixmap picture = m_picture;
    // The mask is built on the local copy at each paint, so m_picture itself never takes it.
    if (m_pictureTransparent) {
        const QColor key = picture.toImage().pixelColor(0, picture.height() - 1);
        picture.setMask(picture.createMaskFromColor(key, Qt::MaskInColor));
    }
    painter.drawPixmap(llPictureTarget(picture.size(), area, m_pictureRatio, m_pictureMaximize, m_pictureCentered), picture);
}

// Worked example: a bar aligned at the bottom offers only its top edge, within 2 pixels. An
// unaligned bar offers all four edges, and a client-aligned one none.
Qt::Edges TllTaskBar::DragEdgesAt(const QPoint& point) const
{
    // Only the edges away from the side the bar is placed on are free.
    Qt::Edges edges;
    if (m_align == alClient)
        return edges;
    if ((m_align == alBottom || m_align == alNone) && point.y() < kDragEdge)
        edges |= Qt::TopEdge;
    if ((m_align == alTop || m_align == alNone) && point.y() >= height() - kDragEdge)
        edges |= Qt::BottomEdge;
    if ((m_align == alRight || m_align == alNone) && point.x() < kDragEdge)
        edges |= Qt::LeftEdge;
    if ((m_align == alLeft || m_align == alNone) && point.x() >= width() - kDragEdge)
        edges |= Qt::RightEdge;
    return edges;
}

// The point is in the bar's own coordinates. A dragged bottom or right edge sets the size to the
// point. A dragged top or left edge moves by the point, which is negative above or left of the
// bar. Worked example: height 50 with the top dragged to y = -30 asks for 80, which snaps to 3
// rows, or 74.
void TllTaskBar::DragTo(const QPoint& point)
{
    QRect wanted = geometry();
    if (m_dragEdges & Qt::BottomEdge)
        wanted.setHeight(point.y());
    if (m_dragEdges & Qt::RightEdge)
        wanted.setWidth(point.x());
    if (m_dragEdges & Qt::TopEdge)
        wanted.setTop(wanted.top() + point.y());
    if (m_dragEdges & Qt::LeftEdge)
        wanted.setLeft(wanted.left() + point.x());
    const QSize snapped = llSnapSize(wanted.size(), m_kind, m_minButtonWidth, PictureRoom());
    // An unchanged snapped size returns early, so small moves within one row change nothing.
    if (snapped == size())
        return;
    // A dragged top or left edge moves the bar, so that its other edge stays put.
    QRect target(geometry().topLeft(), snapped);
    if (m_dragEdges & Qt::TopEdge)
        target.moveBottom(geometry().bottom());
    if (m_dragEdges & Qt::LeftEdge)
        target.moveRight(geometry().right());
    // The height is fixed for a horizontal bar, and the width only for a vertical one docked at a
    // side. The geometry itself is applied only when the bar is unaligned, because an aligned bar
    // is placed by its owner.
    if (m_kind == lltbHorizontal)
        setFixedHeight(snapped.height());
    else if (m_align == alLeft || m_align == alRight)
        setFixedWidth(snapped.width());
    if (m_align == alNone)
        setGeometry(target);
}

// A plain left press on a free edge starts a drag and is consumed. Any other press goes on to
// QWidget.
void TllTaskBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
        m_dragEdges = DragEdgesAt(event->position().toPoint());
        if (m_dragEdges)
            return;
    }
    QWidget::mousePressEvent(event);
}

// During a drag each move resizes. Otherwise the cursor shows which edges are under the pointer.
void TllTaskBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_dragEdges) {
        DragTo(point);
        return;
    }
    const Qt::Edges edges = DragEdgesAt(point);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    if (vertical && horizontal) {
        // Top-left and bottom-right corners take the falling diagonal cursor; the other corners
        // take the rising one.
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (vertical)
        setCursor(Qt::SizeVerCursor);
    else if (horizontal)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

void TllTaskBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Any release ends a drag.
    m_dragEdges = {};
    QWidget::mouseReleaseEvent(event);
}

void TllTaskBar::leaveEvent(QEvent* event)
{
    // During a drag the resize cursor is kept even when the pointer leaves the bar.
    if (!m_dragEdges)
        unsetCursor();
    QWidget::leaveEvent(event);
}
