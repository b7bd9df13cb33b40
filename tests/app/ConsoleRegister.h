#pragma once

#include "common/Settings.h"
#include "data/SqlStatement.h"

#include <QSqlDatabase>

// The small register the assembled console is tried on: group 东区 with 一号屏 (BX-GP000001) and
// 二号屏 (BX-GP000002), program 早间节目 linked with 一号屏 and 晚间节目 linked with none. The
// gateway address is a port nobody listens on, so every gateway question fails at once.
inline void fillConsoleRegister(const QSqlDatabase &db)
{
    SettingsValues settings;
    settings.serverPort = 1;
    Settings::instance().setValues(settings);
    SqlStatement::execute(db, "insert into Tab_GroupInfo (GI_ID,GI_Name,GI_PID) values (1,'东区',0)");
    SqlStatement::execute(db,
                          "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) "
                          "values (1,1,'一号屏','BX-GP000001',160,128)");
    SqlStatement::execute(db,
                          "insert into Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_Width,DI_Height) "
                          "values (2,1,'二号屏','BX-GP000002',160,128)");
    SqlStatement::execute(db,
                          "insert into Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,Custom2,EndDate) "
                          "values (1,'早间节目',1,'正常','2099-01-01')");
    SqlStatement::execute(db, "insert into Tab_ProgramAttach (PI_ID,DI_ID) values (1,1)");
    SqlStatement::execute(db,
                          "insert into Tab_ProgramInfo (PI_ID,PI_Matter,PI_LineSpace,Custom2,EndDate) "
                          "values (2,'晚间节目',2,'正常','2099-01-01')");
}
