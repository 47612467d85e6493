#pragma once

#include "OracleFieldHooks.h"

#include <QString>
#include <functional>
#include <memory>
#include <span>

class INaxDBServices;
class INaxTreeNode;
class INaxTreeview;
class QFormLayout;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QWidget;
class TNaxCommonBasicObjectViewer;
class TNaxEtnoDatabaseActions;
class TOracleDataSet;
class TfraMetaTreeview;

// What the viewers of one event share, the accession viewer and the event viewer: the role
// that edits, the tree of the event with its objects, the "Ny" menu of the event kinds the
// viewer makes, and the frame of their window.

// The role that may change events and objects; without it the viewers only show.
inline const QString kEtnografiskRedigerRolle = QStringLiteral("naxr_etnografisk_rediger");
// The tree of an event: the root (its id the event's HID) lists the event under the same
// type, the event its objects' node, that node the objects.
inline const QString kHendelsesrotnode = QStringLiteral("nax_etno_gjenstand#Rotnode#Hendelse");
inline const QString kGjenstanderIHendelse = QStringLiteral("nax_etno_gjenstand#GjenstanderIHendelse");

// An item of a "Ny" menu: its caption, its object name, the tag the viewer is called with
// and the event type the server makes for it.
struct TNyHendelsestype {
    const char* caption;
    const char* name;
    int tag;
    const char* type;
};
inline constexpr TNyHendelsestype kNyeInnkomster[] = {
    {"Mottak", "miMottak", 1, "innkomst.mottak"},
    {"Deponering", "miDeponering", 2, "innkomst.deponering"},
    {"Lån", "miLaan", 3, "innkomst.laan"},
};
inline constexpr TNyHendelsestype kNyeHendelser[] = {
    {"Utlån", "miutlaan", 1, "utlaan"},
    {"Utstilling", "miutstilling", 3, "utstilling"},
    {"Rapport", "mirapport", 4, "rapport"},
    {"Notat", "minotat", 5, "notat"},
    {"Analyse", "mianalyse", 8, "analyse"},
    {"Flytting", "miflytting", 10, "flytting"},
    {"Tilbakelevering", "mitilbakelevering", 11, "tilbakelevering"},
    {"Revisjon", "mirevisjon", 12, "revisjon"},
};
// The event type of the menu item with the tag; a tag of no item is an internal error.
QString NyHendelsestype(std::span<const TNyHendelsestype> items, int tag);

// The frame of an event viewer's window: the database tool bar, whose "Ny" only opens the
// menu of the kinds (each item calls `ny` with its tag), and below it the event's tree, wide
// enough to read, beside a splitter that the viewer fills with the event's panel over its
// object page.
struct TNaxHendelsesviewerRamme {
    QMenu* mnuNy;
    QWidget* pnlTreeview;
    TfraMetaTreeview* fraTreeview;
    // The tree | the panels; the panels, one over the other.
    QSplitter* splitter;
    QSplitter* right;
};
TNaxHendelsesviewerRamme LagHendelsesviewerRamme(QWidget* viewer, TNaxEtnoDatabaseActions& actions,
                                                 std::span<const TNyHendelsestype> kinds, const std::function<void(int)>& ny);
// The object page of the frame's lower half: the tab widget "pcGjenstand" with its one tab
// "Gjenstand", which scrolls; returns the tab's page "tsGjenstand", for the viewer to fill.
QWidget* LagGjenstandsfane(QTabWidget*& pcGjenstand);
// A line edit of the name in the form under the label, bound to the field of the dataset
// (with the hooks) when there is one.
QLineEdit* LagFelt(QFormLayout* form, const QString& label, const QString& name, TOracleDataSet* dataSet = nullptr,
                   const QString& field = {}, const TOracleFieldHooks& hooks = {});

// The captions and hints of the six actions; those of "Ny", "Lagre" and "Angre" speak of
// what the viewer makes and saves.
void SetHendelsesviewerTexts(TNaxEtnoDatabaseActions& actions, const QString& nyHint, const QString& lagreHint,
                             const QString& angreHint);

// The event's tree in the viewer's frame, over the viewer's session: `click` runs on a click
// (and, with followFocus, on each change of the focused node). Without the root type in the
// tree system the user is told and the tree has no root.
struct TNaxHendelsestre {
    std::shared_ptr<INaxTreeview> treeview;
    std::shared_ptr<INaxTreeNode> root;
};
TNaxHendelsestre LagHendelsestre(TNaxCommonBasicObjectViewer& viewer, TfraMetaTreeview& frame,
                                 const std::function<void()>& click, bool followFocus);
// Roots the tree at the event (none: no event, an empty tree) and returns its first object
// node, the event's and its objects' nodes loaded on the way; none when the event has no
// object or the tree no root.
std::shared_ptr<INaxTreeNode> VisHendelsestre(const std::shared_ptr<INaxTreeNode>& root, const QString& hid);

// The caption of an event type as the user reads it ("Mottak" for "innkomst.mottak"); the
// type itself when the server has none, and nothing for no type.
QString Hendelsestypetekst(INaxDBServices& services, const QString& type);
// An event as the user knows it from the viewer's head, for messages: the kind of record
// ("hendelse", "innkomst"), its number and its type's caption when it has one ("innkomst 12
// (Mottak)"). Nothing the user may have typed: a message about lost changes would name them.
QString HendelseForBruker(const QString& slag, const QString& hid, const QString& typetekst);
