/*
 * Returns the console's fixed name and web address and the version text supplied by the build's
 * version macro. mainCaption is the only function here that combines the others.
 */
#include "app/AppIdentity.h"

#include "common/Version.h"

namespace AppIdentity {

QString title()
{
    return QStringLiteral("ZIDazavazari(桌面版)");
}

QString webAddress()
{
    return QStringLiteral("https://marqueelink.example.org");
}

QString versionText()
{
    return QStringLiteral(MARQUEELINK_VERSION_TEXT);
}

QString mainCaption()
{
    return QStringLiteral("%1 v%2").arg(title(), versionText()) + QStringLiteral("  ") + webAddress();
}

} // namespace AppIdentity
