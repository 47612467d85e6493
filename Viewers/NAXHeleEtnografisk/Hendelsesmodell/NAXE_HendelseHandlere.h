#pragma once

#include "NAXE_LagreAlt.h"

class IHendInfo;

// The posted kinds: facts that are plain columns of an event row (an accession's numbers,
// an object's accession and museum numbers, its total assessment, an observation's
// presence). The viewer posts their single-row dataset through TViewerHandler::Post; the
// kind creates the owning event the first time, links the object to it, posts the row and
// writes the edited values into the event's table.

// What a posted kind needs to make the object's event the first time: which HID of the
// viewer names it, how the object is linked, and which field of the row records it.
struct TNaxObjekthendelse {
    QString (IHendInfo::*GetHid)() const;
    void (IHendInfo::*SetHid)(const QString&);
    QString EventType;
    int RoleId;
    QString LinkTable; // empty: the object is linked without a link table
    QString RowHidField;
    bool PartOfAccession;
};

// The accession: its event is made by the accession viewer, which keeps the HID itself.
class Tmottak : public TLagreAlt {
public:
    using TLagreAlt::TLagreAlt;
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;
};

// Deposits and loans: the case number and the deposit or loan number go to the event row
// after the post.
class TFlytting : public TLagreAlt {
public:
    TFlytting(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo, const QString& kind,
              std::unique_ptr<TLaghendelser> laghendelser = {});
    void Post(INaxPostArgs& args) override;

protected:
    // The kind's table and its number column.
    virtual QString Table() const = 0;
    virtual QString NumberColumn() const = 0;
};

class TDeponering : public TFlytting {
public:
    TDeponering(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                std::unique_ptr<TLaghendelser> laghendelser = {});
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;

protected:
    QString Table() const override;
    QString NumberColumn() const override;
};

class TLaan : public TFlytting {
public:
    TLaan(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
          std::unique_ptr<TLaghendelser> laghendelser = {});
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;

protected:
    QString Table() const override;
    QString NumberColumn() const override;
};

// Descriptions of an object: its total assessment, and its other description (condition),
// whose handler applies the condition terms.
class TGjenstandsbeskrivelse : public TLagreAlt {
public:
    TGjenstandsbeskrivelse(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                           const QString& kind, std::unique_ptr<TLaghendelser> laghendelser = {});
};

class TTotalvurdering : public TGjenstandsbeskrivelse {
public:
    TTotalvurdering(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                    std::unique_ptr<TLaghendelser> laghendelser = {});
    // Always a new total assessment with a HID of its own, whatever it is given.
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;
    void Post(INaxPostArgs& args) override;
};

class TAnnen_beskrivelse : public TGjenstandsbeskrivelse {
public:
    TAnnen_beskrivelse(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                       std::unique_ptr<TLaghendelser> laghendelser = {});
    // Always a new condition event with a HID of its own, whatever it is given.
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;
};

// Number assignments: the accession number and the museum number of an object.
class TIdentify : public TLagreAlt {
public:
    TIdentify(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo, const QString& numberType,
              std::unique_ptr<TLaghendelser> laghendelser = {});
    // The new assignment's HID is kept here; the post stores it in the viewer's HIDs.
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;
    void Post(INaxPostArgs& args) override;

    const QString& NumberType() const { return m_numberType; }
    const QString& CreatedHid() const { return m_createdHid; }

protected:
    virtual const TNaxObjekthendelse& Event() const = 0;
    // The values of the posted row written into the assignment.
    virtual void WriteNumbers(TOracleDataSet& row, const QString& hid) = 0;

private:
    QString m_numberType;
    QString m_createdHid;
};

class TIdentifyAksesjonsnr : public TIdentify {
public:
    TIdentifyAksesjonsnr(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                         std::unique_ptr<TLaghendelser> laghendelser = {});

protected:
    const TNaxObjekthendelse& Event() const override;
    void WriteNumbers(TOracleDataSet& row, const QString& hid) override;
};

class TMnr : public TIdentify {
public:
    TMnr(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
         std::unique_ptr<TLaghendelser> laghendelser = {});

protected:
    const TNaxObjekthendelse& Event() const override;
    void WriteNumbers(TOracleDataSet& row, const QString& hid) override;
};

// The observation: the post only makes the event and writes the presence the first time;
// after that the row stays in its edit state for the viewer to post.
class TObservasjon : public TLagreAlt {
public:
    TObservasjon(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                 std::unique_ptr<TLaghendelser> laghendelser = {});
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;
    void Post(INaxPostArgs& args) override;
};
