/*
 * Parses an address strictly and hands it to a replaceable opener held in one file-wide variable,
 * or to the desktop when that is empty.
 */
#include "play/qt/tweblink.h"

#include <utility>

#include <QDesktopServices>
#include <QString>
#include <QUrl>

const char* const TWebLink::SITE = "https://tesmaro.example.org/";
const char* const TWebLink::DOWNLOAD = "https://tesmaro.example.org/get/";

namespace
{

TWebLink::Opener GOpener;

}  // namespace

bool TWebLink::Open(const char* address)
{
  const QUrl url(QString::fromLatin1(address), QUrl::StrictMode);
  if (!url.isValid())
    return false;
  if (GOpener)
    return GOpener(url);
  return QDesktopServices::openUrl(url);
}

TWebLink::Opener TWebLink::SetOpener(Opener opener)
{
  // Moved out before the assignment, so the caller can put it back later.
  Opener before = std::move(GOpener);
  GOpener = std::move(opener);
  return before;
}
