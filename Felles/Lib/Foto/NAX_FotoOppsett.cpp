/*
 * Turns the two recording setups of a photograph, one digital and one analog, into the IMAGE
 * process script and reads them back. When an analog original has data, the writer opens its
 * element first and writes the digital copy inside it. The loader does the same in reverse: it
 * decides from the root element's type which setup is the outer one. A typed date is normalised by
 * NaxProcessScriptDate before any tag is opened. NaxProcessScriptWithRecordingDate later stamps
 * one script with the date of each photograph.
 */
#include "NAX_FotoOppsett.h"

#include "NAX_Basis.h"
#include "NAX_DBServices.h"
#include "NAX_ManualXMLWriter.h"
#include "NAX_XDOM.h"
#include "NaxException.h"

#include <QDate>
#include <QDomDocument>
#include <QDomElement>
#include <QRegularExpression>

namespace {

const QString kImage = QStringLiteral("IMAGE");
const QString kAnalogFoto = QStringLiteral("Analog_Foto");
const QString kDigitalKopi = QStringLiteral("Digital_Kopi");
const QString kDigitalFoto = QStringLiteral("Digital_Foto");

// The locale's short date format, read leniently: one or two digits for day and month, and
// always the full year.
QString FourDigitYearFormat(const QLocale& locale)
{
    // With a short format of "dd.MM.yy" the three replacements give "d.M.yyyy", so a day or month
    // typed with one digit is read and the year must have four digits. The lookarounds leave "ddd"
    // and "MMM" (day and month names) untouched.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    format.replace(QRegularExpression(QStringLiteral("(?<!d)dd(?!d)")), QStringLiteral("d"));
    format.replace(QRegularExpression(QStringLiteral("(?<!M)MM(?!M)")), QStringLiteral("M"));
    return format;
}

} // namespace

QString NaxProcessScriptDate(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    // ISO form is tried first, so "yyyy-MM-dd" is read in any locale; only when that fails is the
    // locale's lenient short format used.
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = locale.toDate(text, FourDigitYearFormat(locale));
    // A valid parse is not enough: the text must also hold a run of exactly four digits on its
    // own, so a date whose year was typed with two digits is refused whichever parser read it.
    static const QRegularExpression fullYear(QStringLiteral("(?<!\\d)\\d{4}(?!\\d)"));
    if (!date.isValid() || !fullYear.match(text).hasMatch())
        throw Exception(QStringLiteral("Opptaksdato er ikke en gyldig dato: ") + typed);
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

TFotoOppsettDataObjekt::TFotoOppsettDataObjekt(bool digital, std::shared_ptr<INaxDBServices> services)
    : m_digital(digital), m_services(std::move(services))
{
    NAX_ASSERT(m_services);
}

void TFotoOppsettDataObjekt::Clear()
{
    // PersonName is cleared here but left out of HasData, because it is only a display of
    // PersonID.
    for (QString* text : {&Format, &Date, &Hardware, &Settings, &Software, &Collection, &PersonName, &Colour,
                          &Positive, &ReflexCopy, &BaseMaterial})
        text->clear();
    PersonID = 0;
    RoleID = 0;
}

bool TFotoOppsettDataObjekt::HasData() const
{
    for (const QString* text : {&Format, &Date, &Hardware, &Settings, &Software, &Collection, &Colour, &Positive,
                                &ReflexCopy, &BaseMaterial})
        if (!text->isEmpty())
            return true;
    return PersonID != 0;
}

void TFotoOppsettDataObjekt::WriteToXML(INaxManualXMLWriter& writer) const
{
    // Read first: a date that cannot be read must not leave half a tag behind.
    const QString date = Date.isEmpty() ? QString() : NaxProcessScriptDate(Date, DateLocale);
    // An analog setup is never a copy, whatever its Copy flag holds; the flag counts only when the
    // setup is digital.
    const bool copy = m_digital && Copy;
    writer.OpenStartTag(kImage, true, false);
    // Three kinds: analog gives Analog_Foto, a digital copy gives Digital_Kopi and any other
    // digital setup gives Digital_Foto. ReadFromXML maps the same three back.
    writer.WriteAttribute(QStringLiteral("type"), !m_digital ? kAnalogFoto : copy ? kDigitalKopi : kDigitalFoto);
    writer.WriteAttribute(QStringLiteral("rec_process"), copy ? QStringLiteral("2") : QStringLiteral("1"));
    if (m_digital) {
        writer.WriteAttribute(QStringLiteral("er_digital_master"), QStringLiteral("1"));
        writer.WriteAttribute(QStringLiteral("subpath"), QStringLiteral("orig"));
    }
    // Zero means no person or role, so the attribute is left out rather than written as 0.
    if (PersonID > 0)
        writer.WriteAttribute(QStringLiteral("person_id"), QString::number(PersonID));
    if (RoleID > 0)
        writer.WriteAttribute(QStringLiteral("rolle_id"), QString::number(RoleID));
    // Pairs of attribute name and value. The software field is written under a different name for
    // an analog original, and ReadFromXML reads it by the same rule.
    writer.Attributes({QStringLiteral("hardware"), Hardware, QStringLiteral("settings"), Settings,
                       m_digital ? QStringLiteral("software") : QStringLiteral("filmopplysninger"), Software,
                       QStringLiteral("samling"), Collection, QStringLiteral("format"), Format,
                       QStringLiteral("fargebilde"), Colour, QStringLiteral("positiv"), Positive,
                       QStringLiteral("reflekskopi"), ReflexCopy, QStringLiteral("basemateriale"), BaseMaterial,
                       QStringLiteral("dato"), date});
    writer.CloseStartTag(false);
}

void TFotoOppsettDataObjekt::ReadFromXML(const QDomElement& element)
{
    NAX_ASSERT(!element.isNull());
    // Clear leaves the kind as it was; the kind is set again from the type further down.
    Clear();
    PersonID = XDomGetIntegerAttribute(element, QStringLiteral("person_id"), 0);
    RoleID = XDomGetIntegerAttribute(element, QStringLiteral("rolle_id"), 0);
    // The name is looked up only to show it; it is never written back.
    if (PersonID >= 1)
        PersonName = m_services->SelectString(QStringLiteral("SELECT Navn FROM FELLES__PERSON WHERE PERSON_ID=:id"),
                                              {{QStringLiteral("id"), PersonID}}, QString());
    const QString type = XDomGetAttributeValue(element, QStringLiteral("type"), QString());
    Copy = type.compare(kDigitalKopi, Qt::CaseInsensitive) == 0;
    // The comparison ignores case. An unknown type raises after the person and role have already
    // been set, which NaxLoadProcessScript absorbs by reading into copies.
    if (Copy || type.compare(kDigitalFoto, Qt::CaseInsensitive) == 0)
        m_digital = true;
    else if (type.compare(kAnalogFoto, Qt::CaseInsensitive) == 0)
        m_digital = false;
    else
        throw Exception(QStringLiteral("Typen er verken 'digital_foto' eller 'digital_kopi' eller 'analog': ") + type
                        + QStringLiteral("\r\nKlarte ikke lese inn denne fila, den er trolig for gammel for systemet."));
    const auto read = [&element](const char* name) {
        return XDomGetAttributeValue(element, QString::fromLatin1(name), QString());
    };
    Hardware = read("hardware");
    Settings = read("settings");
    // This read comes after the kind is settled, because the attribute name depends on the kind.
    Software = read(m_digital ? "software" : "filmopplysninger");
    Collection = read("samling");
    Format = read("format");
    Colour = read("fargebilde");
    Positive = read("positiv");
    ReflexCopy = read("reflekskopi");
    BaseMaterial = read("basemateriale");
}

void NaxWriteProcessScript(INaxManualXMLWriter& writer, TFotoOppsettDataObjekt& digital,
                           TFotoOppsettDataObjekt& analog)
{
    NAX_ASSERT(digital.Digital() && !analog.Digital());
    const bool withAnalog = analog.HasData();
    // The analog element opens first and stays open, so the digital element written next is nested
    // in it. The digital setup is marked as a copy, and the flag stays set on the caller's object.
    if (withAnalog) {
        digital.Copy = true;
        analog.WriteToXML(writer);
    }
    // If neither setup has data, the digital element is still written, so the script always holds
    // at least one IMAGE element.
    if (digital.HasData() || !withAnalog) {
        digital.WriteToXML(writer);
        writer.EndElement(kImage, true, false);
    }
    if (withAnalog)
        writer.EndElement(kImage, true, false);
}

QString NaxBuildProcessScript(TFotoOppsettDataObjekt& digital, TFotoOppsettDataObjekt& analog)
{
    TNaxManualXMLWriter writer;
    NaxWriteProcessScript(writer, digital, analog);
    return writer.GetText();
}

QString NaxProcessScriptWithRecordingDate(const QString& script, const QDateTime& date)
{
    QDomDocument document;
    // Parsing fails on anything that is not XML, and a root other than IMAGE means some other
    // text; both return the input untouched.
    if (!date.isValid() || !document.setContent(script) || document.documentElement().tagName() != kImage)
        return script;
    // A nested IMAGE is the digital copy inside an analog original, and the photograph is the
    // copy, so it takes the date.
    QDomElement recording = XDomFindChildElement(document.documentElement(), kImage);
    if (recording.isNull())
        recording = document.documentElement();
    recording.setAttribute(QStringLiteral("dato"), date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // An indent of -1 writes the document without added whitespace.
    return document.toString(-1);
}

void NaxLoadProcessScript(const QString& text, TFotoOppsettDataObjekt& digital, TFotoOppsettDataObjekt& analog)
{
    NAX_ASSERT(digital.Digital() && !analog.Digital());
    digital.Clear();
    analog.Clear();
    // Read into copies, so that a text that fails half-way leaves both setups cleared and of
    // their own kind.
    TFotoOppsettDataObjekt readDigital = digital;
    TFotoOppsettDataObjekt readAnalog = analog;
    const QDomElement root = XDomParseRootElement(text, QStringLiteral("spørring"), kImage,
                                                  QStringLiteral("TfrmBildeInnlegging.LoadFormDataFromXML"));
    const QDomElement nested = XDomFindChildElement(root, kImage);
    const bool analogRoot =
        XDomGetAttributeValue(root, QStringLiteral("type"), QString()).compare(kAnalogFoto, Qt::CaseInsensitive) == 0;
    // An Analog_Foto root holds the digital copy nested inside it; any other root is read as the
    // digital original, with a nested element as the analog one.
    TFotoOppsettDataObjekt& outer = analogRoot ? readAnalog : readDigital;
    TFotoOppsettDataObjekt& inner = analogRoot ? readDigital : readAnalog;
    outer.ReadFromXML(root);
    if (!nested.isNull())
        inner.ReadFromXML(nested);
    // This catches scripts whose types do not fit the pair. For example, two Digital_Foto elements
    // make readAnalog digital, and the caller's setups stay as cleared above.
    if (!readDigital.Digital() || readAnalog.Digital())
        throw Exception(QStringLiteral("Oppsettet må ha én digital original, eventuelt i én analog original."));
    digital = readDigital;
    analog = readAnalog;
}
