#pragma once

#include <QListView>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

// The column of icons that an out-bar group shows: large icons above their captions, or
// small icons beside them, light text on grey, one item under the other.
class TNaxOutBarListView : public QListView {
    Q_OBJECT
public:
    enum TViewStyle { vsLargeIcons, vsSmallIcons };

    explicit TNaxOutBarListView(QWidget* parent = nullptr);

    TViewStyle GetViewStyle() const { return m_viewStyle; }
    void SetViewStyle(TViewStyle style);
    // The width at which no item's caption is cut, room for the scroll bar included.
    int WidthForCaptions() const;

private:
    TViewStyle m_viewStyle = vsLargeIcons;
};

// A navigator bar of groups, one open at a time: each group is a header button over its
// content, and choosing a header opens that group and closes the others.
class TNaxOutBar : public QWidget {
    Q_OBJECT
public:
    explicit TNaxOutBar(QWidget* parent = nullptr);

    // Appends a group whose content CreateGroupContent makes; the first group opens. Returns
    // the group's index.
    int AddGroup(const QString& caption);
    // The same at the index (0 to the group count); the groups from there on move down.
    int InsertGroup(int index, const QString& caption);
    // Frees the group and its content; the open group stays open, or the next one opens
    // when it was this one.
    void RemoveGroup(int index);
    int GetGroupCount() const { return int(m_groups.size()); }
    QString GetGroupCaption(int index) const;
    QWidget* GetGroupContent(int index) const;
    int GetActiveGroup() const { return m_activeGroup; }
    void SetActiveGroup(int index);
    // The width at which neither a header nor a caption of the open group is cut.
    int WidthForCaptions() const;

signals:
    void ActiveGroupChanged(int index);

protected:
    // The content of a new group, made before the group is shown; the bar owns it.
    virtual QWidget* CreateGroupContent();

private:
    struct TGroup {
        QToolButton* Header;
        QWidget* Content;
    };

    QVBoxLayout* m_layout;
    QList<TGroup> m_groups;
    int m_activeGroup = -1;
};
