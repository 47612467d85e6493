#pragma once

#include "NAXE_LagreAlt.h"

#include <optional>

class IHendInfo;

// Persons and organisations in an event with a role: the rows of a viewer's small actor
// datasets, applied as links of hendelse_aktor_rolle. The owning event must exist; the
// handlers never make it. The actor itself is never changed or deleted here.

// What a kind of actor row is: its role and the event it is linked to (both from the
// record when the kind has none), whether it registers persons or organisations, and its
// look-up.
struct TNaxAktorlenke {
    int RoleId;                                // 0: the record's "rolleid"
    QString (IHendInfo::*GetHid)() const;      // nullptr: the record's "hid"
    bool Person;
    bool SendsAddress;                         // the record's "adresse" and "telefon"
    bool EmptyHidWithoutEvent;                 // sends an empty HID for "-1"
    std::optional<TNaxOppslag> Lookup;
};

class TAktor : public TLagreAlt {
public:
    TAktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo, const TNaxAktorlenke& kind,
           std::unique_ptr<TLaghendelser> laghendelser = {});

    // Insert links the record's actor (a new one registered when it names none) and gives
    // the row id of the new link; update moves the link from the old actor to the new one;
    // delete removes the link. An update that changes only the name, address or phone is
    // refused: those belong to the actor register.
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
    void ButtonClick(INaxPostArgs& args) override;
    void QueryRequest(QString& searchText, QString& sql) override;
    void CustomButtonClick(TNaxSearchDialog* sender, TNaxSearchDialogCustomButton* button,
                           TNaxSearchDialogAction& action) override;

    // The shared step: links, relinks or unlinks the record's actor in the event.
    void ApplyActor(INaxApplyRecordsArgs& args, const QString& hid, bool person);

    // What the last apply sent and got, and what "legg til ny" registers.
    const QString& ActorId() const { return m_actorId; }
    const QString& Name() const { return m_name; }
    const QString& ActorType() const { return m_actorType; }

protected:
    // Before the link is written; the storage manager notes a replacement here.
    virtual void BeforeApply(INaxApplyRecordsArgs& args);

private:
    QString Hid(TOracleDataSet& record) const;
    int RoleId(TOracleDataSet& record) const;

    const TNaxAktorlenke& m_kind;
    QString m_actorId;
    QString m_name;
    QString m_address;
    QString m_phone;
    int m_roleId = 0;
    QString m_actorType;
};

// The kinds: their constants are in NAXE_AktorHandlere.cpp.
// Receiver of an accession.
class Tmottaker : public TAktor {
public:
    Tmottaker(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
             std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Delivered by (a person, with address and phone).
class Tleverte : public TAktor {
public:
    Tleverte(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
            std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Conservator of the object's treatment.
class TKonservator : public TAktor {
public:
    TKonservator(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Deposited from (organisation).
class TDepfraOrg : public TAktor {
public:
    TDepfraOrg(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
              std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Deposited from (person).
class TDepfraPerson : public TAktor {
public:
    TDepfraPerson(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                 std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Collection responsible.
class TSamlingsans : public TAktor {
public:
    TSamlingsans(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Actor of the object's condition.
class TTilstandsaktor : public TAktor {
public:
    TTilstandsaktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                   std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Observer.
class TObservasjonssaktor : public TAktor {
public:
    TObservasjonssaktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                       std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Event viewer: persons, each row with its own role and event.
class THendelsepersonsaktor : public TAktor {
public:
    THendelsepersonsaktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                         std::unique_ptr<TLaghendelser> laghendelser = {});
};

// Event viewer: organisations, each row with its own role and event.
class THendelseorgsaktor : public TAktor {
public:
    THendelseorgsaktor(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                      std::unique_ptr<TLaghendelser> laghendelser = {});
};

// The storage manager of an object: notes in the viewer's HIDs whether the row replaced
// one (and which) or added one.
class TMagasinforvalter : public TAktor {
public:
    TMagasinforvalter(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                      std::unique_ptr<TLaghendelser> laghendelser = {});

protected:
    void BeforeApply(INaxApplyRecordsArgs& args) override;
};
