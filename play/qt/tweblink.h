#ifndef TWEBLINK_H
#define TWEBLINK_H

// The product's web addresses and the one way they are opened: in the desktop's browser
// through QDesktopServices, never through a shell. Tests replace the opener.

#include <functional>

class QUrl;

class TWebLink
{
public:
  static const char* const SITE;      // the product's site: about dialog, link button
  static const char* const DOWNLOAD;  // its download page: version dialog

  typedef std::function<bool(const QUrl& url)> Opener;

  // Opens address with the current opener; its result.
  static bool Open(const char* address);
  // Replaces the opener (empty: QDesktopServices::openUrl again); returns the one before.
  static Opener SetOpener(Opener opener);
};

#endif
