#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

// The clipboard format of table objects: a MIME type that other running clients of the
// program read back, offered beside the plain text of the copied rows.
extern const QString CF_NaxTableObjects;

// Lists of object ids grouped by table id, carried through the clipboard. One line per table:
// the table id, "#", then every object id followed by "#" (table 12 with objects 5 and 7 is
// "12#5#7#").
//
// The clipboard block is the format's data: a 32-bit little-endian size N that counts its own
// four bytes (the block may be longer), then the lines, each ended by CR LF, as 8-bit text.
class TNaxTableObjectsClipboardObject {
public:
    // Appends the object to its table's line, adding the line at the end when it is new.
    void AddObject(int tableID, const QString& objectID);
    void AddObjects(int tableID, const QStringList& objectIDs);
    // The table's object ids in order; empty when the table has no line.
    void GetObjects(int tableID, QStringList& objectIDs) const;
    QStringList GetObjects(int tableID) const;
    // The index of the table's line, -1 when none.
    int FindTableLine(int tableID) const;
    // The table ids in line order.
    QList<int> TableIDs() const;

    // Replaces the clipboard with the objects, and the text beside them when given, so that a
    // paste into a text editor still gets the rows. Raises when there is no clipboard.
    void WriteToClipboard(const QString& text = QString()) const;
    // Empties the list, then loads the objects when the clipboard holds the format. A block
    // of four bytes or less reads as no objects.
    void ReadFromClipboard();
    // Whether the clipboard holds the format.
    static bool HasClipboardObjects();

    // The same for a drag or any other carrier of MIME data.
    void WriteToMimeData(QMimeData& data) const;
    void ReadFromMimeData(const QMimeData* data);
    static bool HasObjects(const QMimeData* data);

    // The block of the lines, and the lines of a block.
    QByteArray ToBlock() const;
    void LoadFromBlock(const QByteArray& block);

    const QStringList& Lines() const { return m_lines; }
    bool IsEmpty() const { return m_lines.isEmpty(); }
    void Clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};
