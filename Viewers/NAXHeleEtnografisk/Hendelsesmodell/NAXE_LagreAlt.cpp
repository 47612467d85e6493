/*
 * Implements the base of the save handlers. The constructor connects the handler's own package
 * client to the session of the given services, before any routine can run. Post posts a dataset
 * and, on any failure, restores what is stored before rethrowing. Operations that a kind lacks
 * raise an internal error naming the concrete class. ShowSearchBox builds a search box from a box
 * description, wires the dialog's query and custom-button callbacks to virtual methods that
 * subclasses override, and posts when a pick is written. The remaining helpers read field text,
 * select single values and parse whole numbers.
 */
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

// Demangles the type name. The buffer from __cxa_demangle is freed with std::free, and on a
// nonzero status the raw mangled name is returned.
QString ClassNameOf(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

} // namespace

TLagreAlt::TLagreAlt(std::shared_ptr<INaxDBServices> services, std::shared_ptr<IHendInfo> hendInfo,
                     std::unique_ptr<TLaghendelser> laghendelser)
    : m_services(std::move(services))
    , m_laghendelser(std::move(laghendelser))
    , m_hendInfo(std::move(hendInfo))
{
    NAX_ASSERT(m_services);
    // A null client means no recorder was given, so a new one is made. Either way it is connected
    // to the session below.
    if (!m_laghendelser)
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
        // Cancel drops the edit buffer and Refresh reads the stored row again. The bare throw then
        // passes on the original exception unchanged.
        dataset->Cancel();
        dataset->Refresh();
        throw;
    }
}

void TLagreAlt::RaiseNotImplemented(const QString& operation) const
{
    // typeid on *this gives the dynamic type, so the message names the subclass that lacks the
    // operation, with "Class.operation" as the second argument.
    const QString className = ClassNameOf(typeid(*this));
    RaiseInternalError(operation + QStringLiteral(" er ikke implementert for ") + className,
                       className + QLatin1Char('.') + operation);
}

void TLagreAlt::CreateEvent(const QString&, const QString&)
{
    RaiseNotImplemented(QStringLiteral("CreateEvent"));
}

void TLagreAlt::ButtonClick(INaxPostArgs&)
{
    RaiseNotImplemented(QStringLiteral("ButtonClick"));
}

void TLagreAlt::ApplyRecord(INaxApplyRecordsArgs&)
{
    RaiseNotImplemented(QStringLiteral("ApplyRecord"));
}

void TLagreAlt::SetValue(const QString&)
{
    RaiseNotImplemented(QStringLiteral("SetValue"));
}

QString TLagreAlt::SelectText(const QString& sql, const TZyBindValues& binds) const
{
    return m_services->SelectString(sql, binds, QString());
}

QString TLagreAlt::FieldOrOfRow(INaxApplyRecordsArgs& args, const QString& field, const QString& ofRow) const
{
    const QString value = FieldText(*args.GetDataset(), field);
    // Falls back to the select only when the field is empty and the record has a row id. Otherwise
    // the field's text is returned, even when it is empty.
    if (!value.isEmpty() || args.GetRowId().isEmpty())
        return value;
    return SelectText(ofRow, {{QStringLiteral("r"), args.GetRowId().toLongLong()}});
}

qint64 TLagreAlt::WholeNumber(const QString& text, const QString& what)
{
    bool ok = false;
    // The text is trimmed, so " 42 " gives 42. Text such as "" or "12a" throws a message quoting
    // what was expected and the original text.
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw Exception(QStringLiteral("%1 må være et heltall, ikke «%2».").arg(what, text));
    return number;
}

QString TLagreAlt::FieldText(TOracleDataSet& dataset, const QString& field)
{
    return dataset.FieldByName(field)->AsString();
}

QString TLagreAlt::OldFieldText(TOracleDataSet& dataset, const QString& field)
{
    return dataset.FieldByName(field)->OldValue().toString();
}

void TLagreAlt::ShowSearchBox(INaxPostArgs& args, const TNaxOppslagsboks& box)
{
    TOracleDataSet* dataset = args.GetDataset();
    NAX_ASSERT(dataset);
    // The lower-cased name serves both as the dataset's field and as the result's column.
    const QString headerField = box.FieldName.toLower();
    // Replaces the previous handler and keeps this one until the next look-up, which is what
    // Searchbox() returns.
    m_searchbox = std::make_shared<TsearchboxHandler>(dataset, box.Header, headerField, box.KeyField, box.KeyField,
                                                      box.Caption, box.AllowNew);
    for (const TNaxSearchDialogHeader& column : box.OtherColumns)
        m_searchbox->addHeaderFields(column.Header, column.FieldName);
    TNaxSearchDialog* dialog = m_searchbox->getsearchbox();
    dialog->SetSearchText(dataset->FieldByName(headerField)->AsString());
    // The callbacks call the virtual methods, so a subclass's overrides run.
    dialog->OnQueryRequest = [this](QString& searchText, QString& sql) { QueryRequest(searchText, sql); };
    // The custom button is wired only when the box allows new entries.
    if (box.AllowNew)
        dialog->OnCustomButtonClick = [this](TNaxSearchDialog* sender, TNaxSearchDialogCustomButton* button,
                                             TNaxSearchDialogAction& action) {
            CustomButtonClick(sender, button, action);
        };
    // The qualified call runs the base Post and bypasses any subclass override, so the pick is
    // posted without the kind's extra steps.
    if (m_searchbox->execute(args))
        TLagreAlt::Post(args);
}

void TLagreAlt::ShowSearchBox(INaxPostArgs& args, TNaxOppslag kind)
{
    ShowSearchBox(args, NaxOppslagsboks(kind));
}

// The default leaves the search text and select unchanged.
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
    // The dialog's search text is set to the name the small dialog returned, and sdaSearchAgain
    // makes the box search again so the new entry can be picked.
    action = sdaSearchAgain;
}

void TLagreAlt::AddNewPlace(const QString& placeType, TNaxSearchDialog& dialog, TNaxSearchDialogAction& action)
{
    QString name;
    TFrm_nyttsted::Execute(placeType, m_laghendelser.get(), name);
    dialog.SetSearchText(name);
    action = sdaSearchAgain;
}
