#pragma once

class SqlStatement;

// Where the columns of a display record sit in the rows of one "select * from Tab_DisplayInfo ..."
// statement; found once, so that reading the whole register does not look names up per value.
struct DisplayColumns
{
    explicit DisplayColumns(SqlStatement &rows);

    int id, groupId, name, gprsNumber, width, height, brightness, schedule, installPlace, mobileNumber, remark;
};
