#pragma once

#include "NAX_ImageResample.h"

#include <QImage>
#include <QString>

class TNaxMetaData_Table;

// The parts of the list window that decide without a window: the statements that read a
// list's objects, the thumbnails, and what a drop onto the window does.

// The thumbnail settings of a list window.
class TNaxDBThumbProperties {
public:
    static constexpr int kMinSize = 32;
    static constexpr int kMaxSize = 1024;

    int GetMaxWidth() const { return m_maxWidth; }
    int GetMaxHeight() const { return m_maxHeight; }
    // A value outside 32 to 1024 is not taken.
    void SetMaxWidth(int value);
    void SetMaxHeight(int value);

    bool DisplayThumbs = true;
    TNaxResampleFilter StretchFilter = TNaxResampleFilter::Triangle;
    // A plain stretch instead of the filter.
    bool QuickStretch = true;
    // A sunken frame around each thumbnail, which takes 2 pixels of each side.
    bool DrawCanvas = true;
    bool DisplayMenu = true;

private:
    int m_maxWidth = 64;
    int m_maxHeight = 64;
};

// The size a picture is shown at in a box: reduced to fit, never enlarged, and 4 pixels
// less each way for the frame.
QSize NaxThumbnailSize(const QSize& picture, const QSize& box, bool drawCanvas);
// The picture at its thumbnail size; a null image when it has none left.
QImage NaxMakeThumbnail(const QImage& picture, const TNaxDBThumbProperties& properties);

// The statement that finds the tables of a list's objects.
QString NaxDBListTableIdsSQL(int listId);
// The statement that reads the objects of one table of a list with the list's columns
// (LISTE#...): the table's list query, or a select of its fields. A pick list (kind 0) joins
// its members; the other kinds select the ids of idStatement, the list's query or the SQL of
// its saved search, which must be one select as the search window's sub-query must
// (NaxBracketedSubQuery, which raises ENaxQueryInputError).
QString NaxDBListContentSQL(const TNaxMetaData_Table& table, int listKind, int listId, const QString& idStatement);
// The select of the table's picture for one object bound as :objectId; empty when the table
// has no image field. An ORDIMAGE column is read by its file locator, as the result grid does.
QString NaxDBListThumbnailSQL(const TNaxMetaData_Table& table);

// What a drop onto a list window does.
enum class TNaxDBListDrop { Refuse, MoveItems, AddObjects };
struct TNaxDBListDropCase {
    // The drag began in this window's own view.
    bool fromThisView = false;
    // The drag began in another window of the same list.
    bool fromSameList = false;
    int listKind = 0;
    bool listWritable = false;
    // 0 for a list of several tables.
    int listTableId = 0;
    // The one table of the dragged objects; 0 when they are of several tables.
    int sourceTableId = 0;
};
TNaxDBListDrop NaxDBListDropDecision(const TNaxDBListDropCase& drop);
