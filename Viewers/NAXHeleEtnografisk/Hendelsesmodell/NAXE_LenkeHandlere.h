#pragma once

#include "NAXE_LagreAlt.h"

#include <QVariant>

class IHendInfo;

// Places, times and documents of events: the rows of a viewer's place, time and document
// grids, applied as links of the event package.

// The places of the event the event viewer shows, in the role the kind finds by name.
class TSted : public TLagreAlt {
public:
    using TLagreAlt::TLagreAlt;
    void ButtonClick(INaxPostArgs& args) override;
    void QueryRequest(QString& searchText, QString& sql) override;

    // Links the record's place (a new one registered for a typed name) to the shown
    // event, relinks it or unlinks it, in the role.
    void ApplyPlace(INaxApplyRecordsArgs& args, const QVariant& roleId);

    // What "legg til ny" registers and the look-up searches; empty until the first look-up.
    const QString& PlaceType() const { return m_placeType; }

protected:
    void SetPlaceType(const QString& placeType) { m_placeType = placeType; }

private:
    QString m_placeType;
};

// The place of a move, of a return and of a loan: linked as "til sted".
class TTilSted : public TSted {
public:
    using TSted::TSted;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
    void ButtonClick(INaxPostArgs& args) override;
    void QueryRequest(QString& searchText, QString& sql) override;
    void CustomButtonClick(TNaxSearchDialog* sender, TNaxSearchDialogCustomButton* button,
                           TNaxSearchDialogAction& action) override;

protected:
    virtual TNaxOppslag Lookup() const;
};

class TutlaanTilSted : public TTilSted {
public:
    using TTilSted::TTilSted;

protected:
    TNaxOppslag Lookup() const override;
};

// The times of an event: a row of tid linked with the time role. The start is the record's
// "date_start"; the end is the kind's end value. Date texts are read in the user's short
// date format or as ISO dates; a text that is no date is refused before anything is sent,
// and the texts themselves are stored as given.
class TDato : public TLagreAlt {
public:
    using TLagreAlt::TLagreAlt;
    // The event viewer's end date, used by the next apply only.
    void SetValue(const QString& value) override;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;

    // Adds, replaces (a new time row, whose link row id the record then gets) or removes
    // the record's time in the event. An event that does not exist yet ("-1") cannot hold
    // it: the record is refused and stays unapplied.
    void ApplyTime(INaxApplyRecordsArgs& args, const QString& hid);

    const QVariant& EndValue() const { return m_endValue; }

protected:
    void SetEndValue(const QVariant& value) { m_endValue = value; }

private:
    QVariant m_endValue;
};

// The accession's delivery date and the object's accession date: one day, start and end.
class TLevertdato : public TDato {
public:
    using TDato::TDato;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
};

class TTilvekstdato : public TDato {
public:
    using TDato::TDato;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
};

// The object editor's condition and observation dates: the end value stays as set.
class TTilstandsdato : public TDato {
public:
    using TDato::TDato;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
};

class TObservasjonsdato : public TDato {
public:
    using TDato::TDato;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
};

// Documents: a row of dokumenter, and its link to an event or an object.
class TDokument : public TLagreAlt {
public:
    using TLagreAlt::TLagreAlt;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;

    // The id of the document the last insert made.
    qint64 CreatedDocumentId() const { return m_createdDocumentId; }

protected:
    // The link's part: its ids checked before anything is sent for a new document, the
    // link removed before the document is deleted and made after it is created.
    virtual void CheckLink(TOracleDataSet& record);
    virtual void RemoveLink(INaxApplyRecordsArgs& args);
    virtual void AddLink(INaxApplyRecordsArgs& args, qint64 documentId);
    // The select of the document whose row the record's row id names.
    virtual QString DocumentOfRow() const;

private:
    qint64 m_createdDocumentId = 0;
};

class TDokumentHendelse : public TDokument {
public:
    using TDokument::TDokument;

protected:
    void CheckLink(TOracleDataSet& record) override;
    void RemoveLink(INaxApplyRecordsArgs& args) override;
    void AddLink(INaxApplyRecordsArgs& args, qint64 documentId) override;
    QString DocumentOfRow() const override;
};

class TDokumentGjstand : public TDokument {
public:
    using TDokument::TDokument;

protected:
    void CheckLink(TOracleDataSet& record) override;
    void RemoveLink(INaxApplyRecordsArgs& args) override;
    void AddLink(INaxApplyRecordsArgs& args, qint64 documentId) override;
};
