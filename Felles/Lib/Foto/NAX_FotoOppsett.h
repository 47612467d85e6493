#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>

class INaxDBServices;
class INaxManualXMLWriter;
class QDomElement;

// The recording setup of one original of a photograph: what kind of original, who took part
// in which role, with which equipment, settings and software, and the physical properties of
// an analog original. Two of them, one digital and one analog, make the process script that
// goes with every photo upload and that setup files (".NAX_Settings") hold.
class TFotoOppsettDataObjekt {
public:
    TFotoOppsettDataObjekt(bool digital, std::shared_ptr<INaxDBServices> services);

    // Empties every text and the person and role; keeps the kind and the copy flag.
    void Clear();
    // Any text, colour, positive, reflex copy or a person; the role alone does not count.
    bool HasData() const;

    // Opens the "IMAGE" start tag on a new line, writes the attributes and closes the start
    // tag; the caller ends the element. A date that cannot be read raises, naming it.
    void WriteToXML(INaxManualXMLWriter& writer) const;
    // Reads one IMAGE element; the kind follows its type. The date is not read back.
    void ReadFromXML(const QDomElement& element);

    bool Digital() const { return m_digital; }

    QString Format;
    QString Date; // as typed
    QString Hardware;
    QString Settings;
    // Software of a digital original, other film information of an analog one.
    QString Software;
    QString Collection;
    QString PersonName; // shown only, never written
    qint64 PersonID = 0;
    qint64 RoleID = 0;
    // A digital file that is a copy of an analog original.
    bool Copy = false;
    // "1", "0" or empty (unspecified).
    QString Colour;
    QString Positive;
    QString ReflexCopy;
    QString BaseMaterial;

    // The locale the typed date is read in; the user's by default.
    QLocale DateLocale;

private:
    bool m_digital;
    std::shared_ptr<INaxDBServices> m_services;
};

// The date as the script carries it, yyyy-MM-dd, from a date typed in the locale's short
// format with a four-digit year, or in ISO form. Anything else raises "Opptaksdato er ikke en
// gyldig dato: " and the text: a two-digit year would lose the century of an old original.
QString NaxProcessScriptDate(const QString& typed, const QLocale& locale);

// The whole script of the two setups: the analog original, when it has data, holding the
// digital copy; else the digital original alone (with its fixed attributes even when empty).
void NaxWriteProcessScript(INaxManualXMLWriter& writer, TFotoOppsettDataObjekt& digital,
                           TFotoOppsettDataObjekt& analog);
QString NaxBuildProcessScript(TFotoOppsettDataObjekt& digital, TFotoOppsettDataObjekt& analog);

// The script with the recording date (to the second) on the element the recording is made
// from: the nested digital copy when there is one, else the one element. A date the script
// carried is replaced: one script serves a whole studio's photographs. A text that is no
// script, or an invalid date, gives the script unchanged, for the server to judge.
QString NaxProcessScriptWithRecordingDate(const QString& script, const QDateTime& date);

// Reads a script (or a setup file's text) into the two setups, each keeping its kind. A text
// that cannot be read leaves both setups cleared and raises, saying what is wrong.
void NaxLoadProcessScript(const QString& text, TFotoOppsettDataObjekt& digital, TFotoOppsettDataObjekt& analog);
