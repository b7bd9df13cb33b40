#include "ProgramAddCommand.h"

#include "CommandLine.h"
#include "ConsoleDialogService.h"
#include "TargetSelection.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/TextFormat.h"
#include "programs/PageImageRenderer.h"
#include "programs/PictureDocument.h"
#include "programs/ProgramDocumentFile.h"
#include "programs/ProgramTable.h"
#include "programs/saving/ProgramSaveHost.h"
#include "programs/saving/ProgramSaver.h"
#include "users/UserLog.h"

#include <QImage>
#include <QTextDocument>
#include <QTextStream>

namespace {

// The editor's part in a save, played by the command line: the name and content it was given, the
// play settings a new program starts with, and the target displays as the selected tree nodes.
class CommandLineSaveHost final : public ProgramSaveHost
{
public:
    CommandLineSaveHost(QString name, const QTextDocument &document, QList<SaveTargetNode> targets)
        : m_name(std::move(name))
        , m_document(document)
        , m_targets(std::move(targets))
    {
    }

    QString nameText() const override { return m_name; }
    void setNameText(const QString &name) override { m_name = name; }
    void focusName() override {}

    ProgramRow playAttributes() const override
    {
        // A new program in the editor: second entry effect, first speed, stay 16, playing all of today.
        const QString today = TextFormat::date(Clock::today());
        ProgramRow row;
        row.startDate = today;
        row.startTime = TextFormat::time(QTime(0, 0, 1));
        row.endDate = today;
        row.endTime = TextFormat::time(QTime(23, 59, 59));
        row.isSend = QStringLiteral("是");
        return row;
    }

    void beginSave(int) override {}
    void setProgress(int) override {}
    void endSave() override {}

    const QTextDocument &document() const override { return m_document; }

    void renderPageImage(const ProgramFilePaths &files) override
    {
        // Without its page image the program could not be sent: the save stops before any row is written.
        const Outcome rendered = PageImageRenderer::RenderPageImage(m_document, files);
        if (!rendered.ok)
            throw AppError(rendered.message);
    }

    QList<SaveTargetNode> displayTreeNodes() override { return m_targets; }
    int displayTreeNodeCount() override { return static_cast<int>(m_targets.size()); }

private:
    QString m_name;
    const QTextDocument &m_document;
    QList<SaveTargetNode> m_targets;
};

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
    ProgramEditSession session;
    const std::optional<QSize> page = ProgramTable::programPageOf(targets.targets().front().id);
    session.width = page ? page->width() : PageImageRenderer::kPageWidth;
    session.height = page ? page->height() : PageImageRenderer::kPageHeight;

    QTextDocument document;
    loadContent(line, document, session.width);
    QList<SaveTargetNode> nodes;
    for (const DisplaySelection::Display &display : targets.targets())
        nodes.append({true, display.id});

    DialogService::install(std::make_unique<ConsoleDialogService>(DialogService::No));
    CommandLineSaveHost host(line.value(QStringLiteral("name")), document, nodes);
    if (!ProgramSaver(session, host).TBtSave())
        return 1;
    WriteUserLog(targets.targets().front().name, QStringLiteral("增加节目"));
    QTextStream(stdout) << QStringLiteral("节目编号:") << session.programId << '\n';
    return 0;
}
