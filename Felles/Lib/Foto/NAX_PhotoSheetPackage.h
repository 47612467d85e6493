#pragma once

#include <QString>

// What a viewer that hosts photo sheets asks of the schema's photo-sheet package.
class INaxPhotoSheetPackage {
public:
    virtual ~INaxPhotoSheetPackage() = default;
    // Commits the package's session.
    virtual void Commit() = 0;
    virtual void AddMediaGroupToObject(qint64 rowId, qint64 mediaGroupId) = 0;
    // The source sheet's links and files move to the target, and the source is removed.
    virtual void JoinPhotoCards(qint64 fromSheet, qint64 toSheet) = 0;
    // Removes the sheet and its links; the photographs stay.
    virtual void RemovePhotoCard(qint64 sheetId) = 0;
    virtual void GetPhotoCardHTML(qint64 sheetId, QString& html) = 0;
};

// What all photos of a batch of photo sheets share: a motif and a place (0 for none).
class INaxPhotoSheetCustomData {
public:
    virtual ~INaxPhotoSheetCustomData() = default;
    virtual qint64 GetPlaceID() const = 0;
    virtual void SetPlaceID(qint64 placeId) = 0;
    virtual QString GetDescription() const = 0;
    virtual void SetDescription(const QString& description) = 0;
};
