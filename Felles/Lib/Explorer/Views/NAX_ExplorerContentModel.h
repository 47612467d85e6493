#pragma once

#include "NAX_Explorer.h"
#include "NAX_ExplorerControllers.h"

#include <QAbstractTableModel>
#include <functional>

// The items of one directory view, one row per object: the sub-directories first, then the
// content objects, each with its caption, the detail texts it had when its row was made, and
// its picture. Rows keep plain pointers: the views drop a row when its object leaves the tree.
class TNaxDirectoryContentModel final : public QAbstractTableModel {
public:
    using TAccept = std::function<bool(TNaxDirectoryContentObject* object)>;
    using TRename = std::function<void(TNaxDirectoryContentObject* object, const QString& newName)>;

    using QAbstractTableModel::QAbstractTableModel;

    // Loads the directory's children once and makes a row for each sub-directory (when
    // wanted) and for each content object the filter accepts; sub-directories are never
    // filtered. Nil empties the model.
    void Fill(TNaxDirectoryObject* directory, bool withDirectories, const TAccept& accept);
    // A row before the row given, whatever the sort order; one past the last appends.
    void Insert(int row, TNaxDirectoryContentObject* object);
    // The row shows the object's caption and pictures anew; its detail texts stay.
    void ObjectChanged(TNaxDirectoryContentObject* object);
    void Remove(TNaxDirectoryContentObject* object);
    // Orders the rows by the first object's Compare; column 0 is the caption, k the detail text k.
    void SortBy(int column, bool ascending);

    int RowOf(const TNaxDirectoryContentObject* object) const;
    TNaxDirectoryContentObject* ObjectOf(const QModelIndex& index) const;
    TNaxDirectoryContentObject* ObjectAt(int row) const { return m_rows.at(row).Object; }

    // The header; without columns the model still has the caption column.
    void SetColumns(const TNaxDirectoryContentColumns& columns);
    void SetImages(const TNaxPlatformImageList* large, const TNaxPlatformImageList* small);
    // Icon views draw the large pictures, the others the small ones.
    void SetLargeIcons(bool value);
    // Runs when the user has typed a new caption; the row then shows the caption the object has.
    void SetOnRename(TRename handler) { m_onRename = std::move(handler); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct TRow {
        TNaxDirectoryContentObject* Object;
        QStringList Details;
    };

    QIcon IconOf(const TNaxDirectoryContentObject& object) const;
    void EmitRowChanged(int row);

    QList<TRow> m_rows;
    TNaxDirectoryContentColumns m_columns;
    const TNaxPlatformImageList* m_largeImages = nullptr;
    const TNaxPlatformImageList* m_smallImages = nullptr;
    bool m_largeIcons = true;
    TRename m_onRename;
};
