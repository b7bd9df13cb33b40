#include "data/Parameters.h"

#include "data/SqlStatement.h"

int GetParamValue(const QSqlDatabase &db, const QString &name)
{
    SqlStatement select(db, QStringLiteral("select fieldvalue from tabparameter where fieldname=?"));
    select.bind(name).exec();
    if (select.next())
        return select.value(0).toInt();
    SqlStatement::execute(db, QStringLiteral("INSERT INTO tabparameter (fieldname,fieldvalue,fieldtext,remark) VALUES (?,?,?,?)"),
                          {name, 1, QString(), QString()});
    return 1;
}

int SetParamValue(const QSqlDatabase &db, const QString &name, int value)
{
    SqlStatement::execute(db, QStringLiteral("update tabparameter set fieldvalue=? where fieldname=?"), {value, name});
    return value;
}

int NextTransNo(const QSqlDatabase &db)
{
    const int v = GetParamValue(db, kMaxTransNo);
    if (v <= 3000)
        return v + 1;
    SetParamValue(db, kMaxTransNo, 1);
    return 1;
}
