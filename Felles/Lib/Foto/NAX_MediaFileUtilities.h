#pragma once

#include "OraclePackage.h"

// The client of the server's media-file package: one method per routine, named and ordered
// as on the server (see the package client base for the form of a line). Ids are numbers;
// format id 1, the only one the client passes, names raw and uploaded photo files. No call
// commits: the holder's session decides. A holder makes its own instance, puts it on its
// session (AssignConnectionTo of its database services) and frees it with itself.
#define NAX_MEDIA_FILE_UTILITIES_ROUTINES(FUNCTION, PROCEDURE) \
    /* A photo without a file for a row, as the process script describes it. */ \
    FUNCTION(ADD_EMPTY_IMAGE, Number, (V_TABELL_ID, In, Number), (V_RAD_ID, In, Number), (V_PROCESS_STRING, In, String)) \
    /* Links an existing media group to a row; a link is never doubled. */ \
    PROCEDURE(ADD_MEDIAGRUPPE_TIL_EOBJEKT, (V_TABELL_ID, In, Number), (V_RAD_ID, In, Number), \
              (V_MEDIAGRUPPE_ENHETS_ID, In, Number)) \
    /* Tells the media file which store file holds its content. */ \
    PROCEDURE(CONNECT_MEDIA_FIL_TO_FILENAME, (MEDIAFIL_ID, In, Number), (FILENAME, In, String)) \
    /* Removes a group's link to a row; the group stays. */ \
    PROCEDURE(FJERN_MEDIAGRUPPE_FRA_EOBJEKT, (V_MEDIAGRUPPE_ENHETS_ID, In, Number), (V_TABELL_ID, In, Number), \
              (RAD_ID, In, Number)) \
    /* Reserves a new store file name, never given out before. */ \
    FUNCTION(GET_DEST_PATH, String, (FORMAT_ID, In, Number), (TABELL_ID, In, Number)) \
    /* Gives the target row every media-group link of the source row. */ \
    PROCEDURE(KOPIERMEDIAGRUPPELINKER, (V_FRATABELLID, In, Number), (V_FRAOBJEKTID, In, Number), \
              (V_TILTABELLID, In, Number), (V_TILOBJEKTID, In, Number)) \
    /* Builds the photograph of an uploaded file for a row: group, recording, versions, display copy, stamp \
       and link; returns the group. */ \
    FUNCTION(LOADIMAGE, Number, (V_MEDIAFIL_ID, In, Number), (V_SCHEMA, In, String), (V_RAD_ID, In, Number), \
             (V_TABELL_ID, In, Number), (V_PROCESS_STRING, In, String), (V_FIL_FILMNR, In, String)) \
    /* A new media file whose content will lie in a store file. */ \
    FUNCTION(NEW_EMPTY_EXTERNAL_MEDIAFILE, Number) \
    /* Makes the group the row's default photograph. */ \
    PROCEDURE(SET_DEF_MEDIAGRUPPE_EOBJEKT, (V_MEDIAGRUPPE_ENHETS_ID, In, Number), (V_TABELL_ID, In, Number), \
              (RAD_ID, In, Number)) \
    /* Adds a store file to the media object of the media file MEDIAOBJEKT_ID; returns the new media file. */ \
    FUNCTION(SET_FILE_AS_MEDIASRC, Number, (FULLPATH, In, String), (MEDIAOBJEKT_ID, In, Number), \
             (V_FORMAT_ID, In, Number), (SKJEMA, In, String)) \
    /* Deletes a group linked to the row, with all it holds. */ \
    PROCEDURE(SLETT_MEDIAGRUPPE, (V_MEDIAGRUPPE_ENHETS_ID, In, Number), (V_TABELL_ID, In, Number), (RAD_ID, In, Number))

class TMediaFileUtilities : public TOracleCustomPackage {
    Q_OBJECT
public:
    explicit TMediaFileUtilities(QObject* parent = nullptr);
    NAX_PACKAGE_METHODS(NAX_MEDIA_FILE_UTILITIES_ROUTINES)
};
