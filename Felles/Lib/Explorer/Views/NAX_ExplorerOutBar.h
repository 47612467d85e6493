#pragma once

#include "NAX_ExplorerViewer.h"
#include "NaxOutBar.h"

class TNaxDirectoryDCOutBar;

// The content viewer of one out-bar group: a column of large or small icons without detail
// columns or filter, optionally without sub-directories, whose default operation runs on a
// single or a double click. Its options are the bar's, so that every group follows them.
class TNaxDirectoryDCOutBarVertListView final : public TNaxDirectoryContentViewer {
    Q_OBJECT
public:
    explicit TNaxDirectoryDCOutBarVertListView(TNaxDirectoryDCOutBar& bar, QWidget* parent = nullptr);

    QAbstractItemView& GetItemView() const override;
    TNaxOutBarListView::TViewStyle GetViewStyle() const;
    void SetViewStyle(TNaxOutBarListView::TViewStyle style);
    bool GetExecuteOnClick() const { return m_executeOnClick; }
    void SetExecuteOnClick(bool value) { m_executeOnClick = value; }
    bool GetHideDirectories() const { return m_hideDirectories; }
    // Refreshes when the value changes.
    void SetHideDirectories(bool value);
    void BuildPopupMenu() override;
    // A closed group reads and shows its directory's contents when it opens.
    void Refresh() override;
    void ObjectAdded(TNaxDirectoryContentObject* object) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool VisitsSelectionFromLast() const override { return false; }
    bool ShowsDirectories() const override { return !m_hideDirectories; }
    int RowForAdded(TNaxDirectoryContentObject* object) const override;
    bool RightButtonPressed(const QPoint& point) override;
    bool LeftButtonPressed(const QPoint& point) override;
    bool LeftButtonReleased(const QPoint& point) override;
    bool DoubleClicked(const QPoint& point) override;

private:
    void BuildOptionsMenu(QMenu& menu);

    TNaxDirectoryDCOutBar& m_bar;
    TNaxOutBarListView* m_listView;
    bool m_executeOnClick = true;
    bool m_hideDirectories = false;
    bool m_refreshWhenShown = false;
};

// The main window's navigator bar: every group shows one explorer directory.
class TNaxDirectoryDCOutBar final : public TNaxOutBar {
    Q_OBJECT
public:
    explicit TNaxDirectoryDCOutBar(QWidget* parent = nullptr);

    TNaxDirectoryDCOutBarVertListView& GetGroupView(int index) const;
    TNaxOutBarListView::TViewStyle GetViewStyle() const { return m_viewStyle; }
    bool GetExecuteOnClick() const { return m_executeOnClick; }
    bool GetHideDirectories() const { return m_hideDirectories; }
    // Each stores the value and gives it to the view of every group.
    void SetViewStyle(TNaxOutBarListView::TViewStyle style);
    void SetExecuteOnClick(bool value);
    void SetHideDirectories(bool value);

protected:
    QWidget* CreateGroupContent() override;

private:
    void ForEachView(const std::function<void(TNaxDirectoryDCOutBarVertListView&)>& action) const;

    TNaxOutBarListView::TViewStyle m_viewStyle = TNaxOutBarListView::vsLargeIcons;
    bool m_executeOnClick = true;
    bool m_hideDirectories = false;
};
