#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class INaxDBServices;

// A stored field layout: one row of SKJEMA__FELT_OPPSETT. The layout XML is the live
// layout's SaveToXML; name, table, sorting and show-all are columns of their own.
struct TNaxMetaData_FieldLayoutInfo {
    // 0 for a layout not yet stored.
    int ID = 0;
    int TableID = 0;
    QString Name;
    QString LayoutXML;
    bool ShowAll = false;
    // See INaxMetaData_FieldLayout::GetSorting.
    QString Sorting;
};

// Stores, loads, lists and deletes the stored field layouts.
class INaxMetaData_FieldLayoutManager {
public:
    virtual ~INaxMetaData_FieldLayoutManager() = default;
    // The stored layout; for an id without a row, a layout of that id with table 0, no name
    // or XML, show-all on and the primary key as sorting.
    virtual TNaxMetaData_FieldLayoutInfo LoadLayout(int layoutId) = 0;
    // Updates the layout's row, or inserts it when it has none; a layout with id 0 gets a
    // new id from SKJEMA__FELT_OPPSETT_SEQ first. Committed at once.
    virtual void SaveLayout(TNaxMetaData_FieldLayoutInfo& info) = 0;
    // Appends the name and id of each layout of the table; returns the number.
    virtual int GetLayoutList(int tableId, QStringList& names, QList<qint64>& ids) = 0;
    // Deletes the stored layout, committed at once; a layout that is not there raises.
    virtual void DeleteLayout(int layoutId) = 0;
};

// Works on the given database services: it reads through them, and writes on a clone of
// them that it commits, so that a stored layout never waits for (nor takes along) the
// user's open edits in the session of the services.
class TNaxMetaData_OracleFieldLayoutManager final : public INaxMetaData_FieldLayoutManager {
public:
    explicit TNaxMetaData_OracleFieldLayoutManager(std::shared_ptr<INaxDBServices> services);

    TNaxMetaData_FieldLayoutInfo LoadLayout(int layoutId) override;
    void SaveLayout(TNaxMetaData_FieldLayoutInfo& info) override;
    int GetLayoutList(int tableId, QStringList& names, QList<qint64>& ids) override;
    void DeleteLayout(int layoutId) override;

private:
    bool LayoutExists(int layoutId) const;

    std::shared_ptr<INaxDBServices> m_services;
};
