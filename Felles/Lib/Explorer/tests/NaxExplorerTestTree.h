/*
 * Shared test doubles for the explorer tests. TTestObject is a leaf whose operations and drop
 * offers the test sets and whose calls go to an optional log. TTestDirectory is a directory whose
 * LoadContents creates the children named in ContentsToLoad and counts its runs. TRecordingView is
 * a widget implementing the viewer interface that writes each controller call as "<name>: <what>".
 * RaisesWith matches the library's Exception by part of its message. Objects join a tree through
 * SetParent; the view attaches itself to the content and directory controllers and, unless told
 * otherwise, detaches from both in its destructor.
 */
#pragma once

// A small explorer tree and a view that writes down what reaches it, shared by the explorer's
// tests.

#include "NAX_Explorer.h"
#include "NAX_ExplorerControllers.h"
#include "NAX_ExplorerOperations.h"
#include "NAX_ExplorerViewIntf.h"
#include "NaxException.h"
#include "NaxQtPrinters.h"

#include <QStringList>
#include <QWidget>
#include <gmock/gmock.h>

inline auto RaisesWith(const QString& part)
{
    // Matches only an Exception whose message contains part; the QString goes through toStdString
    // for HasSubstr.
    return ::testing::ThrowsMessage<Exception>(::testing::HasSubstr(part.toStdString()));
}

// A leaf that offers the operations it is given and writes down what it is asked to do.
class TTestObject : public TNaxDirectoryContentObject {
public:
    // Without a log, Write drops every line, so objects built only for their captions stay silent.
    explicit TTestObject(const QString& caption, QStringList* log = nullptr) : m_log(log) { SetCaption(caption); }

    // An operation captioned with its name.
    TTestObject& Offer(const QString& name, bool visible = true, bool isDefault = false)
    {
        // Add makes the object's operation list the owner of the new operation. Returning *this
        // lets calls chain.
        auto* operation = new TNaxDirectoryOperation(name, name);
        operation->SetVisible(visible);
        operation->SetDefault(isDefault);
        GetOperations().Add(operation);
        return *this;
    }

    // Delete returns this flag, so by default the object refuses to be deleted.
    bool AgreesToDelete = false;
    // What a drop on this object offers: names and whether each is the default.
    QList<std::pair<QString, bool>> DropOffers;

    bool Delete() override { return AgreesToDelete; }
    void ExecuteOperation(QObject*, TNaxDirectoryOperation& operation) override
    {
        Write(GetCaption() + " runs " + operation.GetName());
    }
    void BuildDropOperations(TNaxDirectoryOperations& operations, const TNaxDropped& dropped, quint8 shift) override
    {
        // The first arg fills %1 and %2 with the caption and the description, and the second fills
        // %3 with the shift.
        Write(QStringLiteral("%1 offers drop of %2 with shift %3").arg(GetCaption(), Describe(dropped)).arg(shift));
        // Each pair adds an operation whose name and caption are both the given name, with its
        // default flag as given.
        for (const auto& [name, isDefault] : DropOffers) {
            auto* operation = new TNaxDirectoryOperation(name, name);
            operation->SetDefault(isDefault);
            operations.Add(operation);
        }
    }
    void ExecuteDropOperation(QObject*, TNaxDirectoryOperation& operation, const TNaxDropped& dropped) override
    {
        Write(QStringLiteral("%1 drops %2 by %3").arg(GetCaption(), Describe(dropped), operation.GetName()));
    }

    static QString Describe(const TNaxDropped& dropped)
    {
        // A dropped object list is written as its captions in brackets, for example "[a,b]". Any
        // other drop is read as a source QObject and written as "source " and its object name;
        // std::get throws if the variant holds something else.
        if (auto* const* objects = std::get_if<const TNaxDirectoryContentObjectList*>(&dropped)) {
            QStringList captions;
            for (int i = 0; i < (*objects)->Count(); ++i)
                captions.append((*objects)->GetItem(i)->GetCaption());
            return "[" + captions.join(',') + "]";
        }
        return QStringLiteral("source ") + std::get<QObject*>(dropped)->objectName();
    }

protected:
    void Write(const QString& line)
    {
        // No log was given, so the line is dropped.
        if (m_log)
            m_log->append(line);
    }

private:
    QStringList* m_log;
};

// A directory whose loader makes the children it is told to, and counts its runs.
class TTestDirectory : public TNaxDirectoryObject {
public:
    explicit TTestDirectory(const QString& caption) { SetCaption(caption); }

    QStringList ContentsToLoad;
    // LoadContents returns this. A false result leaves the directory unloaded, so the loader runs
    // again on the next count.
    bool LoaderSucceeds = true;
    int LoadRuns = 0;
    bool AgreesToDelete = false;

    // Children are created on every run, so a loader that runs twice adds them twice.
    bool LoadContents() override
    {
        ++LoadRuns;
        for (const QString& caption : ContentsToLoad)
            (new TTestObject(caption))->SetParent(this);
        return LoaderSucceeds;
    }
    bool Delete() override { return AgreesToDelete; }
};

// A view that shows a directory through its content controller and writes down every call
// of the controllers, as "<name>: <what>".
class TRecordingView : public QWidget, public INaxDirectoryContentViewer {
public:
    // The routing helper is made with this view as its viewer.
    TRecordingView(const QString& name, QStringList& log)
        : Operations(std::make_shared<TNaxDirectoryContentViewerOperationsImp>(this)), m_log(log)
    {
        setObjectName(name);
    }
    ~TRecordingView() override
    {
        // Detaching takes the view off both controllers' lists. Tests clear the flag to destroy a
        // view without telling the controllers.
        if (LeaveControllersOnDestroy) {
            SetDirectoryController(nullptr);
            SetContentController(nullptr);
        }
    }

    bool LeaveControllersOnDestroy = true;
    TNaxDirectoryContentObject* ObjectAtPoint = nullptr;
    // Runs after a notice is written down, to change the tree while the views are told.
    std::function<void()> OnNotice;
    std::shared_ptr<TNaxDirectoryContentViewerOperationsImp> Operations;

    std::shared_ptr<INaxDirectoryContentController> GetContentController() const override { return m_content; }
    // Detaches from the old controller before attaching the new one, so passing the current
    // controller detaches and reattaches it.
    void SetContentController(std::shared_ptr<INaxDirectoryContentController> controller) override
    {
        if (m_content)
            m_content->DetachViewer(this);
        m_content = std::move(controller);
        if (m_content)
            m_content->AttachViewer(this);
    }
    void SetDirectoryController(TNaxDirectoryController* controller) override
    {
        if (m_directoryController)
            m_directoryController->DetachView(this);
        m_directoryController = controller;
        if (controller)
            controller->AttachView(this);
    }
    TNaxDirectoryObject* GetDirectory() const override { return m_content ? m_content->GetDirectory() : nullptr; }
    // Logs every call, even for the directory already shown, but takes the directory's content
    // controller only when it differs from the current one. This is how views of one directory
    // come to share one controller.
    void SetDirectory(TNaxDirectoryObject* directory) override
    {
        Write("shows " + (directory ? directory->GetPath() : QStringLiteral("nothing")));
        if (!directory) {
            SetContentController(nullptr);
            return;
        }
        auto controller = directory->GetContentController();
        if (controller != m_content)
            SetContentController(controller);
    }
    void ObjectChanged(TNaxDirectoryContentObject* object) override { Notice("changed " + object->GetCaption()); }
    void ObjectAdded(TNaxDirectoryContentObject* object) override { Notice("added " + object->GetCaption()); }
    void ObjectRemoved(TNaxDirectoryContentObject* object) override { Notice("removed " + object->GetCaption()); }
    // Written with Write rather than Notice, so OnNotice does not run for navigator notices.
    void NotifyNavigators(TNaxDirectoryContentObject* object, quint8 kind) override
    {
        Write(QStringLiteral("navigators %1 %2").arg(object->GetCaption()).arg(kind));
    }
    void Refresh() override { Write("refresh"); }

    // The coordinates are ignored and the object the test put in ObjectAtPoint is returned.
    TNaxDirectoryContentObject* GetObjectAt(int, int) override { return ObjectAtPoint; }
    void ExecuteObjectOperation(TNaxDirectoryContentObject* object, TNaxDirectoryOperation& operation) override
    {
        // Routes through the helper with the current content controller, which is null when no
        // directory is shown.
        Operations->RouteObjectOperation(this, m_content.get(), object, operation);
    }
    void ExecuteOperation(TNaxDirectoryOperation& operation) override { Write("view runs " + operation.GetName()); }

    // What the controllers never call: the recording view has no host, navigators or selection.
    TNaxOperationEvent GetOnOperation() const override { return nullptr; }
    void SetOnOperation(TNaxOperationEvent) override {}
    TNaxNotifyEvent GetOnDirectoryChanged() const override { return nullptr; }
    void SetOnDirectoryChanged(TNaxNotifyEvent) override {}
    TNaxDirectoryController* GetDirectoryController() const override { return m_directoryController; }
    void AddNavigator(QObject*) override {}
    void RemoveNavigator(QObject*) override {}
    int GetSelectedCount() const override { return 0; }
    TNaxDirectoryContentObject* GetSelected(int) const override { return nullptr; }
    void RebuildNavigators() override {}

private:
    void Write(const QString& line) { m_log.append(objectName() + ": " + line); }
    void Notice(const QString& line)
    {
        Write(line);
        // OnNotice runs only after the line is logged, so whatever it changes is reported after
        // this notice.
        if (OnNotice)
            OnNotice();
    }

    QStringList& m_log;
    std::shared_ptr<INaxDirectoryContentController> m_content;
    // QPointer turns null once the controller object is destroyed, so the destructor never
    // detaches from a controller that is gone.
    QPointer<TNaxDirectoryController> m_directoryController;
};
