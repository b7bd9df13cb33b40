#pragma once

#include "TestDatabase.h"

#include "common/Settings.h"
#include "transmission/tasks/DisplaySelection.h"
#include "transmission/sending/OnlinePictures.h"
#include "transmission/sending/SendServices.h"

#include <QImage>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>

// Log lines gathered from any thread.
class LineCollector final
{
public:
    void add(const QString &line);
    QStringList lines() const;
    bool contains(const QString &line) const;
    bool anyStartsWith(const QString &prefix) const;
    int count(const QString &line) const;

private:
    mutable std::mutex m_mutex;
    QStringList m_lines;
};

// The display tree as the producers and the online refresh see it, kept in memory.
class FakeDisplayTree final : public DisplaySelection, public OnlinePictures
{
public:
    struct Node
    {
        Display display;
        bool checked = false;
        bool online = false;
    };

    void add(int id, const QString &name, const QString &number, bool checked = true, bool online = true);
    Node &node(int id);
    void highlight(int id) { m_highlighted = id; }

    std::vector<Display> selectedDisplays() const override;
    std::vector<Display> checkedDisplays() const override;
    std::optional<Display> highlightedDisplay() const override;
    void setChecked(int displayId, bool checked) override;
    bool isOnline(int displayId) const override;

    void resetPicturesKeepingChecks() override;
    QString MarkDisplayOnline(const QString &number) override;
    int onlineCount() const override;
    int offlineCount() const override;
    void repaint() override {}

private:
    std::vector<Node> m_nodes;
    int m_highlighted = -1;
};

// A test database with displays and programs, settings aimed at a gateway port, and the services a
// send thread needs.
class SendingFixture
{
public:
    SendingFixture();
    ~SendingFixture();

    QSqlDatabase db() const { return database.db(); }

    void addDisplay(int id, const QString &name, const QString &number,
                    const QString &schedule = QStringLiteral("07:00-09:30,16:30-19:00,99:99-99:99,"),
                    int brightness = 5);
    // A program linked to the display, with its page image in Temp.
    void addProgram(int programId, int single, int lineSpace, const QString &matter, int displayId,
                    const QString &submitState = QStringLiteral("未提交"),
                    const QString &custom2 = QStringLiteral("正常"));
    void link(int programId, int displayId, const QString &submitState = QStringLiteral("未提交"));
    // Stores the program's page image in its row and removes it from Temp, as on a workstation that
    // did not save the program itself.
    void keepPageImageOnlyInDatabase(int programId);
    static QImage samplePage();

    SendServices services();
    SettingsValues settingsFor(int port) const;

    int scalar(const QString &sql, const QVariantList &values = {}) const;
    QStringList column(const QString &sql, const QVariantList &values = {}) const;

    // Waits, processing events, until the condition holds or the time is up.
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000);

    TestDatabase database;
    LineCollector log;
    static constexpr int kSendWaitMs = 10;
};
