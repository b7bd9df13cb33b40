#include "CtlDatabase.h"

#include "GatewaySimulatorProcess.h"
#include "ScriptedDialogService.h"

#include "data/Database.h"
#include "programs/BmpImageReader.h"
#include "programs/PagePalette.h"
#include "programs/ProgramFilePaths.h"
#include "programs/ui/LedTextEdit.h"
#include "programs/ui/TfrmEditInfo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

namespace {

// Two program folders, each with its own Temp, on one database file, and one gateway simulator.
// Desk A edits in this process; desk B sends with marqueelinkctl and edits in this process too.
class TwoDesksTest : public CtlDatabase
{
protected:
    void SetUp() override
    {
        CtlDatabase::SetUp();
        ASSERT_TRUE(gateway.started()) << gateway.errorOutput().toStdString();
        const QString database = folder.filePath(QStringLiteral("marqueelink.db"));
        writeSettings(folder.path(), QString());
        writeSettings(deskB.path(), QStringLiteral("sqlite:") + database);
        deskBProcess.setVariable(QStringLiteral("MARQUEELINK_HOME"), deskB.path());
        deskBProcess.setVariable(QStringLiteral("MARQUEELINK_PASSWORD"), kPassword);
        expectSuccess({"display", "add", "--name", "甲", "--number", "BX-GP000001"});
        // Both desks' editors in this process reach the file whichever program folder is current.
        Database::closeThreadConnection();
        Database::configure(DatabaseTarget{QStringLiteral("sqlite:") + database, QString()});
    }

    void TearDown() override
    {
        editor.reset();
        Database::closeThreadConnection();
        qputenv("MARQUEELINK_HOME", folder.path().toUtf8());
    }

    void writeSettings(const QString &deskFolder, const QString &databaseUrl) const
    {
        QFile file(QDir(deskFolder).filePath(QStringLiteral("marqueelink.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream(&file) << "[INFORMATION]\nServerIP=127.0.0.1\nServerPort=" << gateway.port()
                           << "\nSendWaitMS=100\nRepeatCountFailed=2\nDatabaseUrl=" << databaseUrl << '\n';
    }

    // The editor of the desk whose program folder is given, on program 1 or on a new one.
    TfrmEditInfo &openEditor(const QString &deskFolder, bool existing)
    {
        qputenv("MARQUEELINK_HOME", deskFolder.toUtf8());
        editor = std::make_unique<TfrmEditInfo>();
        TfrmEditInfo::Hooks hooks;
        hooks.displayTreeNodes = [] { return QList<SaveTargetNode>{{true, 1}}; };
        hooks.displayTreeNodeCount = [] { return 1; };
        editor->setHooks(hooks);
        if (existing)
            editor->openExistingProgram(1, QStringLiteral("早间"), 160, 112, {1});
        else
            editor->openNewProgram(160, 112);
        editor->show();
        return *editor;
    }

    void saveText(const QString &deskFolder, bool existing, const QString &text)
    {
        TfrmEditInfo &edit = openEditor(deskFolder, existing);
        edit.findChild<QLineEdit *>(QStringLiteral("edt_name"))->setText(QStringLiteral("早间"));
        edit.editArea()->selectAll();
        edit.editArea()->insertPlainText(text);
        ASSERT_TRUE(edit.TBtSaveClick());
        ASSERT_EQ(edit.session().programId, 1);
        editor.reset();
    }

    // Desk B clears its task list and sends the program; the page the simulated display then shows.
    QImage sendFromDeskB() const
    {
        EXPECT_EQ(deskBProcess.run({"tasks", "clear", "--user", "admin"}).status, 0);
        const CtlOutcome sent = deskBProcess.run({"send", "programs", "--display", "甲", "--user", "admin"});
        EXPECT_EQ(sent.status, 0) << sent.err.toStdString();
        return QImage(QDir(stateDir).filePath(QStringLiteral("BX-GP000001.png"))).convertToFormat(QImage::Format_RGB32);
    }

    // The page desk A saved, in the colours a display shows.
    QImage deskAPage() const
    {
        QFile file(QDir(folder.filePath(QStringLiteral("Temp"))).filePath(QStringLiteral("1.bmp")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return PagePalette::toPageColours(BmpImageReader::read(file.readAll(), nullptr))
            .convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir deskB;
    CtlProcess deskBProcess{deskB.path()};
    QString stateDir = folder.filePath(QStringLiteral("gateway-state"));
    GatewaySimulatorProcess gateway{
        {QStringLiteral("--online"), QStringLiteral("BX-GP000001"), QStringLiteral("--state-dir"), stateDir}};
    ScriptedDialogService::Installed dialogs;
    std::unique_ptr<TfrmEditInfo> editor;
};

TEST_F(TwoDesksTest, AProgramEditedOnOneDeskIsSentAndOpenedNewOnTheOther)
{
    saveText(folder.path(), false, QStringLiteral("早上好"));
    const QImage first = sendFromDeskB();
    ASSERT_EQ(first, deskAPage());
    // Desk B has the program cached now, sent and opened.
    EXPECT_EQ(openEditor(deskB.path(), true).editArea()->toPlainText(), QStringLiteral("早上好"));
    editor.reset();
    ASSERT_TRUE(QFile::exists(QDir(deskB.filePath(QStringLiteral("Temp"))).filePath(QStringLiteral("1.bmp"))));

    saveText(folder.path(), true, QStringLiteral("晚上好 18:30"));
    const QImage second = sendFromDeskB();
    EXPECT_NE(second, first);
    EXPECT_EQ(second, deskAPage());
    EXPECT_EQ(openEditor(deskB.path(), true).editArea()->toPlainText(), QStringLiteral("晚上好 18:30"));
}

} // namespace
