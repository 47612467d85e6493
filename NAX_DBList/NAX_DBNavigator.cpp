// The navigator's services of the selection tree: finding directories and lists by id,
// the user's own root, navigator and recently used directories, and the navigator's refresh
// from the standard navigator.
#include "NAX_DBSelection.h"

#include "MessageDlg.h"
#include "NaxException.h"
#include "Nax_DBregisterImp.h"
#include "OraclePackage.h"
#include "OracleQuery.h"
#include "OracleSession.h"
#include "ZyDebugWindow.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kPreviousGroupsKey = QStringLiteral("naxexplorerdbnavigatorprevgroups");

const QString kNavigatorDirectories = QStringLiteral("lister__katalog where katalogtype = 'NAVIGATOR' and usr = user");
const QString kRecentDirectories = QStringLiteral("lister__katalog where katalogtype = 'SIST_AKSESSERT' and usr = user");
const QString kUserRootDirectories = QStringLiteral("lister__rotkatalogar where usr = user");

// For each <tableAndCondition>, the ids of the directories in the rows of "select ... from
// <tableAndCondition>", each with its path from lister__pakke.katalog_sti, read with it so
// that finding the directory costs no call of its own. The selects go together, and with
// them a read that the walk along the paths needs next (alongWith), when there is one; when
// they fail, the paths are read again without it, which is dropped and left to its loader.
template <size_t N>
std::array<QList<TNaxDBDirectoryPath>, N> DirectoryPaths(TOracleSession* session, const std::array<QString, N>& tablesAndConditions,
                                                         std::unique_ptr<TOracleQuery>* alongWith = nullptr)
{
    std::array<TOracleQuery, N> queries;
    std::vector<TOracleQuery*> running;
    for (size_t i = 0; i < N; ++i) {
        queries[i].SetSession(session);
        queries[i].SetSQL(QStringLiteral("select katalog_id, lister__pakke.katalog_sti(katalog_id) sti from ")
                          + tablesAndConditions[i]);
        running.push_back(&queries[i]);
    }
    const bool together = alongWith && *alongWith;
    if (together)
        running.push_back(alongWith->get());
    try {
        TOracleQuery::ExecuteTogether(running);
    } catch (const std::exception&) {
        if (!together)
            throw;
        alongWith->reset();
        running.pop_back();
        TOracleQuery::ExecuteTogether(running);
    }
    std::array<QList<TNaxDBDirectoryPath>, N> found;
    for (size_t i = 0; i < N; ++i) {
        for (TOracleQuery& query = queries[i]; !query.Eof(); query.Next())
            found[i].append({int(query.FieldAsInteger(0)), query.FieldAsString(1)});
    }
    return found;
}

QList<TNaxDBDirectoryPath> DirectoryPaths(TOracleSession* session, const QString& tableAndCondition)
{
    return DirectoryPaths<1>(session, {tableAndCondition})[0];
}

TNaxDBSelectionDirectoryObject* SubDirectoryWithId(TNaxDBSelectionDirectoryObject* directory, int id)
{
    directory->EnsureSubDirectories();
    for (int i = 0; i < directory->GetSubDirectoryCount(); ++i) {
        auto* sub = dynamic_cast<TNaxDBSelectionDirectoryObject*>(directory->GetSubDirectory(i));
        if (sub && sub->GetDirectoryId() == id)
            return sub;
    }
    return nullptr;
}

// Walks down the path's ids from position `from` towards its start, stepping into each that
// is a sub-directory and staying where none is.
TNaxDBSelectionDirectoryObject* WalkDown(TNaxDBSelectionDirectoryObject* directory, const QList<int>& path, qsizetype from)
{
    for (qsizetype i = from; i >= 0; --i) {
        if (TNaxDBSelectionDirectoryObject* sub = SubDirectoryWithId(directory, path[i]))
            directory = sub;
    }
    return directory;
}

// The navigator found (the first of count), refreshed; made in the user's root when none is.
TNaxDBSelectionDirectoryObject* RefreshedNavigator(TNaxDBSelectionDirectoryObject& root,
                                                   TNaxDBSelectionDirectoryObject* navigator, qsizetype count,
                                                   const std::function<TNaxDBSelectionDirectoryObject*()>& userRoot)
{
    if (navigator) {
        navigator->RefreshNavigator(false);
    } else {
        TNaxDBSelectionDirectoryObject* home = userRoot();
        if (!home)
            throw Exception(QStringLiteral("Kan ikke finne bruker sin rotkatalog"));
        navigator = root.FindDirectoryById(home->CreateDirectory());
        NAX_ASSERT(navigator);
        navigator->SetName(QStringLiteral("Navigator"));
        navigator->SetDirectoryType(QStringLiteral("NAVIGATOR"));
        navigator->RefreshNavigator(true);
    }
    if (count > 1)
        ShowMessage(QStringLiteral("Flere kataloger er definert som navigator-katalog. Har valgt den første"));
    return navigator;
}

// The recently used directory found (the first of count); made in the navigator when none is.
TNaxDBSelectionDirectoryObject* MadeRecent(TNaxDBSelectionDirectoryObject& root, TNaxDBSelectionDirectoryObject* recent,
                                           qsizetype count, const std::function<TNaxDBSelectionDirectoryObject*()>& navigator)
{
    if (!recent) {
        recent = root.FindDirectoryById(navigator()->CreateDirectory());
        NAX_ASSERT(recent);
        recent->SetName(QStringLiteral("Sist brukt"));
        recent->SetDirectoryType(QStringLiteral("SIST_AKSESSERT"));
    } else if (count > 1) {
        ShowMessage(QStringLiteral("Flere kataloger er definert som sist-aksessert-katalog. Har valgt den første"));
    }
    return recent;
}

} // namespace

TNaxDBSelectionDirectoryObject* TNaxDBSelectionDirectoryObject::FindDirectoryById(int directoryId)
{
    return FindDirectoryOnPath(directoryId, Package().CallStringFunction(QStringLiteral("katalog_sti"), {directoryId}));
}

TNaxDBSelectionDirectoryObject* TNaxDBSelectionDirectoryObject::FindDirectoryOnPath(int directoryId, const QString& pathText)
{
    QList<int> path;
    for (const QString& id : pathText.split(QLatin1Char('#'), Qt::SkipEmptyParts))
        path << id.toInt();
    if (path.isEmpty() || path.last() != m_row.directoryId)
        return nullptr;
    // A directory may be one of the visible roots itself: the walk first looks for it one
    // level down, then from the root level.
    TNaxDBSelectionDirectoryObject* reached = WalkDown(this, path, path.size() - 3);
    if (reached->GetDirectoryId() != directoryId && path.size() >= 2)
        reached = WalkDown(reached, path, path.size() - 2);
    return reached->GetDirectoryId() == directoryId ? reached : nullptr;
}

int NaxDBNavigatorDirectoryId(TOracleSession* session)
{
    const QList<TNaxDBDirectoryPath> found = DirectoryPaths(session, kNavigatorDirectories);
    return found.isEmpty() ? 0 : found.first().id;
}

TNaxDBSelectionObject* TNaxDBSelectionDirectoryObject::FindListById(int listId)
{
    const int directoryId = Package().CallStringFunction(QStringLiteral("liste_katalog"), {listId}).toInt();
    if (directoryId < 1)
        return nullptr;
    TNaxDBSelectionDirectoryObject* directory = FindDirectoryById(directoryId);
    if (!directory)
        return nullptr;
    directory->EnsureContents();
    for (int i = 0; i < directory->GetContentCount(); ++i) {
        auto* list = dynamic_cast<TNaxDBSelectionObject*>(directory->GetContent(i));
        if (list && list->GetListId() == listId)
            return list;
    }
    return nullptr;
}

TNaxDBSelectionDirectoryObject* TNaxDBSelectionDirectoryObject::FindUserRootDirectory()
{
    return LastFound(DirectoryPaths(GetSession(), kUserRootDirectories));
}

TNaxDBSelectionDirectoryObject* TNaxDBSelectionDirectoryObject::FirstFound(const QList<TNaxDBDirectoryPath>& found)
{
    return found.isEmpty() ? nullptr : FindDirectoryOnPath(found[0].id, found[0].path);
}

TNaxDBSelectionDirectoryObject* TNaxDBSelectionDirectoryObject::LastFound(const QList<TNaxDBDirectoryPath>& found)
{
    TNaxDBSelectionDirectoryObject* last = nullptr;
    for (const TNaxDBDirectoryPath& directory : found)
        last = FindDirectoryOnPath(directory.id, directory.path);
    return last;
}

TNaxDBSelectionDirectoryObject* TNaxDBSelectionDirectoryObject::GetNavigatorDirectory()
{
    const QList<TNaxDBDirectoryPath> found = DirectoryPaths(GetSession(), kNavigatorDirectories);
    return RefreshedNavigator(*this, FirstFound(found), found.size(), [this] { return FindUserRootDirectory(); });
}

TNaxDBSelectionDirectoryObject* TNaxDBSelectionDirectoryObject::GetRecentDirectory()
{
    const QList<TNaxDBDirectoryPath> found = DirectoryPaths(GetSession(), kRecentDirectories);
    return MadeRecent(*this, FirstFound(found), found.size(), [this] { return GetNavigatorDirectory(); });
}

TNaxDBSelectionDirectoryObject::TUserDirectories TNaxDBSelectionDirectoryObject::GetUserDirectories(const QList<int>& otherIds)
{
    // The walk to each directory starts with this one's sub-directories. When no walk comes
    // this way, they are not taken: a later load reads them as they are then.
    ReadSubDirectoriesAlongWith();
    const auto dropUnread = qScopeGuard([this] { m_readSubDirectories.reset(); });
    // The other ids are numbers, written into the select as such, each once however often it
    // is given; without any, a select that finds nothing.
    QList<int> wanted;
    QSet<int> seen;
    QStringList others;
    for (const int id : otherIds) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        wanted << id;
        others << QString::number(id);
    }
    const auto [navigators, recents, userRoots, otherPaths] = DirectoryPaths<4>(
        GetSession(),
        {kNavigatorDirectories, kRecentDirectories, kUserRootDirectories,
         QStringLiteral("lister__katalog where katalog_id in (%1)").arg(others.isEmpty() ? QStringLiteral("null") : others.join(QStringLiteral(", ")))},
        &m_readSubDirectories);
    TUserDirectories directories;
    directories.navigator =
        RefreshedNavigator(*this, FirstFound(navigators), navigators.size(), [&] { return LastFound(userRoots); });
    directories.recent = MadeRecent(*this, FirstFound(recents), recents.size(), [&] { return directories.navigator; });
    directories.userRoot = LastFound(userRoots);
    // An id that no directory holds has no path and is passed over; the navigator and the
    // recently used directory are there already.
    QHash<int, QString> pathOf;
    for (const TNaxDBDirectoryPath& found : otherPaths)
        pathOf.insert(found.id, found.path);
    for (const int id : std::as_const(wanted)) {
        const auto path = pathOf.constFind(id);
        TNaxDBSelectionDirectoryObject* directory = path == pathOf.cend() ? nullptr : FindDirectoryOnPath(id, *path);
        if (directory && directory != directories.navigator && directory != directories.recent)
            directories.others.append(directory);
    }
    return directories;
}

void TNaxDBSelectionDirectoryObject::RefreshNavigator(bool justCreated)
{
    // One read tells whether the user may change the navigator, the groups of the last
    // refresh (which the register keeps) and the user's groups now. The standard navigator's
    // shortcuts that this one lacks go with it, in the same round trip; which of them are
    // new or changed since the last refresh is decided here, from the state.
    TOracleQuery state;
    state.SetSession(GetSession());
    state.SetSQL(QStringLiteral(
        "select case when lister__pakke.katalog_skrivbar(:id) then 1 else 0 end skrivbar, "
        "Pk_register.ReadAsString(:previous_key) forrige, "
        "(select string_agg(gruppe_id::text, ',' order by gruppe_id) from lister__brukar_gruppe where usr = user) grupper "
        "from dual"));
    state.DeclareVariable(QStringLiteral("id"), otInteger);
    state.SetVariable(QStringLiteral("id"), m_row.directoryId);
    state.DeclareVariable(QStringLiteral("previous_key"), otString);
    state.SetVariable(QStringLiteral("previous_key"), kPreviousGroupsKey);
    // The duplicate test compares every column null-safely: a search-form shortcut has no
    // target list, a list shortcut no table.
    TOracleQuery query;
    query.SetSession(GetSession());
    query.SetSQL(
        QStringLiteral(
            "select t1.namn namn, t1.tabell_id tabell_id, t1.snarvegtype snarvegtype, t1.snarveg_til_liste_id liste_id, "
            "t1.snarveg_til_katalog_id katalog_id, t1.endra endra, t1.gruppe_id gruppe_id from lister__liste t1, "
            "lister__katalog t2 where t1.katalog_id = t2.katalog_id and t2.katalogtype = 'STANDARDNAVIGATOR' and "
            "t1.snarvegtype is not null ")
        + QStringLiteral(" and ") + QStringLiteral("not exists (select liste_id from lister__liste t3 where t3.katalog_id = ")
        + QString::number(m_row.directoryId)
        + QStringLiteral(" and (t3.tabell_id = t1.tabell_id or (t3.tabell_id is null and t1.tabell_id is null)) and "
                         "t3.snarvegtype = t1.snarvegtype and "
                         "(t3.snarveg_til_liste_id = t1.snarveg_til_liste_id or "
                         "(t3.snarveg_til_liste_id is null and t1.snarveg_til_liste_id is null)) and "
                         "(t3.snarveg_til_katalog_id = t1.snarveg_til_katalog_id or "
                         "(t3.snarveg_til_katalog_id is null and t1.snarveg_til_katalog_id is null))) ")
        + QStringLiteral("order by t1.tabell_id, t1.snarvegtype, t1.snarveg_til_liste_id, t1.snarveg_til_katalog_id"));
    // The navigator's own sub-directories and contents, when still to come, go with them:
    // its group shows them, and the shortcuts are made among them.
    std::vector<TOracleQuery*> together{&state, &query};
    ReadAheadInto(together);
    bool shortcutsRead = true;
    try {
        TOracleQuery::ExecuteTogether(together);
    } catch (const std::exception&) {
        // The state alone, as it always was read: its error is the one to tell, and a user
        // who may not change the navigator never reads the shortcuts.
        DropReadAhead();
        shortcutsRead = false;
        state.Execute();
    }
    TakeReadAhead();
    m_writable = state.FieldAsInteger(QStringLiteral("SKRIVBAR")) == 1;
    // A user who may not change the navigator (the guest) keeps it as it is.
    if (!*m_writable) {
        ZyDebugWindow().Print(QStringLiteral("Navigatoren %1 er skrivebeskyttet og oppfriskes ikke").arg(m_row.directoryId));
        return;
    }
    const QString previousText = state.FieldAsString(QStringLiteral("FORRIGE"));
    const QString groups = state.FieldAsString(QStringLiteral("GRUPPER"));
    if (!shortcutsRead)
        query.Execute();
    // The groups of the last refresh come from the register, where anybody may have put
    // anything: only numbers count.
    QList<qint64> previousGroups;
    for (const QString& part : previousText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 group = part.trimmed().toLongLong(&ok);
        if (ok)
            previousGroups << group;
    }
    // After a first refresh, only what changed since the navigator did, or what belongs to a
    // group the user was not in then.
    const auto wanted = [&] {
        if (justCreated)
            return true;
        const QDateTime changed = query.FieldAsDate(QStringLiteral("ENDRA"));
        if (changed.isValid() && m_row.changed.isValid() && changed > m_row.changed)
            return true;
        const QVariant group = query.Field(QStringLiteral("GRUPPE_ID"));
        return !previousGroups.isEmpty() && !group.isNull() && !previousGroups.contains(group.toLongLong());
    };
    struct TKey {
        QVariant table, type, list, directory;
        bool operator==(const TKey&) const = default;
    };
    std::optional<TKey> previous;
    for (; !query.Eof(); query.Next()) {
        if (!wanted())
            continue;
        const TKey key{query.Field(QStringLiteral("TABELL_ID")), query.Field(QStringLiteral("SNARVEGTYPE")),
                       query.Field(QStringLiteral("LISTE_ID")), query.Field(QStringLiteral("KATALOG_ID"))};
        if (previous == key)
            continue;
        previous = key;
        const QString name = query.FieldAsString(QStringLiteral("NAMN"));
        const QString type = key.type.toString();
        if (type == QLatin1String("SOKJESKJEMA"))
            CreateSearchFormShortcut(key.table.toInt(), name);
        else if (type == QLatin1String("LISTE"))
            CreateListShortcut(key.list.toInt(), name);
        else if (type == QLatin1String("KATALOG"))
            CreateDirectoryShortcut(key.directory.toInt(), name);
    }
    // The groups are written only when they changed: most starts change nothing.
    if (justCreated || groups != previousText) {
        TNax_DBregister reg;
        reg.SetSession(GetSession());
        reg.writeAsString(kPreviousGroupsKey, groups);
        GetSession()->Commit();
    }
}
