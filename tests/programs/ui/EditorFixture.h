#pragma once

#include "ScriptedDialogService.h"
#include "TestDatabase.h"

#include "programs/saving/SaveTargetNode.h"
#include "programs/ui/TfrmEditInfo.h"

#include <QAction>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// One link row of Tab_ProgramAttach as the tests compare it.
struct LinkRow
{
    int displayId = 0;
    int orderId = 0;
    QString submitState;
    QString sendState;
    QString custom1;
    int auditing = 0;
    int updated = 0;

    bool operator==(const LinkRow &) const = default;
};
void PrintTo(const LinkRow &link, std::ostream *out);

// A fresh database and scripted dialogs, a display tree the test arranges, and one program editor
// opened on them.
class EditorFixture : public ::testing::Test
{
public:
    EditorFixture();
    ~EditorFixture() override;

    TfrmEditInfo &openNew(int width = 160, int height = 112);
    TfrmEditInfo &openExisting(int programId, const QString &name, const QList<int> &linkedDisplays = {});

    // Rows written directly, as another workstation would have left them.
    void addProgram(int programId, const QString &name, int number,
                    const QString &startDate = QStringLiteral("2026-01-02"));
    void addLink(int programId, int displayId, int orderId, const QString &submitState = QStringLiteral("已提交"),
                 const QString &sendState = QStringLiteral("已接收"));
    // Displays checked in the tree, in tree order, with a group node before them.
    void selectDisplays(const QList<int> &displayIds);

    QList<LinkRow> links(int programId) const;
    int programCount() const;
    QStringList programNames() const;

    template <typename T> T *child(const QString &name) const
    {
        T *found = editor->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void trigger(const QString &actionName) const;
    void setName(const QString &name) const;
    // Makes the document file of the program impossible to write.
    void blockDocumentFile(int programId) const;
    // Types text into the editing area key by key.
    void type(const QString &text) const;
    // Types green text, then yellow text after it, and saves the program as "节目".
    void saveGreenAndYellowText(const QString &green, const QString &yellow) const;

    TestDatabase database;
    ScriptedDialogService::Installed dialogs;
    QList<SaveTargetNode> tree;
    std::unique_ptr<TfrmEditInfo> editor;

private:
    TfrmEditInfo &open();
};
