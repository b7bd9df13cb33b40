#pragma once

#include <QString>

// The console's name, version and web address as the caption and the about box show them.
namespace AppIdentity {

QString title();
QString webAddress();
// major.minor.release.build of this build.
QString versionText();
// "<title> v<version>", two blanks, the web address.
QString mainCaption();

} // namespace AppIdentity
