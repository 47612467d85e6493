#pragma once

#include <QString>

// The names and ids that the save handlers send to the event package: roles of objects,
// actors, times and documents in events, event type names, and the tables and columns that
// the server allows the handlers to name.
namespace NaxLagre {

// Roles.
inline constexpr int kRolleMuseumsnr = 92;          // the object in its museum-number assignment
inline constexpr int kRolleTid = 113;               // every time of an event
inline constexpr int kRolleLevertAv = 120;          // delivered by
inline constexpr int kRolleMottaker = 127;          // receiver of an accession
inline constexpr int kRolleTilstand = 170;          // the object in its condition event
inline constexpr int kRolleKonservering = 171;      // the object in its conservation event
inline constexpr int kRolleKonservator = 173;
inline constexpr int kRolleMagasinforvalter = 177;
inline constexpr int kRolleTilvekstnr = 178;        // the object in its accession-number assignment
inline constexpr int kRolleTilstandsaktor = 180;
inline constexpr int kRolleTotalvurdering = 181;    // the object in its total assessment
inline constexpr int kRolleSamlingsansvarlig = 182;
inline constexpr int kRolleDeponertFra = 184;
inline constexpr int kRolleObservator = 191;
inline constexpr int kRolleObservasjon = 193;       // the object in its observation
inline constexpr int kRolleDokument = 58;           // a document of an event
inline constexpr char kRolleTilSted[] = "til sted"; // found by name on every apply

// Event type names.
inline constexpr char kTypeTotalvurdering[] = "totalvurdering";
inline constexpr char kTypeIdentify[] = "identifyassignment";
inline constexpr char kTypeObservasjon[] = "observasjon";
inline constexpr char kTypeKonservering[] = "konservering";
inline constexpr char kTypeAnnenBeskrivelse[] = "annen_beskrivelse";

// Number types of an identifier assignment.
inline constexpr char kNrTilvekst[] = "tilvekstnr";
inline constexpr char kNrMuseum[] = "museumsnr";

// Place types that the place look-ups register and search.
inline constexpr char kStedFlytte[] = "flyttested";
inline constexpr char kStedUtlaan[] = "utlaansted";

// Actor types.
inline constexpr char kPerson[] = "person";
inline constexpr char kOrganisasjon[] = "organisasjon";

} // namespace NaxLagre
