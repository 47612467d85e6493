#pragma once

#include "NAXE_HendelseHandlere.h"

// The terms an object is given in one of its events, from a term list: its treatments in
// its conservation event and its condition descriptions in its condition event. Each term
// is stored twice, in the event's many-to-many table and in the object's term table; the
// first term added to an object without the event makes the event. A replaced term is
// removed from both tables before the new one is added. A handler whose new event was undone
// with the failed apply that made it makes it again.
class TKonservering : public TLagreAlt {
public:
    TKonservering(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                  std::unique_ptr<TLaghendelser> laghendelser = {});
    void CreateEvent(const QString& hid, const QString& eventTypeName) override;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
    void ButtonClick(INaxPostArgs& args) override;
    void QueryRequest(QString& searchText, QString& sql) override;

private:
    QString m_createdHid;
};

class TTilstandsbeskr : public TAnnen_beskrivelse {
public:
    using TAnnen_beskrivelse::TAnnen_beskrivelse;
    void ApplyRecord(INaxApplyRecordsArgs& args) override;
    void ButtonClick(INaxPostArgs& args) override;
    void QueryRequest(QString& searchText, QString& sql) override;

private:
    QString m_createdHid;
};
