#pragma once

#include "NAX_ObjectViewerFrame.h"

#include <QStringList>
#include <QTreeWidgetItem>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class TBibliographyViewer;
class TNaxBasicTreeNodeObject;
class TNaxObjectLockAction;
class TOracleDataSet;
class TOracleNavigator;
class TOracleQuery;

// What shows and deletes the node objects of one kind.
class INaxBasicTreeNodeObjectViewer {
public:
    virtual ~INaxBasicTreeNodeObjectViewer() = default;
    virtual void ShowNode(TNaxBasicTreeNodeObject* node) = 0;
    virtual void DeleteNode(TNaxBasicTreeNodeObject* node) = 0;
    virtual QWidget* GetFrame() = 0;
};

// The object behind a node of the card's tree; the node owns it.
class TNaxBasicTreeNodeObject {
public:
    explicit TNaxBasicTreeNodeObject(INaxBasicTreeNodeObjectViewer* viewer) : m_viewer(viewer) {}
    virtual ~TNaxBasicTreeNodeObject() = default;

    virtual void Show();
    virtual void Delete();
    // The node's image and its column texts.
    virtual void UpdateNode();
    virtual void Edit();

    QStringList Texts;
    QTreeWidgetItem* Node = nullptr;
    int ImageIndex = 0;

private:
    INaxBasicTreeNodeObjectViewer* m_viewer;
};

class TNaxTreeNodeBibliografiHovedObject : public TNaxBasicTreeNodeObject {
public:
    TNaxTreeNodeBibliografiHovedObject(INaxBasicTreeNodeObjectViewer* viewer, int biblId, const QString& text);
    int BiblId;
};

class TNaxTreeNodeBibliografiFeltObject : public TNaxBasicTreeNodeObject {
public:
    TNaxTreeNodeBibliografiFeltObject(INaxBasicTreeNodeObjectViewer* viewer, int biblId, int feltkode, int lpnrFelt,
                                      const QString& text);
    // The caption: the code in brackets, then the text.
    void SetText(const QString& text);
    int BiblId;
    int Feltkode;
    int LpnrFelt;
    QString Text;
};

// A tree node that owns its object: removing the node frees it.
class TNaxObjectTreeItem : public QTreeWidgetItem {
public:
    explicit TNaxObjectTreeItem(std::unique_ptr<TNaxBasicTreeNodeObject> object);
    TNaxBasicTreeNodeObject* Object() const { return m_object.get(); }

private:
    std::unique_ptr<TNaxBasicTreeNodeObject> m_object;
};

// The whole card as formatted lines.
class TFrameBibliografiHoved : public QWidget, public INaxBasicTreeNodeObjectViewer {
    Q_OBJECT
public:
    explicit TFrameBibliografiHoved(QWidget* parent);
    void ShowNode(TNaxBasicTreeNodeObject* node) override;
    void DeleteNode(TNaxBasicTreeNodeObject* node) override;
    QWidget* GetFrame() override { return this; }

    QPlainTextEdit* Memo;
    TOracleQuery* Query;

private:
    TNaxBasicTreeNodeObject* m_shown = nullptr;
};

// One field: its indicators and its subfields.
class TFrameBibliografiFelt : public QWidget, public INaxBasicTreeNodeObjectViewer {
    Q_OBJECT
public:
    // The page that describes the format, for "NORMARC på WWW".
    static inline const QString kNormarcUrl = QStringLiteral("https://www.nb.no/normarc/");

    explicit TFrameBibliografiFelt(QWidget* parent);
    void Open();
    // Shows the field without letting its indicators and subfields be changed.
    void SetReadOnly(bool readOnly);
    void ShowNode(TNaxBasicTreeNodeObject* node) override;
    void DeleteNode(TNaxBasicTreeNodeObject* node) override;
    QWidget* GetFrame() override { return this; }

    TOracleDataSet* DataSet;
    TOracleDataSet* DataSetDelfelt;
    TOracleDataSet* DataSetDelfeltkode;
    TOracleDataSet* DataSetIndikator1;
    TOracleDataSet* DataSetIndikator2;
    TOracleQuery* Query;
    QLabel* lblFeltnamn;
    QComboBox* cboInd1;
    QComboBox* cboInd2;
    QLabel* Label1;
    TOracleNavigator* Navigator;
    QTableView* GridDelfelt;

private:
    void DataSetDelfeltAfterPost();
    void FillIndicators(QComboBox* box, TOracleDataSet* list);
    void ShowIndicators();
    void WriteIndicator(QComboBox* box, const QString& field);

    TNaxTreeNodeBibliografiFeltObject* m_shown = nullptr;
};

// Bibliographic catalogue cards in NORMARC, field by field: a tree of the card beside the
// frame of the focused node. Edits are posted at once and kept in the viewer's transaction
// until saved; the card's row can be locked while it is worked on. A card that another user
// has locked is shown read-only with the holder's name, and what others save is shown at
// the next read of the lock.
class TBibliographyViewer : public TNaxObjectViewerFrame {
    Q_OBJECT
public:
    TBibliographyViewer(QObject* owner, TNAX_MetaController* metaController, int tableId);

    void ShowObject(const QString& objectId, std::shared_ptr<INAXObjectViewerArgument> argument) override;
    void CloseViewer(int& closeAction) override;

    int CurrentCard() const { return m_biblId; }
    void NewCard();
    // A new field of the code on the current card.
    void NewField(int feltkode);
    void DeleteFocusedNode();
    void Commit();
    void Rollback();
    bool HasChanges();
    // The user who holds the current card's lock when it is another than this viewer's.
    const QString& LockHolder() const { return m_holder; }
    // For an administrator: lifts the lock of another user who is gone, after asking.
    void LiftLock();

    QTreeWidget* CardStructure;
    QLabel* LabelLocked;
    TFrameBibliografiHoved* FrameHoved;
    TFrameBibliografiFelt* FrameFelt;
    TOracleQuery* Query;
    QMenu* FieldCodeMenu;
    TNaxObjectLockAction* NaxObjectLockAction1;
    QAction* ActionCommit;
    QAction* ActionRollback;
    QAction* ActionPrevious;
    QAction* ActionNext;
    QAction* ActionNewBook;
    QAction* ActionNewField;
    QAction* ActionDelete;
    QAction* ActionLiftLock;

protected:
    void InitViewer() override;

private:
    // Leaves the current card through the save question; "&Avbryt" is the silent abort.
    void CloseCard();
    void LoadCard();
    void ShowFocused();
    void UpdateActions();
    void EnableActions();
    void LockRefreshed();
    // The session connected anew after a loss: changes of the card that went with the old
    // connection are told and the card is read again, before the user acts on rows that are
    // gone.
    void Reconnected(bool lostUncommittedWork);
    // Reads the card again when what is stored differs from what was read, keeping the
    // focused field.
    void ReloadWhenChanged();
    QString StoredCard();
    void CurrentNodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    TNaxObjectTreeItem* AddNode(std::unique_ptr<TNaxBasicTreeNodeObject> object, QTreeWidgetItem* parent);

    QStackedWidget* m_frames;
    int m_biblId = -1;
    bool m_reverting = false;
    bool m_mayLiftLocks = false;
    QString m_holder;
    // The card as it was read (StoredCard).
    QString m_shownCard;
};
