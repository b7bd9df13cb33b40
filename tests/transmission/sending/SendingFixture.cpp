/*
 * Provides the shared helpers for the send tests. LineCollector gathers log lines under a mutex,
 * so send threads can add lines while the test thread reads them. FakeDisplayTree keeps display
 * nodes in a vector and answers the selection and online-picture queries from that vector.
 * SendingFixture fills the test database with displays, programs and their links, writes page
 * images to disk, and builds the services and settings a send thread takes. Tests read results
 * back through scalar and column, and waitUntil polls a condition while it pumps the Qt event
 * loop.
 */
#include "SendingFixture.h"

#include "common/ProcessState.h"
#include "data/SqlStatement.h"
#include "programs/DisplayDataConverter.h"
#include "programs/PageImageWriter.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ProgramFileStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>
#include <QPainter>

#include <gtest/gtest.h>

#include <thread>

void LineCollector::add(const QString &line)
{
    // Send threads call add while the test thread reads, so every access to the list takes the
    // same mutex.
    const std::lock_guard lock(m_mutex);
    m_lines.append(line);
}

QStringList LineCollector::lines() const
{
    const std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so contains, anyStartsWith and count search a snapshot
    // without holding the mutex.
    return m_lines;
}

bool LineCollector::contains(const QString &line) const
{
    return lines().contains(line);
}

bool LineCollector::anyStartsWith(const QString &prefix) const
{
    for (const QString &line : lines()) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

int LineCollector::count(const QString &line) const
{
    return static_cast<int>(lines().count(line));
}

void FakeDisplayTree::add(int id, const QString &name, const QString &number, bool checked, bool online)
{
    m_nodes.push_back({{id, name, number}, checked, online});
}

// Linear search by id that throws std::out_of_range for an unknown id, so setChecked and isOnline
// throw on ids never added.
FakeDisplayTree::Node &FakeDisplayTree::node(int id)
{
    for (Node &node : m_nodes) {
        if (node.display.id == id)
            return node;
    }
    throw std::out_of_range("no display node");
}

std::vector<DisplaySelection::Display> FakeDisplayTree::selectedDisplays() const
{
    std::vector<Display> displays;
    for (const Node &node : m_nodes) {
        // A highlighted node counts as selected even when unchecked, and a node that is both
        // checked and highlighted is added once. Example: node 5 checked and node 7 highlighted
        // but unchecked gives {5, 7} in insertion order.
        if (node.checked || node.display.id == m_highlighted)
            displays.push_back(node.display);
    }
    return displays;
}

std::vector<DisplaySelection::Display> FakeDisplayTree::checkedDisplays() const
{
    std::vector<Display> displays;
    for (const Node &node : m_nodes) {
        if (node.checked)
            displays.push_back(node.display);
    }
    return displays;
}

std::optional<DisplaySelection::Display> FakeDisplayTree::highlightedDisplay() const
{
    // While m_highlighted keeps its default of -1, or names no node, this finds nothing and
    // returns nullopt.
    for (const Node &node : m_nodes) {
        if (node.display.id == m_highlighted)
            return node.display;
    }
    return std::nullopt;
}

void FakeDisplayTree::setChecked(int displayId, bool checked)
{
    node(displayId).checked = checked;
}

bool FakeDisplayTree::isOnline(int displayId) const
{
    // The const_cast only reuses the non-const lookup; nothing is written.
    return const_cast<FakeDisplayTree *>(this)->node(displayId).online;
}

void FakeDisplayTree::resetPicturesKeepingChecks()
{
    // Clears only the online flags, so a refresh starts from all offline while the checks stay as
    // they were.
    for (Node &node : m_nodes)
        node.online = false;
}

QString FakeDisplayTree::MarkDisplayOnline(const QString &number)
{
    // The first node with a matching number is marked online and its name returned; with no match
    // nothing changes and an empty string comes back.
    for (Node &node : m_nodes) {
        if (node.display.gprsNumber == number) {
            node.online = true;
            return node.display.name;
        }
    }
    return {};
}

int FakeDisplayTree::onlineCount() const
{
    return static_cast<int>(std::count_if(m_nodes.begin(), m_nodes.end(), [](const Node &n) { return n.online; }));
}

int FakeDisplayTree::offlineCount() const
{
    // Every node is either online or offline, so offline is the total minus the online count.
    return static_cast<int>(m_nodes.size()) - onlineCount();
}

SendingFixture::SendingFixture()
{
    // Clears the process-wide shutdown flag so a flag set by an earlier test cannot stop this
    // test's work.
    ProcessState::instance().shutdown.store(false);
}

SendingFixture::~SendingFixture()
{
    // Cleared again on exit, so a test that sets the flag and then fails an assertion does not
    // leak it into the next test.
    ProcessState::instance().shutdown.store(false);
}

void SendingFixture::addDisplay(int id, const QString &name, const QString &number, const QString &schedule,
                                int brightness)
{
    // Values bind by position in column order. The group id is always 1.
    SqlStatement::execute(db(),
                          QStringLiteral("INSERT INTO Tab_DisplayInfo (DI_ID,GI_ID,DI_Name,DI_IP,DI_OnTime,DI_IsNet) "
                                         "VALUES (?,?,?,?,?,?)"),
                          {id, 1, name, number, schedule, brightness});
}

void SendingFixture::addProgram(int programId, int single, int lineSpace, const QString &matter, int displayId,
                                const QString &submitState, const QString &custom2)
{
    // Width 160 and height 112 match samplePage. The start and end date and time are fixed values
    // that the queue tests read back.
    SqlStatement::execute(
        db(),
        QStringLiteral("INSERT INTO Tab_ProgramInfo (PI_ID,PI_Width,PI_Height,PI_EnterModel,PI_Step,"
                       "PI_StayTime,PI_Single,PI_LineSpace,PI_Matter,StartDate,StartTime,EndDate,EndTime,"
                       "Custom2) VALUES (?,160,112,1,5,10,?,?,?,?,?,?,?,?)"),
        {programId, single, lineSpace, matter, QStringLiteral("2024-03-01"), QStringLiteral("08:00:00"),
         QStringLiteral("2024-12-31"), QStringLiteral("20:00:00"), custom2});
    link(programId, displayId, submitState);
    // The folder must exist before PageImageWriter writes into it.
    ProgramFilePaths::ensureFolder();
    PageImageWriter::write(samplePage(), ProgramFilePaths(programId).pageImage());
}

void SendingFixture::keepPageImageOnlyInDatabase(int programId)
{
    // Stores the program's files from an empty document and then deletes the page image on disk.
    // An ASSERT failure returns from this function early, so the file is removed only after the
    // store succeeded.
    const QTextDocument document;
    ASSERT_TRUE(ProgramFileStore(db()).StoreProgramFiles(ProgramFilePaths(programId), document).ok);
    const ProgramFilePaths paths(programId);
    ASSERT_TRUE(QFile::remove(paths.pageImage()));
}

void SendingFixture::link(int programId, int displayId, const QString &submitState)
{
    // Each new link starts with the initial send state, which the result tests expect to find
    // unchanged.
    SqlStatement::execute(db(),
                          QStringLiteral("INSERT INTO Tab_ProgramAttach (PI_ID,DI_ID,PA_SubmitState,PA_SendState) "
                                         "VALUES (?,?,?,?)"),
                          {programId, displayId, submitState, QStringLiteral("未接收")});
}

QImage SendingFixture::samplePage()
{
    // A black 160x112 page with a red 40x20 block at the top left and a green 40x20 block at
    // (80,60).
    QImage page(160, 112, QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter painter(&page);
    painter.fillRect(0, 0, 40, 20, QColor(255, 0, 0));
    painter.fillRect(80, 60, 40, 20, QColor(0, 255, 0));
    return page;
}

SendServices SendingFixture::services()
{
    // The log callback captures this, so the fixture must outlive any send thread that uses these
    // services.
    return {[this](const QString &line) { log.add(line); }, &DisplayDataConverter::onSendThread, nullptr};
}

SettingsValues SendingFixture::settingsFor(int port) const
{
    SettingsValues values;
    // Points at a loopback gateway on the given port. The 20 per queue matches the perQueue value
    // the queue tests use.
    values.serverIp = QStringLiteral("127.0.0.1");
    values.serverPort = port;
    values.sendWaitMs = kSendWaitMs;
    values.repeatCountFailed = 1;
    values.threadSendCount = 20;
    values.tcpConnTimeoutMs = 2000;
    return values;
}

int SendingFixture::scalar(const QString &sql, const QVariantList &values) const
{
    SqlStatement statement(db(), sql);
    for (const QVariant &value : values)
        statement.bind(value);
    statement.exec();
    // Returns -1 when the query yields no row.
    return statement.next() ? statement.value(0).toInt() : -1;
}

QStringList SendingFixture::column(const QString &sql, const QVariantList &values) const
{
    SqlStatement statement(db(), sql);
    for (const QVariant &value : values)
        statement.bind(value);
    statement.exec();
    QStringList texts;
    while (statement.next())
        texts.append(statement.value(0).toString());
    return texts;
}

// Checks the condition before the timeout, so a condition that already holds returns true at once.
// Otherwise it pumps Qt events and sleeps 10 ms per round, and returns false once more than
// timeoutMs has elapsed.
bool SendingFixture::waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
