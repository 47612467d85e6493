#pragma once

#include <QString>

// The event ids (HIDs) and the object id that a viewer works with, shared by the viewer and
// all its save handlers, so that an event one handler creates is seen at once by the others.
// HIDs are text; "-1" means that the event does not exist yet, and the handlers create an
// event only for exactly that value. A new holder holds empty texts, which the handlers take
// for existing events: a viewer stores, when it loads an object, the HID read from the
// object's row or "-1" for every event that the row does not name, before the user edits.
class IHendInfo {
public:
    virtual ~IHendInfo() = default;

    virtual QString GetInnkomstHID() const = 0;
    virtual void SetInnkomstHID(const QString& value) = 0;
    virtual void SetAksesjonsnrHID(const QString& value) = 0;
    virtual QString GetAksesjonsnrHID() const = 0;
    virtual void SetGjenstandID(const QString& value) = 0;
    virtual QString GetGjenstandID() const = 0;
    virtual void SetTilstandskommentarHID(const QString& value) = 0;
    virtual QString GetTilstandskommentarHID() const = 0;
    virtual void SetBehandlingHID(const QString& value) = 0;
    virtual QString GetBehandlingHID() const = 0;
    virtual void SetTotalvurderingHID(const QString& value) = 0;
    virtual QString GetTotalvurderingHID() const = 0;
    virtual void SetMuseumsnrHID(const QString& value) = 0;
    virtual QString GetMuseumsnrHID() const = 0;
    // Deposit and loan: read by the accession viewer, written by nobody.
    virtual void SetDeponeringHID(const QString& value) = 0;
    virtual QString GetDeponeringHID() const = 0;
    virtual void SetLaanHID(const QString& value) = 0;
    virtual QString GetLaanHID() const = 0;
    // True when the storage manager of the object was replaced, false when one was added.
    virtual bool GetMagasinforvalterEndret() const = 0;
    virtual void SetMagasinforvalterEndret(bool value) = 0;
    virtual QString GetGammelMagasinforvalter() const = 0;
    virtual void SetGammelMagasinforvalter(const QString& value) = 0;
    virtual bool GetTilvekstdatoEndret() const = 0;
    virtual void SetTilvekstdatoEndret(bool value) = 0;
    virtual QString GetCurrentplaceHID() const = 0;
    virtual void SetCurrentplaceHID(const QString& value) = 0;
    virtual QString GetObservasjonHID() const = 0;
    virtual void SetObservasjonHID(const QString& value) = 0;
    virtual QString GetHendelseHID() const = 0;
    virtual void SetHendelseHID(const QString& value) = 0;
};

// The holder itself: a setter stores, a getter returns, nothing is checked.
class THendInfo : public IHendInfo {
public:
    QString GetInnkomstHID() const override { return m_innkomstHID; }
    void SetInnkomstHID(const QString& value) override { m_innkomstHID = value; }
    void SetAksesjonsnrHID(const QString& value) override { m_aksesjonsnrHID = value; }
    QString GetAksesjonsnrHID() const override { return m_aksesjonsnrHID; }
    void SetGjenstandID(const QString& value) override { m_gjenstandID = value; }
    QString GetGjenstandID() const override { return m_gjenstandID; }
    void SetTilstandskommentarHID(const QString& value) override { m_tilstandskommentarHID = value; }
    QString GetTilstandskommentarHID() const override { return m_tilstandskommentarHID; }
    void SetBehandlingHID(const QString& value) override { m_behandlingHID = value; }
    QString GetBehandlingHID() const override { return m_behandlingHID; }
    void SetTotalvurderingHID(const QString& value) override { m_totalvurderingHID = value; }
    QString GetTotalvurderingHID() const override { return m_totalvurderingHID; }
    void SetMuseumsnrHID(const QString& value) override { m_museumsnrHID = value; }
    QString GetMuseumsnrHID() const override { return m_museumsnrHID; }
    void SetDeponeringHID(const QString& value) override { m_deponeringHID = value; }
    QString GetDeponeringHID() const override { return m_deponeringHID; }
    void SetLaanHID(const QString& value) override { m_laanHID = value; }
    QString GetLaanHID() const override { return m_laanHID; }
    bool GetMagasinforvalterEndret() const override { return m_magasinforvalterEndret; }
    void SetMagasinforvalterEndret(bool value) override { m_magasinforvalterEndret = value; }
    QString GetGammelMagasinforvalter() const override { return m_gammelMagasinforvalter; }
    void SetGammelMagasinforvalter(const QString& value) override { m_gammelMagasinforvalter = value; }
    bool GetTilvekstdatoEndret() const override { return m_tilvekstdatoEndret; }
    void SetTilvekstdatoEndret(bool value) override { m_tilvekstdatoEndret = value; }
    QString GetCurrentplaceHID() const override { return m_currentplaceHID; }
    void SetCurrentplaceHID(const QString& value) override { m_currentplaceHID = value; }
    QString GetObservasjonHID() const override { return m_observasjonHID; }
    void SetObservasjonHID(const QString& value) override { m_observasjonHID = value; }
    QString GetHendelseHID() const override { return m_hendelseHID; }
    void SetHendelseHID(const QString& value) override { m_hendelseHID = value; }

private:
    QString m_innkomstHID;
    QString m_aksesjonsnrHID;
    QString m_gjenstandID;
    QString m_tilstandskommentarHID;
    QString m_behandlingHID;
    QString m_totalvurderingHID;
    QString m_museumsnrHID;
    QString m_deponeringHID;
    QString m_laanHID;
    bool m_magasinforvalterEndret = false;
    QString m_gammelMagasinforvalter;
    bool m_tilvekstdatoEndret = false;
    QString m_currentplaceHID;
    QString m_observasjonHID;
    QString m_hendelseHID;
};
