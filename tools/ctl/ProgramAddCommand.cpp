/*
 * Adds a program from the command line. It refuses when the program table is full, resolves the
 * target displays and sizes a NewProgram from the first of them. It builds a document from exactly
 * one of the document, image or text options and saves it linked to all targets. A successful save
 * is logged under the first display's name and prints the new program id.
 */
#include "ProgramAddCommand.h"

#include "CommandLine.h"
#include "NewProgram.h"
#include "TargetSelection.h"

#include "common/AppError.h"
#include "programs/PictureDocument.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ProgramTable.h"
#include "programs/TextPage.h"
#include "users/UserLog.h"

#include <QImage>
#include <QTextDocument>
#include <QTextStream>

namespace {

// One message serves both no content option and more than one.
const QString kContentMissing =
    QStringLiteral("请给出节目内容：--document 文档文件、--image 图片文件 或 --text 文字（三者选一）");

// The size defaults to Style's own points and must lie in 1 to kLargestPoints; colour and
// alignment change only when given, and an unknown name throws with the accepted names.
TextPage::Style textStyle(const CommandLine &line)
{
    TextPage::Style style;
    style.points = line.number(QStringLiteral("size"), style.points);
    if (style.points < 1 || style.points > TextPage::kLargestPoints)
        throw AppError(QStringLiteral("字号必须是1到%1之间的整数").arg(TextPage::kLargestPoints));
    if (line.has(QStringLiteral("colour"))) {
        const std::optional<QColor> colour = TextPage::colourNamed(line.value(QStringLiteral("colour")));
        if (!colour)
            throw AppError(QStringLiteral("未知颜色：") + line.value(QStringLiteral("colour"))
                           + QStringLiteral("（red、green 或 yellow）"));
        style.colour = *colour;
    }
    if (line.has(QStringLiteral("align"))) {
        const std::optional<Qt::Alignment> alignment = TextPage::alignmentNamed(line.value(QStringLiteral("align")));
        if (!alignment)
            throw AppError(QStringLiteral("未知对齐方式：") + line.value(QStringLiteral("align"))
                           + QStringLiteral("（left、center 或 right）"));
        style.alignment = *alignment;
    }
    return style;
}

std::unique_ptr<QTextDocument> loadContent(const CommandLine &line, const QSize &programArea)
{
    // Counts the options given; 0, 2 or 3 all throw, so exactly one content source is used.
    const int given = int(line.has(QStringLiteral("document"))) + int(line.has(QStringLiteral("image")))
        + int(line.has(QStringLiteral("text")));
    if (given != 1)
        throw AppError(kContentMissing);
    auto document = std::make_unique<QTextDocument>();
    if (line.has(QStringLiteral("text"))) {
        TextPage::Layout layout = TextPage::layOut(line.value(QStringLiteral("text")), textStyle(line), programArea);
        if (!layout.fits())
            throw AppError(TextPage::overflowMessage(layout));
        // The text path returns the layout's own document, and the empty one made above is
        // discarded.
        return std::move(layout.document);
    }
    if (line.has(QStringLiteral("document"))) {
        const ProgramDocumentFile::LoadReport report =
            ProgramDocumentFile::read(line.value(QStringLiteral("document")), *document);
        if (!report.ok)
            throw AppError(report.error);
        // Skipped parts of the file do not stop the save; they are only reported on standard
        // error.
        if (!report.skipped.isEmpty())
            QTextStream(stderr) << report.skippedMessage() << '\n';
        // The editor lays the document out at the program's width.
        document->setTextWidth(programArea.width());
        return document;
    }
    const QString path = line.value(QStringLiteral("image"));
    // QImage loads from the path and stays null when the file is missing or unreadable, which
    // throws here.
    const QImage picture(path);
    if (picture.isNull())
        throw AppError(QStringLiteral("不能打开图片文件： ") + path);
    PictureDocument::fill(*document, picture);
    return document;
}

} // namespace

int ProgramAddCommand::run(const CommandLine &line)
{
    // Checked first, so a full table fails before targets or content are read.
    if (ProgramTable::full())
        throw AppError(ProgramTable::fullMessage());
    const TargetSelection targets(line);
    NewProgram program(targets.targets().front().id);

    const std::unique_ptr<QTextDocument> document = loadContent(line, program.pageSize());
    QList<int> displayIds;
    for (const DisplaySelection::Display &display : targets.targets())
        displayIds.append(display.id);
    // A refused save has already written its reason to standard error; the command only exits 1.
    if (!program.save(line.value(QStringLiteral("name")), *document, displayIds))
        return 1;
    WriteUserLog(targets.targets().front().name, QStringLiteral("增加节目"));
    QTextStream(stdout) << QStringLiteral("节目编号:") << program.programId() << '\n';
    return 0;
}
