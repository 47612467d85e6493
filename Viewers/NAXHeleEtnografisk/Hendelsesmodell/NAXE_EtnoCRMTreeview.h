#pragma once

#include <QDialog>
#include <memory>

class INaxDBServices;
class INaxTreeview;
class QPushButton;
class TfraMetaTreeview;

// The object tree of one museum object ("Etnografisk#Objekt" of the tree-view system
// "nax_museum": its visible events with their actors, places and times) in a modal dialog.
// The program keeps one dialog and builds its tree once; showing another object reloads
// the tree. A caller with other database services gets a tree built anew over them, since
// the first caller's window, and with it its session, may be gone.
class TfrmEtnoCRMTreeview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEtnoCRMTreeview(QWidget* parent = nullptr);

    // Builds the tree when needed, roots it at the object and runs the dialog modally.
    void VisObjekt(const std::shared_ptr<INaxDBServices>& services, const QString& gjenstandId);
    // None before the first VisObjekt.
    const std::shared_ptr<INaxTreeview>& Treeview() const { return m_treeview; }

    TfraMetaTreeview* fraTreeview;
    QPushButton* btnLukk;

private:
    void Bygg(const std::shared_ptr<INaxDBServices>& services);

    QString m_gjenstandId;
    std::shared_ptr<INaxDBServices> m_services;
    std::shared_ptr<INaxTreeview> m_treeview;
};

// The program's one object-tree dialog, made on first use and released with the application.
TfrmEtnoCRMTreeview& EtnoCRMTreeview();
// Shows the object's tree in the program's dialog.
void VisObjektTreeview(const std::shared_ptr<INaxDBServices>& services, const QString& gjenstandId);
