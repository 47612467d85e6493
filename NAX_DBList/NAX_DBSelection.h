#pragma once

#include "NAX_Explorer.h"
#include "NAX_TableObjects.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class TNAX_DOAMetaController;
class TNaxDBSelectionObject;
class TOraclePackage;
class TOracleQuery;
class TOracleSession;

// The users' selections in the database explorer: directories (rows of lister__katalog),
// lists and shortcuts (rows of lister__liste). Every change goes through the server package
// lister__pakke on the list session and is committed at once; only the property dialogs set
// several values of a list before they commit.

inline const QString NaxDirectoryOperationOpenNew = QStringLiteral("NaxDirectoryOperationOpenNew");
inline const QString NaxDirectoryOperationProperties = QStringLiteral("NaxDirectoryOperationProperties");
inline const QString NaxDirectoryOperationShortcut = QStringLiteral("NaxDirectoryOperationShortcut");
inline const QString NaxDirectoryOperationMove = QStringLiteral("NaxDirectoryOperationMove");
inline const QString NaxExplorerMenuCreateDirectory = QStringLiteral("NaxExplorerMenuCreateDirectory");
inline const QString NaxExplorerMenuCreateNewList = QStringLiteral("NaxExplorerMenuCreateNewList");
inline const QString NaxExplorerMenuAddToList = QStringLiteral("NaxExplorerMenuAddToList");

// The properties dialog of a selection directory or list, which the dialogs register; until
// then "Egenskaper" is disabled.
using TNaxSelectionPropertiesDialog = std::function<void(TNaxDirectoryContentObject& object)>;
void NaxRegisterSelectionPropertiesDialog(TNaxSelectionPropertiesDialog dialog);

// The id of the user's navigator directory; 0 while the user has none (the main window makes
// it at start).
int NaxDBNavigatorDirectoryId(TOracleSession* session);

// A list the list dialogs made with the list package, past the directory objects, once it is
// committed: the directory of every live explorer tree that has loaded its contents takes it,
// so that the explorer, the navigator and their dialogs show it at once.
void NaxDBListMade(int directoryId, int listId);

// A directory's id with its path "id#parent#...#0" (lister__pakke's katalog_sti).
struct TNaxDBDirectoryPath {
    int id = 0;
    QString path;
};

// The fields of a directory row, as the statements of the tree read them.
struct TNaxDBDirectoryRow {
    int directoryId = 0;
    int parentId = 0;
    QString name;
    QString owner;
    int groupId = 0;
    int mode = 0;
    bool expanded = false;
    QString directoryType;
    QDateTime created;
    QDateTime changed;
};

class TNaxDBSelectionDirectoryObject : public TNaxDirectoryObject {
public:
    TNaxDBSelectionDirectoryObject();
    ~TNaxDBSelectionDirectoryObject() override;

    // By default the parent's, which must be a selection directory.
    virtual TNAX_DOAMetaController* GetMetaController() const;
    virtual TOracleSession* GetSession() const;

    const TNaxDBDirectoryRow& GetRow() const { return m_row; }
    int GetDirectoryId() const { return m_row.directoryId; }
    const QString& GetDirectoryType() const { return m_row.directoryType; }
    const QDateTime& GetChanged() const { return m_row.changed; }
    // Whether the user may change the directory and its contents; asked once.
    bool GetWritable();
    // Fills the fields without telling the server.
    void SetRow(const TNaxDBDirectoryRow& row);

    // Each sends the value when it differs and commits.
    void SetName(const QString& value);
    void SetOwner(const QString& value);
    void SetGroupId(int value);
    void SetMode(int value);
    void SetDirectoryType(const QString& value);
    void SetParentId(int value);
    // Sends the changed values of name, group, mode, type and owner (the owner last, so that
    // the user's own rights hold for the others) and commits once; on an error the session is
    // rolled back and the directory keeps its values.
    void SetProperties(const TNaxDBDirectoryRow& values);

    // Each commits; a creation that fails half-way is rolled back and leaves nothing.
    int CreateDirectory();
    // The new list, with the ids the server reports as new when ids are given.
    TNaxDBSelectionObject* CreateList(int tableId, const QStringList* objectIds);
    TNaxDBSelectionObject* CreateListShortcut(int listId, const QString& name = {});
    TNaxDBSelectionObject* CreateDirectoryShortcut(int directoryId, const QString& name = {});
    TNaxDBSelectionObject* CreateSearchFormShortcut(int tableId, const QString& name = {});

    // The navigator's services; see NAX_DBNavigator.cpp.
    TNaxDBSelectionDirectoryObject* FindDirectoryById(int directoryId);
    TNaxDBSelectionObject* FindListById(int listId);
    TNaxDBSelectionDirectoryObject* FindUserRootDirectory();
    TNaxDBSelectionDirectoryObject* GetNavigatorDirectory();
    TNaxDBSelectionDirectoryObject* GetRecentDirectory();
    // The navigator, the recently used directory, the user's root directory and the
    // directories of the ids given (those found, each once, in the order of the ids, without
    // the navigator and the recently used directory), their places read together; the first
    // two are made when missing, as GetNavigatorDirectory and
    // GetRecentDirectory make them.
    struct TUserDirectories {
        TNaxDBSelectionDirectoryObject* navigator = nullptr;
        TNaxDBSelectionDirectoryObject* recent = nullptr;
        TNaxDBSelectionDirectoryObject* userRoot = nullptr;
        QList<TNaxDBSelectionDirectoryObject*> others;
    };
    TUserDirectories GetUserDirectories(const QList<int>& otherIds = {});
    // Copies the standard navigator's shortcuts that are new or changed into this directory.
    void RefreshNavigator(bool justCreated);
    // The list made past the directory objects in the directory of the id, when that is this
    // one or one loaded below it and its contents are loaded (see NaxDBListMade).
    void TakeListMade(int directoryId, int listId);

    bool LoadSubDirectories() override;
    bool LoadContents() override;
    void Rename(const QString& newName) override;
    bool Delete() override;
    void UpdateOperations() override;
    void ExecuteOperation(QObject* sender, TNaxDirectoryOperation& operation) override;
    bool CanDrop(QObject* source, quint8 shift) override;
    void BuildDropOperations(TNaxDirectoryOperations& operations, const TNaxDropped& dropped, quint8 shift) override;
    void ExecuteDropOperation(QObject* sender, TNaxDirectoryOperation& operation, const TNaxDropped& dropped) override;

protected:
    TOraclePackage& Package();
    TOracleQuery& Query();
    // The select of the directory's sub-directories, in their load order.
    virtual QString SubDirectoriesSelect() const;
    // Reads the rows of the select into new directories, attached in row order; a read of
    // the same select that went along with another (see ReadSubDirectoriesAlongWith) is taken
    // instead of reading again.
    void ReadDirectories(const QString& sql, bool withDates, bool rootDirectories);
    void AddOperations();

    TNaxDBDirectoryRow m_row;

private:
    void CallAndCommit(const QString& routine, const QVariant& value);
    // Reads the list rows of the statement into new objects; the first one made. Loading
    // attaches them in row order; a list made or moved here later is placed where loading
    // would put it (placed), so that the order is the same before and after a new start.
    TNaxDBSelectionObject* ReadLists(const QString& whereClause, bool placed = false);
    // Where loading puts the list among the loaded contents: the lists newest first, then
    // the reports.
    int LoadOrderIndex(int listId);
    // The directory of the id, reached along its path "id#parent#...#0" (lister__pakke's
    // katalog_sti), which must end at this directory.
    TNaxDBSelectionDirectoryObject* FindDirectoryOnPath(int directoryId, const QString& pathText);
    // The directory of the first, or of the last, of the ids and paths read.
    TNaxDBSelectionDirectoryObject* FirstFound(const QList<TNaxDBDirectoryPath>& found);
    TNaxDBSelectionDirectoryObject* LastFound(const QList<TNaxDBDirectoryPath>& found);
    TNaxDBSelectionObject* CreateShortcut(int tableId, const QString& name, const QString& type, int listId,
                                          int directoryId);
    // Runs a creation; on failure the session is rolled back and what it attached is freed.
    TNaxDBSelectionObject* Creating(const std::function<TNaxDBSelectionObject*(TNaxDBSelectionObject*&)>& create);
    void FreeServerObjects();
    // The sub-directories' select, made ready to go with the reads given, when they are still
    // to be loaded; the loader then takes its rows. Nil when they are loaded.
    TOracleQuery* ReadSubDirectoriesAlongWith();
    // Sets up the two reads of the directory's contents: its lists and its reports.
    void PrepareContentsRead(TOracleQuery& lists, TOracleQuery& reports);
    // Adds the reads of what is still to be loaded here (the sub-directories, the contents),
    // to go with other reads; their loaders take them (TakeReadAhead), or they are dropped.
    void ReadAheadInto(std::vector<TOracleQuery*>& queries);
    void TakeReadAhead();
    void DropReadAhead();

    bool m_loading = false;
    std::optional<bool> m_writable;
    std::unique_ptr<TOracleQuery> m_query;
    std::unique_ptr<TOraclePackage> m_package;
    // Reads that went along with another and wait for their loader.
    std::unique_ptr<TOracleQuery> m_readSubDirectories;
    std::unique_ptr<TOracleQuery> m_readLists;
    std::unique_ptr<TOracleQuery> m_readReports;
};

// "Utvalg": directory 0, whose sub-directories are the user's visible roots; it keeps the
// meta controller and the session of its whole subtree.
class TNaxDBSelectionRootDirectoryObject final : public TNaxDBSelectionDirectoryObject {
public:
    TNaxDBSelectionRootDirectoryObject(TNAX_DOAMetaController* metaController, TOracleSession* session);
    ~TNaxDBSelectionRootDirectoryObject() override;

    TNAX_DOAMetaController* GetMetaController() const override { return m_metaController; }
    TOracleSession* GetSession() const override { return m_session; }
    bool LoadSubDirectories() override;
    bool Delete() override { return false; }

protected:
    QString SubDirectoriesSelect() const override;

private:
    TNAX_DOAMetaController* m_metaController;
    TOracleSession* m_session;
};

// The fields of a list row.
struct TNaxDBListRow {
    int listId = 0;
    int directoryId = 0;
    QString name;
    QString owner;
    int groupId = 0;
    int mode = 0;
    int tableId = 0;
    QString query;
    QString comment;
    QString shortcutType;
    int shortcutToListId = 0;
    int shortcutToDirectoryId = 0;
    QDateTime created;
    QDateTime changed;
    QString userData;
};

// A list or a shortcut in a selection directory. Its handle answers INaxDBList too.
class TNaxDBSelectionObject final : public TNaxDirectoryContentObject {
public:
    TNaxDBSelectionObject();
    ~TNaxDBSelectionObject() override;

    const TNaxDBListRow& GetRow() const { return m_row; }
    int GetListId() const { return m_row.listId; }
    int GetTableId() const { return m_row.tableId; }
    int GetListType() const { return NaxListTypeOfQuery(m_row.query); }
    const QString& GetShortcutType() const { return m_row.shortcutType; }
    int GetShortcutToListId() const { return m_row.shortcutToListId; }
    int GetShortcutToDirectoryId() const { return m_row.shortcutToDirectoryId; }
    const QDateTime& GetChanged() const { return m_row.changed; }
    bool GetWritable();
    // Fills every field, with the images of the row's kind, without telling the server.
    void SetRow(const TNaxDBListRow& row);

    // Each sends the value when it differs, without a commit: the property dialog commits.
    void SetName(const QString& value);
    void SetComment(const QString& value);
    void SetOwner(const QString& value);
    void SetGroupId(int value);
    void SetMode(int value);
    void SetQuery(const QString& value);
    void SetTableId(int value);
    void SetDirectoryId(int value);
    void SetUserData(const QString& value);
    // As the directory's SetProperties, for name, group, mode and owner.
    void SetProperties(const TNaxDBListRow& values);

    // Both commit. Only the ids the server reports as new are appended.
    void AddObjects(int tableId, const QStringList& objectIds, QStringList* addedIds);
    void RemoveObjects(int tableId, const QStringList& objectIds);
    // Marks the list as used now and commits; the changed time is read back.
    void Touch();

    void Rename(const QString& newName) override;
    bool Delete() override;
    void UpdateOperations() override;
    void ExecuteOperation(QObject* sender, TNaxDirectoryOperation& operation) override;
    bool CanDrop(QObject* source, quint8 shift) override;
    void BuildDropOperations(TNaxDirectoryOperations& operations, const TNaxDropped& dropped, quint8 shift) override;
    void ExecuteDropOperation(QObject* sender, TNaxDirectoryOperation& operation, const TNaxDropped& dropped) override;

    TNaxDBSelectionDirectoryObject* Directory() const;
    TOracleSession* GetSession() const;

private:
    void Call(const QString& routine, const QVariantList& parameters);
    // Calls the routine with the list id and the value.
    void Send(const QString& routine, const QVariant& value);
    void UpdateTableDetail();

    TNaxDBListRow m_row;
    std::optional<bool> m_writable;
};

// The list of an explorer handle, or none when the handle is no list's.
std::shared_ptr<INaxDBList> NaxDBListOfHandle(const std::shared_ptr<INaxDirectoryContentObject>& handle);
