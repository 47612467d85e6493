#pragma once

#include "NAXE_HendelsesKontroller.h"

// The object editor's sixteen property groups. They differ only in the routines of the
// property-group package that make a new version, link it to the object and (for the
// groups whose event the controller keeps) find the object's current event; each group is
// one row of a table (see NAXE_GjenstandKontrollere.cpp).
struct TNaxEtnoGjenstandGruppe;

// A group whose current event is the field "hid" of its main dataset.
class TNaxEtnoGjenstandGruppeKontroller_DataAwareHID : public TNaxEtnoHendelsesKontroller_DataAwareHID {
    Q_OBJECT
public:
    TNaxEtnoGjenstandGruppeKontroller_DataAwareHID(const TNaxEtnoGjenstandGruppe& gruppe, TNaxEtnoHendelser_DBKobling* kobling,
                                                   const QList<TOracleDataSet*>& datasets, QAction* nyAction,
                                                   QCheckBox* avsluttBox, const QString& groupName);
    double NyHendelseKopierGammel(const QVariant& oldHID) override;
    QString PointerColumn() const override;

protected:
    QString ClassName() const override;

private:
    const TNaxEtnoGjenstandGruppe& m_gruppe;
};

// A group whose current event the server finds for the object.
class TNaxEtnoGjenstandGruppeKontroller_Egenskap : public TNaxEtnoHendelsesKontroller_Egenskap {
    Q_OBJECT
public:
    TNaxEtnoGjenstandGruppeKontroller_Egenskap(const TNaxEtnoGjenstandGruppe& gruppe, TNaxEtnoHendelser_DBKobling* kobling,
                                               const QList<TOracleDataSet*>& datasets, QAction* nyAction,
                                               QCheckBox* avsluttBox, const QString& groupName);
    double NyHendelseKopierGammel(const QVariant& oldHID) override;
    // The group's current event as the server has it; 0 for none.
    double InternalFindHID(int gjenstandID) override;
    QString CurrentHIDSelect() const override;
    QString PointerColumn() const override;

protected:
    QString ClassName() const override;

private:
    const TNaxEtnoGjenstandGruppe& m_gruppe;
};

// The groups by name; the object editor names each (its group name in messages), the
// accession viewer makes its measurement group without one.
#define NAX_GJENSTAND_GRUPPE_KONTROLLER(NAME, FAMILY)                                                             \
    class NAME : public TNaxEtnoGjenstandGruppeKontroller_##FAMILY {                                            \
    public:                                                                                                      \
        NAME(TNaxEtnoHendelser_DBKobling* kobling, const QList<TOracleDataSet*>& datasets, QAction* nyAction,     \
             QCheckBox* avsluttBox, const QString& groupName = {});                                              \
    };

NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Faktisk_Bruk, DataAwareHID)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Typisk_Bruk, DataAwareHID)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Maal, DataAwareHID)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Gjenstandsbeskrivelse, DataAwareHID)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Produksjon, DataAwareHID)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_GjenstandEmisk, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_MaterialeEmisk, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Gjenstandstype, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Gjenstandsterm, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_OCM, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Epokestil, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Materiale, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Innskripsjon, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Religion, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Spraak, Egenskap)
NAX_GJENSTAND_GRUPPE_KONTROLLER(TNaxEtnoHendelsesKontroller_Variant, Egenskap)

#undef NAX_GJENSTAND_GRUPPE_KONTROLLER
