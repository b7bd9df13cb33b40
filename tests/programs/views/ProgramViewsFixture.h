#pragma once

#include "FakeProgramTree.h"
#include "ScriptedDialogService.h"
#include "TestDatabase.h"
#include "programs/views/ProgramViews.h"

#include <gtest/gtest.h>

#include <memory>

// A database with programs and displays, a scripted dialog service, a fake tree and hooks that
// record what the program views asked of the rest of the window.
class ProgramViewsFixture : public ::testing::Test
{
protected:
    static const QString kOffer;

    void SetUp() override;
    void TearDown() override;

    void addProgram(int id, int lineSpace, const QString &endDate = QStringLiteral("2030-01-01"),
                    const QString &custom2 = QStringLiteral("正常"));
    void addDisplay(int id, const QString &name, int width = 160, int height = 128, bool online = false);
    void link(int programId, int displayId);

    // The grid's PI_ID column, top to bottom.
    QStringList listedIds();
    // PI_ID -> PI_LineSpace and Custom1 as stored.
    QStringList storedOrder();
    QStringList storedIds(const QString &table);
    int count(const QString &sql);

    ProgramViews &views() { return *m_views; }
    void recreateViews();

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    FakeProgramTree tree;
    bool commandsEnabled = true;
    int lowerPage = 2;
    QList<int> previews;
    int playListUpdates = 0;
    QList<ProgramEditRequest> editorRequests;
    QStringList userLog;
    QStringList statusTexts;

private:
    std::unique_ptr<ProgramViews> m_views;
};
