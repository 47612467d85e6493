#include "NAXE_LagreAlt.h"

#include "MessageDlg.h"
#include "NAXE_HendInfo.h"
#include "NAXE_LagreArgs.h"
#include "NAXE_Laghendelser.h"
#include "NAXE_NyAktor.h"
#include "NAXE_NyttSted.h"
#include "NAXE_Oppslag.h"
#include "NAXE_Searchbox.h"
#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NaxException.h"
#include "OracleDataSet.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

QString ClassNameOf(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

} // namespace

TLagreAlt::TLagreAlt(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo)
    : m_services(std::move(services))
    , m_hendInfo(std::move(hendInfo))
{
    NAX_ASSERT(m_services);
    m_laghendelser = std::make_unique<TLaghendelser>();
    NAX_ASSERT(m_laghendelser);
    m_services->AssignConnectionTo(m_laghendelser.get());
    NAX_ASSERT(m_hendInfo);
}

TLagreAlt::~TLagreAlt() = default;

void TLagreAlt::Post(INaxPostArgs& args)
{
    TOracleDataSet* dataset = args.GetDataset();
    NAX_ASSERT(dataset);
    try {
        dataset->Post();
    } catch (...) {
        dataset->Cancel();
        dataset->Refresh();
        throw;
    }
}

void TLagreAlt::CreateEvent(const QString&, const QString&)
{
    const QString className = ClassNameOf(typeid(*this));
    RaiseInternalError(QStringLiteral("CreateEvent er ikke implementert for ") + className,
                       className + QStringLiteral(".CreateEvent"));
}

void TLagreAlt::ShowSearchBox(INaxPostArgs& args, const QString& fieldName, const QString& keyField,
                              const QString& caption, bool allowNew)
{
    TOracleDataSet* dataset = args.GetDataset();
    NAX_ASSERT(dataset);
    const QString headerField = fieldName.toLower();
    m_searchbox = std::make_shared<TsearchboxHandler>(dataset, fieldName, headerField, keyField, keyField, caption,
                                                      allowNew);
    TNaxSearchDialog* dialog = m_searchbox->getsearchbox();
    dialog->SetSearchText(dataset->FieldByName(headerField)->AsString());
    dialog->OnQueryRequest = [this](QString& searchText, QString& sql) { QueryRequest(searchText, sql); };
    if (allowNew)
        dialog->OnCustomButtonClick = [this](TNaxSearchDialog* sender, TNaxSearchDialogCustomButton* button,
                                             TNaxSearchDialogAction& action) {
            CustomButtonClick(sender, button, action);
        };
    if (m_searchbox->execute(args))
        TLagreAlt::Post(args);
}

void TLagreAlt::ShowSearchBox(INaxPostArgs& args, TNaxOppslag kind)
{
    const TNaxOppslagsboks& box = NaxOppslagsboks(kind);
    ShowSearchBox(args, box.FieldName, box.KeyField, box.Caption, box.AllowNew);
}

void TLagreAlt::QueryRequest(QString&, QString&)
{
}

void TLagreAlt::CustomButtonClick(TNaxSearchDialog*, TNaxSearchDialogCustomButton*, TNaxSearchDialogAction&)
{
    ShowMessage(QStringLiteral("Denne knappen har ingen handling her."));
}

void TLagreAlt::AddNewActor(const QString& actorType, TNaxSearchDialog& dialog, TNaxSearchDialogAction& action)
{
    QString name;
    Tfrm_nyaktor::Execute(actorType, m_laghendelser.get(), name);
    dialog.SetSearchText(name);
    action = sdaSearchAgain;
}

void TLagreAlt::AddNewPlace(const QString& placeType, TNaxSearchDialog& dialog, TNaxSearchDialogAction& action)
{
    QString name;
    TFrm_nyttsted::Execute(placeType, m_laghendelser.get(), name);
    dialog.SetSearchText(name);
    action = sdaSearchAgain;
}
