#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QTimer;
class QToolBar;
class QWidget;
class TNaxCommonBasicObjectViewer;

// The six database actions every ethnographic viewer carries: "Ny", "Lagre", "Forkast"
// (shown as "Angre"), "Slett", "Forrige" and "Neste". "Lagre" and "Forkast" are enabled
// only while the viewer's session has pending changes (the open transaction counted), "Ny"
// only while it has none; "Slett" as the viewer says. "Ny" and "Slett" only where the
// server lets the login make or delete rows of the viewer's table. The states follow a
// short timer while the viewer is shown, every action, and the viewer's datasets entering
// or leaving edit state.
class TNaxEtnoDatabaseActions : public QObject {
    Q_OBJECT
public:
    explicit TNaxEtnoDatabaseActions(TNaxCommonBasicObjectViewer* viewer);

    // The viewer's own deletion and when it is allowed; without them "Slett" stays disabled.
    std::function<void()> OnSlett;
    std::function<bool()> OnSlettEnabled;
    // Whether the viewer may make objects at all; without it "Ny" follows the changes only.
    std::function<bool()> OnNyEnabled;

    // The question before "Slett" deletes the shown object (a remembered answer counts).
    static bool ConfirmSlett();
    // A tool bar with the six actions, for the viewer's layout.
    QToolBar* CreateToolBar(QWidget* parent) const;
    // "Ny" of a viewer that makes several kinds of objects: the button only opens the menu of
    // the kinds (caption, object name, what it runs as a user action).
    struct TNyValg {
        QString caption;
        QString name;
        std::function<void()> run;
    };
    QMenu* SetNyMenu(QToolBar* bar, const QList<TNyValg>& items);
    // The texts of an editing viewer's actions: the captions and hints that speak of the
    // search result and the shown object.
    void SetEditingViewerTexts();
    // Brings the enabled states up to date.
    void Update();

    QAction* acNy;
    QAction* acLagre;
    QAction* acForkast;
    QAction* acSlett;
    QAction* acForrige;
    QAction* acNeste;

private:
    QAction* NewAction(const QString& name, const QString& caption, const QString& hint, std::function<void()> run);

    TNaxCommonBasicObjectViewer* m_viewer;
    QTimer* m_timer;
};
