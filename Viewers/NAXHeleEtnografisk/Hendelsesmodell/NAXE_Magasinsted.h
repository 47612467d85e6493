#pragma once

#include <QtGlobal>
#include <memory>

class INaxTreeNode;
class INaxTreeview;
class TGyldigrevitapakke;

// A place's node in a storage tree (one shown from the storage root node type), reached
// along the place's path from its building: only the nodes on the way are loaded, not the
// whole store. Without mustExist, none when the place or a node on its path is not in the
// tree; with it, that is refused with a message.
std::shared_ptr<INaxTreeNode> MagasinStedNode(INaxTreeview& tree, TGyldigrevitapakke& pakke, qint64 sted,
                                              bool mustExist);

// Shows a place's node as the tree's marked one: its parents expanded (with open, the node
// too, showing what lies in it), the node focused and selected (the focus marks it only while
// the tree has the keyboard; selected, the user sees it wherever the focus is). None shows
// nothing.
void MarkerMagasinSted(INaxTreeview& tree, const std::shared_ptr<INaxTreeNode>& node, bool open);

// After a change under a place (new boxes), reads the place's children anew and shows it
// marked and open; nothing when the place is not in the tree.
void LesMagasinStedPaaNytt(INaxTreeview& tree, TGyldigrevitapakke& pakke, qint64 sted);

// "Full ekspandering": the tree's selected node and every node below it expanded, a level at
// a time, each node read on its own. A building holds thousands of places and boxes: a window
// shows how far it has come, and its "Avbryt" stops with what is open so far. Without a
// selected node, "Velg en node først for ekspandering".
void EkspanderAlt(INaxTreeview* tree);
