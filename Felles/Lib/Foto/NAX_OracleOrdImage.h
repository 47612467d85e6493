#pragma once

#include <QString>
#include <QVariant>
#include <memory>

class INaxDBServices;
class INaxOracleQueryHolder;
class TLOBLocator;

// One image column (of the server's image object type) of one table whose rows are keyed by
// one id column: gives a row an empty image object, loads a local file into it, lets the
// server process it, copies a processed version into a second image column, saves the
// picture to a local file and hands out a locator on the picture's content. Every step runs
// on the services' session; nothing is committed here.
//
// An id is valid when it is neither null nor unset and either a non-empty text or a number
// not below 0; anything else is the internal error "Manglende ID". A text id goes into the
// SQL as a quoted literal, any other id as its integer value.
class INaxOracleOrdImage {
public:
    virtual ~INaxOracleOrdImage() = default;

    // Whether the content is read through the image's file accessor (the media store's
    // file the image names, else its own content) or through its own content only.
    virtual bool GetUseBFile() const = 0;
    virtual void SetUseBFile(bool useBFile) = 0;
    // An empty image object for the row when its image is null; a set image and a missing
    // row are left alone.
    virtual void InitImage(const QVariant& id) = 0;
    // The file's bytes become the row's picture, and the server reads its properties.
    virtual void LoadFromFile(const QVariant& id, const QString& fileName) = 0;
    // A new row with the id, then LoadFromFile.
    virtual void InsertFromFile(const QVariant& id, const QString& fileName) = 0;
    virtual void SaveToFile(const QVariant& id, const QString& fileName) = 0;
    // The server's process command on the row's picture, in place.
    virtual void Process(const QVariant& id, const QString& command) = 0;
    virtual void LoadFromFileAndProcess(const QVariant& id, const QString& fileName, const QString& command) = 0;
    // A processed copy of the picture into another image column of the row; the picture
    // itself stays as it is.
    virtual void ProcessCopy(const QVariant& id, const QString& command, const QString& destinationColumn) = 0;
    // The locator of the picture's content, null when the content is null. The holder gets
    // the query that owns the locator: the locator lives as long as the holder.
    virtual TLOBLocator* GetLobLocator(qint64 id, std::unique_ptr<INaxOracleQueryHolder>& holder, bool forUpdate) = 0;
};

class TNaxOracleOrdImage : public INaxOracleOrdImage {
public:
    // table optionally with its schema ("NAX_FELLES.MEDIA_FIL").
    TNaxOracleOrdImage(std::shared_ptr<INaxDBServices> services, const QString& table, const QString& idColumn,
                       const QString& imageColumn);

    bool GetUseBFile() const override { return m_useBFile; }
    void SetUseBFile(bool useBFile) override { m_useBFile = useBFile; }
    void InitImage(const QVariant& id) override;
    void LoadFromFile(const QVariant& id, const QString& fileName) override;
    void InsertFromFile(const QVariant& id, const QString& fileName) override;
    void SaveToFile(const QVariant& id, const QString& fileName) override;
    void Process(const QVariant& id, const QString& command) override;
    void LoadFromFileAndProcess(const QVariant& id, const QString& fileName, const QString& command) override;
    void ProcessCopy(const QVariant& id, const QString& command, const QString& destinationColumn) override;
    TLOBLocator* GetLobLocator(qint64 id, std::unique_ptr<INaxOracleQueryHolder>& holder, bool forUpdate) override;

private:
    void CheckID(const QVariant& id) const;
    // The id as the SQL text writes it.
    static QString SqlId(const QVariant& id);
    // "<id column>=<id>".
    QString RowCondition(const QVariant& id) const;
    bool IsImageNull(const QVariant& id);
    // The executed query of the text on the services' session.
    std::unique_ptr<INaxOracleQueryHolder> OpenQuery(const QString& sql);
    // The select of the picture's content as the field lobColumn.
    QString LobSelect(const QVariant& id) const;
    // The block that reads the image for update into a variable, runs the statement on it
    // and writes it back.
    QString ImageBlock(const QVariant& id, const QString& statement) const;

    std::shared_ptr<INaxDBServices> m_services;
    QString m_table;
    QString m_idColumn;
    QString m_imageColumn;
    bool m_useBFile = true;
};
