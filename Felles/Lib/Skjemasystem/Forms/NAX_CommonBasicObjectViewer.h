#pragma once

#include "NAX_DOADBServices_Imp.h"
#include "NAX_ObjectViewerFrame.h"

#include <chrono>
#include <functional>

class INaxDBServices;
class TOracleDataSet;

// The base of the viewers that edit objects. Before it leaves an object (another object is
// shown, the viewer is cleared, the host closes) it posts the pending edits of its datasets
// and, when its session has changes or an open transaction, lets the user save (commit),
// discard (roll back) or cancel. Edits reach the server through the datasets' apply events;
// this class only decides when the session commits or rolls back.
//
// Descendants override LoadObject, CreateNewObject, InitViewer and at times CommitChanges.
class TNaxCommonBasicObjectViewer : public TNaxObjectViewerFrame {
    Q_OBJECT
public:
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kModifiedCheckInterval = kNaxUnsavedWorkCheckInterval;

    // What the buttons of a failed save do, said under its error: only what the save was for
    // (leaving the object, printing) tells them apart, and the changes are unsaved either way.
    static inline const QString kSaveErrorButtons
        = QStringLiteral("Avbryt: stopp her, uten å gå videre.\r\n"
                         "Ignorer: gå videre med det du var i gang med, uten at endringene er lagret.");

    TNaxCommonBasicObjectViewer(QObject* owner, TNAX_MetaController* metaController, int tableId);

    // Leaves the current object, then shows this one (also when it is the same).
    void ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument) override;
    // Leaves the current object, then shows a new one (CreateNewObject) or none.
    void ClearObject(bool createNew) override;
    // Refuses (0) when the user cancels the save question, or chooses Abort after an error.
    void CloseViewer(int& closeAction) override;
    // Sets the viewer up (InitViewer), then follows the edit state of the datasets that the
    // set-up made (see pendingEditsChanged).
    void SetBrowser(std::shared_ptr<INAXObjectViewerBrowser> browser) override;

    // Leaves the current object: with saveFirst through the save question, else discarding
    // its changes. The current object stays when this raises.
    virtual void CloseObject(bool saveFirst);
    // Posts the pending edits and, when the session has changes, asks whether to save them;
    // the user's cancel is the silent abort.
    virtual void SaveChangesQuery();
    // The id of a new object; empty when the viewer makes none.
    virtual QString CreateNewObject();
    // Errors are shown with Abort (the silent abort) and Ignore (carry on, the changes
    // stay open). A commit that fails ends the transaction with the changes: the object is
    // then read again as stored, or, where the server cannot be reached, stays shown and
    // marked changed; saving it then says that the changes were not saved.
    virtual void CommitChanges();
    virtual void RollbackChanges();
    // Whether the session has changes; asks the session at most once per interval and
    // answers from the last question in between, since action updates call it often. A
    // dataset of the viewer in edit state (the user's first keystroke) is a change without
    // a question; one that leaves it (a post, a cancel) is asked about at the next call.
    // Changes are only kept while the server is there: with changes the check asks it, and a
    // connection found lost is recovered at once, so that changes a restart took are told
    // and given up without waiting for the user to act on them. While the server is away they
    // count as changes, and each check tries to reconnect, until the reconnect tells them.
    virtual bool IsModified();
    // IsModified asked of the session now, for a decision that commits: a server call may
    // have written since the last check, without any dataset showing an edit.
    bool HasUnsavedChanges();
    // Loads the object of the current id, or none when the id is empty. Base: nothing.
    virtual void LoadObject();
    // Loads the current object again; its changes are discarded without a question.
    virtual void RefreshObject();

    // Empty when the viewer shows no object.
    const QString& GetCurrentID() const { return m_currentId; }
    TNAX_MetaController* GetMetaController() const { return m_metaController; }
    int GetTableID() const { return m_tableId; }
    // The services gave the viewer's components their session.
    bool GetConnected() const { return m_connected; }

    // The clock of the modified check's interval; the interval starts anew.
    void SetClock(TClock clock);

Q_SIGNALS:
    // What IsModified answers may have changed. A dataset of the viewer that enters edit
    // state is told at once, from the user's first keystroke, so that "Lagre" and "Angre"
    // are there before a click can come, and IsModified then answers without asking the
    // server; one that leaves it is told once its post or cancel is over.
    void pendingEditsChanged();

protected:
    // The argument of the ShowObject call in progress, for LoadObject; none otherwise.
    const std::shared_ptr<INAXObjectViewerArgument>& GetShowArgument() const { return m_showArgument; }
    // Where the edits and changes of the viewer's objects are looked for before it leaves an
    // object: the whole viewer, unless a viewer keeps its datasets apart from its many
    // widgets, so that the check need not walk them all.
    virtual QObject* PendingChangesRoot() { return this; }
    // The current object as its users know it, for messages such as the one after a reconnect
    // that took its changes: what the viewer shows of it (an object's museum number, a case's
    // number, a string's key). Base: "objekt" and its id, for viewers that show nothing else.
    virtual QString ObjectNameForUser() const;
    // "objekt" and the museum number of the data set's current row, the sub-number after a
    // slash when there is one; the base's name when the data set has no such row.
    QString MuseumObjectName(const TOracleDataSet& dataSet, const QString& numberField = QStringLiteral("MUSEUMSNR"),
                             const QString& subNumberField = QStringLiteral("UNR")) const;
    // The object's changes went with a lost connection and it is about to be read again: an
    // action under way must not go on with what the viewer shows.
    bool ReadingAgain() const { return m_readingAgain; }
    // Server work that belongs with the posted changes, done by "Lagre" once they are posted
    // and before the one commit: a failure here saves nothing and is told as a failed save.
    virtual void BeforeCommit() {}
    // Gives every dataset, query, package and listener of the viewer, at any depth, the
    // session of the browser.
    void InitViewer() override;

private:
    // The edits typed into the viewer, the focused editor's first, are written to their
    // datasets, which post.
    void PostPendingEdits(INaxDBServices& services);
    // Follows the edit state of the viewer's datasets.
    void WatchPendingEdits();
    void EditStateChanged();
    // Recovers the program's sessions when the server no longer answers this viewer's.
    void RecoverWhenLost(INaxDBServices& services);
    // The session connected anew after a loss: changes of the object that went with the old
    // connection are given up, told, and the object is read again.
    void Reconnected(bool lostUncommittedWork);
    QString SaveQuestionText() const;
    // The session lost changes with its connection and has not reconnected since, which
    // tells them.
    bool LostWorkNotTold();
    enum class TEnding { None, Save, Undo };
    // Runs a commit or a rollback; an error is shown under the heading with Abort and Ignore
    // (and the trailer), unless the save's work went with a lost connection, which the
    // reconnect has told. Only the server's errors are told as the database's message.
    void EndTransaction(TEnding ending, const std::function<void()>& step, const QString& heading,
                        const QString& trailer = {});
    // After an error, whatever the answer: whose object the changes that stay open belong
    // to, or, when the error ended the transaction with them, the object read again.
    void KeepOrReloadChanges();

    TNAX_MetaController* m_metaController;
    int m_tableId;
    QString m_currentId;
    // An object by its id and as its users know it (ObjectNameForUser).
    struct TNamedObject {
        QString id;
        QString name;
    };
    // The object whose save or undo failed and was ignored while its changes stayed open;
    // empty when none.
    TNamedObject m_unsavedObject;
    // The object left while its session held changes that went with the connection and had
    // not reconnected to tell so, as its users know it: the reconnect, which may come as the
    // next object is read, tells them as this object's. Empty when none.
    QString m_lostObjectName;
    bool m_connected = false;
    bool m_modified = false;
    // The object shows changes that a failed commit did not store and that could not be
    // replaced by the stored object yet; they count as changes until the object is left.
    bool m_lostChanges = false;
    // A commit or rollback runs (EndTransaction).
    TEnding m_ending = TEnding::None;
    // The save that runs lost its work with the connection, and the user has been told.
    bool m_saveToldLost = false;
    // The object is to be read again after a reconnect took its changes.
    bool m_readingAgain = false;
    // A dataset's edit state changed since the last modified check.
    bool m_checkDue = false;
    // A failing modified check is reported once until a check succeeds again.
    bool m_checkFailureReported = false;
    TClock m_clock = [] { return std::chrono::steady_clock::now(); };
    std::chrono::steady_clock::time_point m_lastCheck;
    std::shared_ptr<INAXObjectViewerArgument> m_showArgument;
};
