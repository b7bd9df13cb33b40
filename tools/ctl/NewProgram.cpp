/*
 * Saves a new program through ProgramSaver with a host that stands in for the editor. The host
 * supplies the given name and document, fixed play attributes and the given displays as checked
 * tree nodes. It ignores focus and progress calls and renders the page image. NewProgram sizes the
 * edit session from the first display's page, and after a save programId reads the id the session
 * holds.
 */
#include "NewProgram.h"

#include "ConsoleDialogService.h"

#include "common/AppError.h"
#include "common/Clock.h"
#include "common/TextFormat.h"
#include "programs/PageImageRenderer.h"
#include "programs/ProgramTable.h"
#include "programs/saving/ProgramSaveHost.h"
#include "programs/saving/ProgramSaver.h"

#include <QTextDocument>

namespace {

// The editor's part in a save, played by the command line.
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
    // The saver may replace the name, and later nameText calls then return the replacement.
    void setNameText(const QString &name) override { m_name = name; }
    void focusName() override {}

    ProgramRow playAttributes() const override
    {
        // A new program in the editor: second entry effect, first speed, stay 16, playing all of today.
        const QString today = TextFormat::date(Clock::today());
        // Only dates, times and the send flag are set; every other field keeps ProgramRow's
        // defaults.
        ProgramRow row;
        row.startDate = today;
        // Today from 00:00:01 to 23:59:59, the same date at both ends.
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
    // A reference: the document must outlive the host, which holds here because both live through
    // save.
    const QTextDocument &m_document;
    QList<SaveTargetNode> m_targets;
};

} // namespace

NewProgram::NewProgram(int firstDisplayId)
{
    const std::optional<QSize> page = ProgramTable::programPageOf(firstDisplayId);
    // Width and height come together either from the display's page or from the renderer's default
    // page size.
    m_session.width = page ? page->width() : PageImageRenderer::kPageWidth;
    m_session.height = page ? page->height() : PageImageRenderer::kPageHeight;
}

bool NewProgram::save(const QString &name, const QTextDocument &document, const QList<int> &displayIds)
{
    QList<SaveTargetNode> nodes;
    // Every given id becomes a checked node.
    for (const int id : displayIds)
        nodes.append({true, id});
    // Installed before the save so any question the saver asks is answered No on the console; each
    // save installs a fresh service.
    DialogService::install(std::make_unique<ConsoleDialogService>(DialogService::No));
    CommandLineSaveHost host(name, document, nodes);
    return ProgramSaver(m_session, host).TBtSave();
}
