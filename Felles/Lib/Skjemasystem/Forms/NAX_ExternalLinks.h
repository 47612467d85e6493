#pragma once

#include <functional>

class QUrl;

// Links in HTML texts that come from the database. Such a text is data anyone with write
// access to it may have put there, so a click opens only a web page or a new mail message
// with the desktop's handler; any other target (a local file, a program, a script) could
// make a click start something on the user's machine, and is ignored.

// Hands a web or mail link to the desktop and returns true; returns false for any other link.
bool OpenExternalWebLink(const QUrl& url);

using TExternalLinkOpener = std::function<void(const QUrl&)>;

// Replaces the function that hands links to the desktop (tests record them instead);
// returns the one it replaces. An empty opener restores the desktop's.
TExternalLinkOpener SetExternalLinkOpener(TExternalLinkOpener opener);
