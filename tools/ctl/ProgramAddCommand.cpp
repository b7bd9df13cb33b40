#include "ProgramAddCommand.h"

#include "CommandLine.h"
#include "NewProgram.h"
#include "TargetSelection.h"

#include "common/AppError.h"
#include "programs/PictureDocument.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ProgramTable.h"
#include "users/UserLog.h"

#include <QImage>
#include <QTextDocument>
#include <QTextStream>

namespace {

void loadContent(const CommandLine &line, QTextDocument &document, int pageWidth)
{
    const bool fromDocument = line.has(QStringLiteral("document"));
    if (fromDocument == line.has(QStringLiteral("image")))
        throw AppError(QStringLiteral("请给出节目内容：--document 文档文件 或 --image 图片文件（二者选一）"));
    if (fromDocument) {
        const ProgramDocumentFile::LoadReport report = ProgramDocumentFile::read(line.value(QStringLiteral("document")), document);
        if (!report.ok)
            throw AppError(report.error);
        if (!report.skipped.isEmpty())
            QTextStream(stderr) << report.skippedMessage() << '\n';
        // The editor lays the document out at the program's width.
        document.setTextWidth(pageWidth);
        return;
    }
    const QString path = line.value(QStringLiteral("image"));
    const QImage picture(path);
    if (picture.isNull())
        throw AppError(QStringLiteral("不能打开图片文件： ") + path);
    PictureDocument::fill(document, picture);
}

} // namespace

int ProgramAddCommand::run(const CommandLine &line)
{
    if (ProgramTable::full())
        throw AppError(ProgramTable::fullMessage());
    const TargetSelection targets(line);
    NewProgram program(targets.targets().front().id);

    QTextDocument document;
    loadContent(line, document, program.pageWidth());
    QList<int> displayIds;
    for (const DisplaySelection::Display &display : targets.targets())
        displayIds.append(display.id);
    if (!program.save(line.value(QStringLiteral("name")), document, displayIds))
        return 1;
    WriteUserLog(targets.targets().front().name, QStringLiteral("增加节目"));
    QTextStream(stdout) << QStringLiteral("节目编号:") << program.programId() << '\n';
    return 0;
}
