#pragma once

#include <QAction>

class INAXObjectViewer;

// Moves the viewer that holds the focused control to another object of its browser. The
// classes carry their default shortcuts; a window that places them may give others.
class TNaxObjectViewerAction : public QAction {
    Q_OBJECT
public:
    // The first widget from the target up its parents that is a viewer; nothing when none.
    static INAXObjectViewer* FindObjectViewer(QObject* target);
    // A viewer is found and has a browser.
    static bool HandlesTarget(QObject* target);

protected:
    TNaxObjectViewerAction(const QKeySequence& shortcut, QObject* parent);
    // Moves the viewer; false when there was no object to move to.
    virtual bool Move(INAXObjectViewer& viewer) = 0;

private:
    void ExecuteTarget(QObject* target);
};

class TNaxObjectViewerActionNextObject : public TNaxObjectViewerAction {
    Q_OBJECT
public:
    explicit TNaxObjectViewerActionNextObject(QObject* parent = nullptr);

protected:
    bool Move(INAXObjectViewer& viewer) override;
};

class TNaxObjectViewerActionPreviousObject : public TNaxObjectViewerAction {
    Q_OBJECT
public:
    explicit TNaxObjectViewerActionPreviousObject(QObject* parent = nullptr);

protected:
    bool Move(INAXObjectViewer& viewer) override;
};
