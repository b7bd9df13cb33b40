#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The columns of a display list, named in its header row by the display editor's captions:
//
// | Header           | Field                      | When the column or the cell is missing    |
// |------------------|----------------------------|-------------------------------------------|
// | 显示屏名称       | name (required)            | —                                         |
// | 所属分组         | group: "名称" or "上级\下级" | no group                                  |
// | GPRS编号(11位)   | GPRS number (required)     | —                                         |
// | 显示屏宽度       | width, 16 to 160           | 160                                       |
// | 显示屏高度       | height, 16 to 128          | 128                                       |
// | 安装位置         | installation location      | empty                                     |
// | 显示屏手机号     | mobile number              | empty                                     |
// | 备注             | remark                     | empty                                     |
// | 定时开关时间段   | up to three hh:mm-hh:mm slots, separated by commas | the editor's default slots |
// | 亮度             | brightness, 0 to 15        | 1                                         |
//
// A header may end with the editor's colon ("显示屏名称：") and may stand in any column; columns with
// an empty header are ignored.
class DisplayImportColumns final
{
public:
    enum Field {
        Name,
        Group,
        GprsNumber,
        Width,
        Height,
        InstallPlace,
        Mobile,
        Remark,
        Schedule,
        Brightness,
        FieldCount
    };

    static const std::array<QString, FieldCount> &headers();

    // Finds each field's column in the header row; problems lists what is wrong with it (an unknown
    // or repeated header, a required column missing), empty when the row can be used.
    explicit DisplayImportColumns(const QStringList &headerRow);

    const QStringList &problems() const { return m_problems; }
    // The row's cell of the field, trimmed; empty when the file has no such column or cell.
    QString cell(const QStringList &row, Field field) const;

private:
    std::array<std::optional<int>, FieldCount> m_columns;
    QStringList m_problems;
};
