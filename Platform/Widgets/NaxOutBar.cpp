/*
 * Builds a navigator bar from a vertical layout of header buttons and content widgets, kept in
 * step with m_groups. InsertGroup and RemoveGroup shift m_activeGroup so that it keeps naming the
 * same open group. SetActiveGroup shows only that group's content. Content comes from the virtual
 * CreateGroupContent, by default a one-column TNaxOutBarListView whose caption width
 * WidthForCaptions folds into the bar's.
 */
#include "NaxOutBar.h"

#include "NaxException.h"

#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;

} // namespace

TNaxOutBarListView::TNaxOutBarListView(QWidget* parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setResizeMode(QListView::Adjust);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::gray);
    colours.setColor(QPalette::Text, Qt::white);
    setPalette(colours);
    // Sets the view mode, flow, icon size and spacing together; a new view starts with large
    // icons.
    SetViewStyle(vsLargeIcons);
}

void TNaxOutBarListView::SetViewStyle(TViewStyle style)
{
    m_viewStyle = style;
    const bool large = style == vsLargeIcons;
    setViewMode(large ? QListView::IconMode : QListView::ListMode);
    // Icon mode lays items out in a grid that would wrap; a bar keeps one column.
    setFlow(QListView::TopToBottom);
    setWrapping(false);
    setMovement(QListView::Static);
    setIconSize(QSize(large ? kLargeIconSize : kSmallIconSize, large ? kLargeIconSize : kSmallIconSize));
    setSpacing(large ? 8 : 2);
}

int TNaxOutBarListView::WidthForCaptions() const
{
    // An item is as wide as its caption's widest word (it wraps between words), and the view
    // cuts an item that does not fit beside its spacing.
    return sizeHintForColumn(0) + 2 * spacing() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

TNaxOutBar::TNaxOutBar(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays last, so it takes the height that no open content fills.
    m_layout->addStretch();
}

int TNaxOutBar::AddGroup(const QString& caption)
{
    return InsertGroup(GetGroupCount(), caption);
}

int TNaxOutBar::InsertGroup(int index, const QString& caption)
{
    // An index equal to the group count appends.
    NAX_ASSERT(index >= 0 && index <= GetGroupCount());
    auto* header = new QToolButton(this);
    header->setText(caption);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QWidget* content = CreateGroupContent();
    content->setParent(this);
    content->hide();
    m_groups.insert(index, {header, content});
    // Two layout items per group, all before the stretch, which keeps closed groups' headers
    // at the top while none is open.
    m_layout->insertWidget(2 * index, header);
    m_layout->insertWidget(2 * index + 1, content, 1);
    // The header's index is looked up at click time, because inserts and removes before it shift
    // indices after this connection is made.
    connect(header, &QToolButton::clicked, this, [this, header] {
        for (int i = 0; i < GetGroupCount(); ++i) {
            if (m_groups.at(i).Header == header)
                SetActiveGroup(i);
        }
    });
    // m_activeGroup is -1 only while there are no groups, so the first group opens. An insert at
    // or before the open group moves that group down: with group 2 open, inserting at 1 makes it
    // 3.
    if (m_activeGroup < 0)
        SetActiveGroup(index);
    else if (index <= m_activeGroup)
        ++m_activeGroup;
    return index;
}

void TNaxOutBar::RemoveGroup(int index)
{
    NAX_ASSERT(index >= 0 && index < GetGroupCount());
    const TGroup group = m_groups.takeAt(index);
    delete group.Header;
    delete group.Content;
    // Removing a group before the open one lowers its index by one, and visibility is unchanged.
    if (index < m_activeGroup) {
        --m_activeGroup;
        return;
    }
    if (index > m_activeGroup)
        return;
    // Resetting to -1 first keeps SetActiveGroup from returning early when the next group takes
    // the removed index. With groups 0 to 3, removing open group 1 opens the former group 2 at
    // index 1; removing open group 3 opens group 2.
    m_activeGroup = -1;
    if (!m_groups.isEmpty())
        SetActiveGroup(std::min(index, GetGroupCount() - 1));
}

QString TNaxOutBar::GetGroupCaption(int index) const
{
    return m_groups.at(index).Header->text();
}

QWidget* TNaxOutBar::GetGroupContent(int index) const
{
    return m_groups.at(index).Content;
}

void TNaxOutBar::SetActiveGroup(int index)
{
    NAX_ASSERT(index >= 0 && index < GetGroupCount());
    // Choosing the open group again neither changes visibility nor emits.
    if (index == m_activeGroup)
        return;
    m_activeGroup = index;
    for (int i = 0; i < GetGroupCount(); ++i)
        m_groups.at(i).Content->setVisible(i == index);
    emit ActiveGroupChanged(index);
}

int TNaxOutBar::WidthForCaptions() const
{
    int width = 0;
    for (const TGroup& group : m_groups)
        width = std::max(width, group.Header->sizeHint().width());
    // Only the open group's list counts. Content that is a list view, or that holds one, is
    // searched; other content adds nothing.
    if (m_activeGroup >= 0) {
        QWidget* content = m_groups.at(m_activeGroup).Content;
        auto* view = qobject_cast<TNaxOutBarListView*>(content);
        if (!view)
            view = content->findChild<TNaxOutBarListView*>();
        if (view)
            width = std::max(width, view->WidthForCaptions());
    }
    return width;
}

QWidget* TNaxOutBar::CreateGroupContent()
{
    // Made without a parent; InsertGroup gives it the bar as its parent.
    return new TNaxOutBarListView;
}
