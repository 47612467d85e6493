/*
 * A recording fake of the event package. Every override sends its arguments to Rec, which turns
 * each one into text with Text, appends one line to calls in the order the calls came, and returns
 * the fixed answer. For the actor and place creators, the answer is the id that Given picks
 * instead. Procedures pass no result, so Rec hands them an invalid QVariant that they drop. One
 * instance keeps every call it sees until calls is cleared.
 */
#pragma once

#include "NAXE_Laghendelser.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

// The event package client of the handler tests: records each call the save handlers make,
// as "NAME(arg, ...)" with null and empty values as "null" and dates as yyyy-MM-dd, sends
// nothing, and answers the functions with fixed ids: 900 for a new event, 700 for a new
// actor, 800 for a new place, 600 for a new time, 400 for a new document, 19 for a role;
// a given actor or place id comes back as it was given.
class TLaghendelserOpptak : public TLaghendelser {
public:
    // Grows by one entry for each overridden call, oldest first. It is public, so a test can
    // compare it or clear it directly.
    QStringList calls;

    // Every creator of an event answers the same id, so two events made in one run are told apart
    // only by their order in calls.
    QVariant NYINNKOMST(const QVariant& a, const QVariant& b) override { return Rec("NYINNKOMST", {a, b}, "900"); }
    QVariant NY_DEPONERING(const QVariant& a, const QVariant& b) override { return Rec("NY_DEPONERING", {a, b}, "900"); }
    QVariant NYTT_LAAN(const QVariant& a, const QVariant& b) override { return Rec("NYTT_LAAN", {a, b}, "900"); }
    QVariant NYKONSERVERING(const QVariant& a, const QVariant& b) override { return Rec("NYKONSERVERING", {a, b}, "900"); }
    QVariant NYOBSERVASJON(const QVariant& a, const QVariant& b) override { return Rec("NYOBSERVASJON", {a, b}, "900"); }
    QVariant NY_TOTALVURDERING(const QVariant& a, const QVariant& b) override
    {
        return Rec("NY_TOTALVURDERING", {a, b}, "900");
    }
    QVariant NYANNENBESKRIVELSE(const QVariant& a, const QVariant& b) override
    {
        return Rec("NYANNENBESKRIVELSE", {a, b}, "900");
    }
    // Three arguments are recorded here, unlike the two of the other event creators, but the
    // answer is still 900.
    QVariant NYIDENTIFYASSIGNMENT(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        return Rec("NYIDENTIFYASSIGNMENT", {a, b, c}, "900");
    }
    // Procedures return nothing, so the empty default result of Rec is discarded.
    void DELAVHENDELSE(const QVariant& a, const QVariant& b) override { Rec("DELAVHENDELSE", {a, b}); }
    void UPDATEDIVKOLONNERIHEND(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d) override
    {
        Rec("UPDATEDIVKOLONNERIHEND", {a, b, c, d});
    }
    void NYGJENSTANDTILHENDELSE(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d) override
    {
        Rec("NYGJENSTANDTILHENDELSE", {a, b, c, d});
    }
    void UPDATEDIVKOLONNEIGJSTAND(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        Rec("UPDATEDIVKOLONNEIGJSTAND", {a, b, c});
    }
    QVariant NYPERSON(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d, const QVariant& e,
                      const QVariant& f) override
    {
        // The fourth argument decides the result. A non-empty id there comes back unchanged; a
        // null or empty one yields "700". For example, NYPERSON(..., 42, ...) returns 42, while
        // NYPERSON(..., null, ...) returns "700".
        return Rec("NYPERSON", {a, b, c, d, e, f}, Given(d, "700"));
    }
    QVariant NYORGANISASJON(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d) override
    {
        // For organisations, the second argument is the one checked for an existing actor id.
        return Rec("NYORGANISASJON", {a, b, c, d}, Given(b, "700"));
    }
    void LEGGTILHIDROLLEAKTOR(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        Rec("LEGGTILHIDROLLEAKTOR", {a, b, c});
    }
    void FJERNAKTORFRAHENDELSE(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        Rec("FJERNAKTORFRAHENDELSE", {a, b, c});
    }
    QVariant NYTTSTED(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d,
                      const QVariant& e) override
    {
        // Follows the same rule as the actors, using the second argument and falling back to
        // "800".
        return Rec("NYTTSTED", {a, b, c, d, e}, Given(b, "800"));
    }
    void LEGGTILHENDSTEDROLLE(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        Rec("LEGGTILHENDSTEDROLLE", {a, b, c});
    }
    void FJERNSTEDFRAHENDELSE(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        Rec("FJERNSTEDFRAHENDELSE", {a, b, c});
    }
    // Any argument yields 19, so a test cannot tell roles apart by the id returned.
    QVariant FINNROLLEID(const QVariant& a) override { return Rec("FINNROLLEID", {a}, "19"); }
    QVariant NYSTARTTID(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d,
                        const QVariant& e) override
    {
        // All five arguments are recorded; any dates among them are written as yyyy-MM-dd by Text.
        return Rec("NYSTARTTID", {a, b, c, d, e}, "600");
    }
    void FJERNTIDFRAHENDELSE(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        Rec("FJERNTIDFRAHENDELSE", {a, b, c});
    }
    QVariant LAGDOKUMENT(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        return Rec("LAGDOKUMENT", {a, b, c}, "400");
    }
    void FJERNDOKUMENT(const QVariant& a) override { Rec("FJERNDOKUMENT", {a}); }
    void LEGGTILDOKUMENTHENDROLLE(const QVariant& a, const QVariant& b, const QVariant& c) override
    {
        Rec("LEGGTILDOKUMENTHENDROLLE", {a, b, c});
    }
    void FJERNDOKUMENTFRAHENDELSE(const QVariant& a) override { Rec("FJERNDOKUMENTFRAHENDELSE", {a}); }
    void INSERTGJENSTANDDOKUMENT(const QVariant& a, const QVariant& b) override { Rec("INSERTGJENSTANDDOKUMENT", {a, b}); }
    void FJERNGJENSTANDDOKUMENT(const QVariant& a, const QVariant& b) override { Rec("FJERNGJENSTANDDOKUMENT", {a, b}); }
    void INSERTHENDMANGEFORHOLD(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d) override
    {
        Rec("INSERTHENDMANGEFORHOLD", {a, b, c, d});
    }
    void FJERNREFERANSEFRAHENDELSEN(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d) override
    {
        Rec("FJERNREFERANSEFRAHENDELSEN", {a, b, c, d});
    }
    void LEGGTILGJSTANDBEHANDLING(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d,
                                  const QVariant& e) override
    {
        Rec("LEGGTILGJSTANDBEHANDLING", {a, b, c, d, e});
    }
    void LEGGTILGJSTANDTILSTAND(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d,
                                const QVariant& e) override
    {
        Rec("LEGGTILGJSTANDTILSTAND", {a, b, c, d, e});
    }
    void FJERNREFERANSEFRAGJSTAND(const QVariant& a, const QVariant& b, const QVariant& c, const QVariant& d,
                                  const QVariant& e) override
    {
        Rec("FJERNREFERANSEFRAGJSTAND", {a, b, c, d, e});
    }

private:
    // Date and date-time values are both cut to the date, so a time of day never shows in calls;
    // any other value goes through toString.
    static QString Text(const QVariant& value)
    {
        if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString text = value.toString();
        // An invalid QVariant, a null value and an empty string all become "null", so the record
        // cannot tell them apart, while a number 0 stays "0".
        return text.isEmpty() ? QStringLiteral("null") : text;
    }
    // Keeps the given id, with its own type, whenever it renders as non-empty text. Otherwise it
    // answers the fallback as a QString, so a string id appears only when none was given.
    static QVariant Given(const QVariant& id, const char* otherwise)
    {
        return id.toString().isEmpty() ? QVariant(QString::fromLatin1(otherwise)) : id;
    }
    // Builds "NAME(a, b)" from the name and the formatted arguments. For example,
    // Rec("FINNROLLEID", {"x"}, "19") appends "FINNROLLEID(x)" and returns "19". With no result
    // given, it returns an invalid QVariant.
    QVariant Rec(const char* name, std::initializer_list<QVariant> args, const QVariant& result = {})
    {
        QStringList texts;
        for (const QVariant& arg : args)
            texts << Text(arg);
        // The entry is appended before the result is returned, so a call is logged even when the
        // caller then fails on what it got back.
        calls << QString::fromLatin1(name) + QLatin1Char('(') + texts.join(QStringLiteral(", ")) + QLatin1Char(')');
        return result;
    }
};
