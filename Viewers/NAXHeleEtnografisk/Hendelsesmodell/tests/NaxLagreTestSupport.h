#pragma once

#include "NAXE_LagreAlt.h"
#include "NAXE_LagreArgs.h"
#include "NAXE_Oppslag.h"
#include "NaxException.h"

#include <QStringList>
#include <functional>

namespace NaxLagreTest {

// The message of what the action raised; empty when it raised nothing.
inline QString Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return error.message();
    }
    return {};
}

} // namespace NaxLagreTest

// A save handler of the tests: records what it is asked to do, and looks up as the kind it
// is made for (the lookup kinds' own handlers come with their families).
class TTestLagreAlt : public TLagreAlt {
public:
    TTestLagreAlt(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                  TNaxOppslag kind = TNaxOppslag::Mottaker)
        : TLagreAlt(std::move(services), std::move(hendInfo))
        , kind(kind)
        , presetType(NaxOppslagsboks(kind).PresetType)
    {
    }

    void Post(INaxPostArgs& args) override
    {
        calls << QStringLiteral("Post");
        TLagreAlt::Post(args);
    }
    void ButtonClick(INaxPostArgs& args) override
    {
        calls << QStringLiteral("ButtonClick");
        ShowSearchBox(args, kind);
    }
    void ApplyRecord(INaxApplyRecordsArgs& args) override
    {
        calls << QStringLiteral("ApplyRecord ") + args.GetAction();
        if (onApply)
            onApply(args);
    }
    void SetValue(const QString& value) override { calls << QStringLiteral("SetValue ") + value; }
    void QueryRequest(QString& searchText, QString& sql) override
    {
        sql = NaxOppslagSQL(kind, searchText, presetType);
        queries << sql;
    }
    void CustomButtonClick(TNaxSearchDialog* sender, TNaxSearchDialogCustomButton*,
                           TNaxSearchDialogAction& action) override
    {
        if (NaxOppslagErSted(kind))
            AddNewPlace(presetType, *sender, action);
        else
            AddNewActor(presetType, *sender, action);
    }

    using TLagreAlt::HendInfo;
    using TLagreAlt::Laghendelser;

    const TNaxOppslag kind;
    QString presetType;
    std::function<void(INaxApplyRecordsArgs&)> onApply;
    QStringList calls;
    QStringList queries;
};

// A handler that has none of the lookup's own operations: the base's.
class TBareLagreAlt : public TLagreAlt {
public:
    using TLagreAlt::TLagreAlt;
    void ButtonClick(INaxPostArgs&) override {}
    void ApplyRecord(INaxApplyRecordsArgs&) override {}
    void SetValue(const QString&) override {}
};
