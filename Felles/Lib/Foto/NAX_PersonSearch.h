#pragma once

#include <QString>

#include <functional>
#include <memory>

class INaxDBServices;
class TNaxSearchDialog;

// The person search of the photo screens: the persons of one museum and the shared ones,
// the typed text bound, never put into the statement. "Ny Person" asks for a name (the typed
// text first), registers the person for the museum, tells `added` its id and name, and
// closes the dialog as cancelled; a cancelled name input leaves the dialog open.
void NaxSetUpPersonSearch(TNaxSearchDialog& dialog, const std::shared_ptr<INaxDBServices>& services, int museumId,
                          std::function<void(qint64 id, const QString& name)> added = {});
// Takes the query and button events off the dialog again.
void NaxReleasePersonSearch(TNaxSearchDialog& dialog);
