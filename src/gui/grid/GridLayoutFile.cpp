/*
 * Reads and writes a grid layout as a Qt data stream: a marker, a format number, the column count,
 * the header state and the statement template, in that order. read rejects a wrong marker or
 * number, a negative count or leftover bytes, and fills the caller's layout only after every field
 * came through. write goes through QSaveFile, so a failed write leaves the earlier file in place.
 */
#include "gui/grid/GridLayoutFile.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QByteArray kMagic("MLGRIDLAYOUT");
constexpr quint32 kVersion = 1;
// A layout is a few kilobytes; anything far larger is not one of ours.
constexpr qint64 kMaxFileSize = 1 << 20;

// reportLines recognises missing-file messages by this prefix, so read builds them as the prefix
// followed by the path.
const QString kMissing = QStringLiteral("表格布局文件不存在：");

QString unreadable(const QString &path)
{
    return QStringLiteral("表格布局文件无法读取：%1").arg(path);
}

} // namespace

namespace GridLayoutFile {

QString read(const QString &path, GridLayout &layout)
{
    QFile file(path);
    if (!file.exists())
        return kMissing + path;
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return unreadable(path);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    QByteArray magic;
    quint32 version = 0;
    GridLayout read;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return unreadable(path);
    qint32 columns = 0;
    in >> columns >> read.headerState >> read.statementTemplate;
    if (in.status() != QDataStream::Ok || columns < 0 || !in.atEnd())
        return unreadable(path);
    read.columnCount = columns;
    layout = read;
    return {};
}

QString write(const QString &path, const GridLayout &layout)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("表格布局文件无法写入：%1").arg(path);
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    out << kMagic << kVersion << qint32(layout.columnCount) << layout.headerState << layout.statementTemplate;
    if (out.status() != QDataStream::Ok || !file.commit())
        return QStringLiteral("表格布局文件无法写入：%1").arg(path);
    return {};
}

QStringList reportLines(const QStringList &problems)
{
    QStringList missing;
    QStringList lines;
    for (const QString &problem : problems) {
        if (problem.startsWith(kMissing))
            missing << problem.mid(kMissing.size());
        else
            lines << problem;
    }
    // Example: problems "<prefix>a", "X", "<prefix>b" give two lines: the prefix followed by "a、b"
    // first, then "X".
    if (!missing.isEmpty())
        lines.prepend(kMissing + missing.join(QStringLiteral("、")));
    return lines;
}

} // namespace GridLayoutFile
