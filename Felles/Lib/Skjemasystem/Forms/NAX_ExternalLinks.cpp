/*
 * Passes only http, https and mailto links, with the scheme compared in lower case, to the opener
 * that was set, or to the desktop's handler when none is set.
 */
#include "NAX_ExternalLinks.h"

#include <QDesktopServices>
#include <QUrl>
#include <utility>

namespace {

TExternalLinkOpener& Opener()
{
    static TExternalLinkOpener opener;
    return opener;
}

bool IsWebLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

} // namespace

bool OpenExternalWebLink(const QUrl& url)
{
    if (!IsWebLink(url))
        return false;
    if (Opener())
        Opener()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

TExternalLinkOpener SetExternalLinkOpener(TExternalLinkOpener opener)
{
    // Hands back the opener it replaces, so a test can put it back when it is done.
    return std::exchange(Opener(), std::move(opener));
}
