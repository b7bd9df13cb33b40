#include "LocalDatabase.h"

#include "common/Settings.h"
#include "data/Database.h"

DatabaseTarget LocalDatabase::configure()
{
    Settings::instance().readSettings();
    const SettingsValues settings = Settings::instance().values();
    const DatabaseTarget target{settings.databaseUrl, settings.password};
    Database::configure(target);
    return target;
}
