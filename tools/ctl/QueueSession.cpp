/*
 * Queues a command-line send for the sending service to deliver later, or runs it dry, then
 * reports what was queued. The constructor wires a ServiceQueues and a TaskProducer together, and
 * confirm() answers the producer's confirmation question. After the producer has run, report()
 * must be called with the producer's last numbers. It reads those rows back, rebuilds each row's
 * frame for the send estimate, and prints the rows with the estimate as tab-separated text or as
 * compact JSON. In a dry run the log lines go only to standard error, the confirmation is printed
 * and declined, and report() prints nothing.
 */
#include "QueueSession.h"

#include "ConfirmationPrint.h"
#include "CtlLog.h"
#include "TargetSelection.h"

#include "common/AppError.h"
#include "common/Settings.h"
#include "data/Database.h"
#include "data/SqlStatement.h"
#include "transmission/sending/SendFrames.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// One queued task row as report() shows it; the frame is kept only to feed the send estimate.
struct QueuedRow
{
    int rid;
    QString display;
    QString number;
    QString matter;
    SendEstimate::Frame frame;
};

// Reads the rows whose CMDID lies in the half-open range from first up to next, in rid order; with
// first 40 and next 43 it picks CMDID 40, 41 and 42. The value indices 0 to 6 follow the SELECT
// list, so both must change together.
std::vector<QueuedRow> rowsNumbered(TaskProducer::Numbers numbers)
{
    const QSqlDatabase db = Database::local();
    SendFrames frames(db);
    std::vector<QueuedRow> rows;
    SqlStatement statement(db,
                           QStringLiteral("SELECT rid, DI_Name, DI_GPRSNum, PI_Matter, DI_ID, PI_CMD, PI_CMDSTR "
                                          "FROM TabTasklist WHERE CMDID>=? AND CMDID<? ORDER BY rid"));
    statement.bindAll({numbers.first, numbers.next}).exec();
    while (statement.next()) {
        const int displayId = statement.value(4).toInt();
        const int code = statement.value(5).toInt();
        // A program row's frame is built from the display alone; any other command's frame also
        // needs its code and the command string from PI_CMDSTR.
        rows.push_back({statement.value(0).toInt(), statement.value(1).toString(), statement.value(2).toString(),
                        statement.value(3).toString(),
                        code == TaskCommand::Program
                            ? frames.programFrame(displayId)
                            : frames.commandFrame(displayId, code, statement.value(6).toString())});
    }
    return rows;
}

// The estimate of the rows as they were queued: rows refused as equal to waiting ones are not among them.
SendEstimate::Figures estimateOf(const std::vector<QueuedRow> &rows)
{
    std::vector<SendEstimate::Frame> frames;
    for (const QueuedRow &row : rows)
        frames.push_back(row.frame);
    // The pacing comes from the settings as they stand now, so the estimate follows the current
    // configuration rather than the one in force when the rows were queued.
    return SendEstimate::of(frames, SendEstimate::Pacing::of(Settings::instance().values()));
}

// A dry run's lines go to standard error alone: it leaves no trace in the log file.
CtlLog::Line lineOf(QueueSession::Mode mode, bool shown)
{
    // A dry run's lines are always shown, whatever the verbose flag says.
    if (mode == QueueSession::Mode::DryRun)
        return [](const QString &line) { QTextStream(stderr) << line << Qt::endl; };
    return shown ? CtlLog::toFileAnd(stderr) : CtlLog::toFile();
}

void printText(const std::vector<QueuedRow> &rows, const SendEstimate::Figures &estimate)
{
    QTextStream out(stdout);
    for (const QueuedRow &row : rows)
        out << QStringLiteral("已排队") << '\t' << row.rid << '\t' << row.display << '\t' << row.number << '\t'
            << row.matter << '\n';
    out << QStringLiteral("预计") << '\t' << SendEstimate::text(estimate) << Qt::endl;
}

void printJson(const std::vector<QueuedRow> &rows, const SendEstimate::Figures &estimate)
{
    QJsonArray ids;
    QJsonArray tasks;
    for (const QueuedRow &row : rows) {
        ids.append(row.rid);
        tasks.append(QJsonObject{{QStringLiteral("id"), row.rid},
                                 {QStringLiteral("display"), row.display},
                                 {QStringLiteral("number"), row.number},
                                 {QStringLiteral("matter"), row.matter}});
    }
    // The JSON object has three keys: task_ids, tasks and estimate; the estimate carries the raw
    // figures and also their text form.
    const QJsonObject figures{{QStringLiteral("frames"), estimate.frames},
                              {QStringLiteral("bytes"), estimate.bytes},
                              {QStringLiteral("queues"), estimate.queues},
                              {QStringLiteral("milliseconds"), estimate.milliseconds},
                              {QStringLiteral("text"), SendEstimate::text(estimate)}};
    const QJsonObject report{
        {QStringLiteral("task_ids"), ids}, {QStringLiteral("tasks"), tasks}, {QStringLiteral("estimate"), figures}};
    QTextStream(stdout) << QJsonDocument(report).toJson(QJsonDocument::Compact) << Qt::endl;
}

} // namespace

// m_producer takes m_queues by reference, so it relies on m_queues being declared before it. One
// producer log line is always shown; the other is shown only when verbose.
QueueSession::QueueSession(TargetSelection &targets, Mode mode, bool verbose)
    : m_mode(mode)
    , m_queues(lineOf(mode, true))
    , m_producer(m_queues, targets,
                 {[this](const SendConfirmation &confirmation) {
                      return confirm(confirmation) ? SendConfirmation::Answer::Go : SendConfirmation::Answer::Cancel;
                  },
                  lineOf(mode, true), lineOf(mode, verbose), [] {}, [] { QCoreApplication::processEvents(); }})
{
}

bool QueueSession::confirm(const SendConfirmation &confirmation)
{
    // Declining is what makes the dry run write nothing: the producer receives Cancel and queues
    // no row.
    if (m_mode == Mode::DryRun) {
        QTextStream out(stdout);
        ConfirmationPrint::print(out, confirmation);
        return false;
    }
    return true;
}

int QueueSession::report(TaskProducer::Numbers numbers, bool json) const
{
    // A dry run queued nothing, so there are no rows to read back.
    if (m_mode == Mode::DryRun)
        return 0;
    const std::vector<QueuedRow> rows = rowsNumbered(numbers);
    // An empty range also means nothing was queued, for instance when every row was refused as
    // equal to a waiting one.
    if (rows.empty())
        throw AppError(QStringLiteral("没有发送任务！"));
    if (json)
        printJson(rows, estimateOf(rows));
    else
        printText(rows, estimateOf(rows));
    return 0;
}
