/*
 * Points the process at the database named in the settings file. configure rereads the settings,
 * applies their connection limits and hands the target to Database. open does that and then brings
 * the schema up to date.
 */
#include "LocalDatabase.h"

#include "common/Settings.h"
#include "data/ConnectionLimits.h"
#include "data/Database.h"
#include "data/SchemaUpgrade.h"

#include <QTextStream>

DatabaseTarget LocalDatabase::configure()
{
    // The settings are reread before their values are taken, so edits to the file since any
    // earlier read take effect.
    Settings::instance().readSettings();
    const SettingsValues settings = Settings::instance().values();
    const DatabaseTarget target{settings.databaseUrl, settings.password};
    ConnectionLimits::configure(ConnectionLimits::of(settings));
    Database::configure(target);
    return target;
}

DatabaseTarget LocalDatabase::open()
{
    const DatabaseTarget target = configure();
    const QString upgraded = SchemaUpgrade::bringUpToDate(Database::local(), target);
    // A non-empty result describes an upgrade and goes to standard error, leaving standard output
    // for the command's own output.
    if (!upgraded.isEmpty())
        QTextStream(stderr) << upgraded << '\n';
    return target;
}
