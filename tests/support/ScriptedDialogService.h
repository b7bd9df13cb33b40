#pragma once

#include "common/DialogService.h"

#include <QColor>
#include <QList>
#include <QString>

#include <deque>

// A dialog service for tests: answers from a script, records every question, never blocks.
// Unscripted message boxes answer with their first button in the order Ok, Yes, No, Cancel;
// unscripted prompts and file dialogs answer empty.
class ScriptedDialogService final : public DialogService
{
public:
    struct Asked
    {
        QString caption;
        QString text;
        Icon icon;
        int buttons;
        int defaultButton = NoButton;
        QString suggested = QString(); // the file a save dialog proposed
    };

    // Installs a fresh scripted service for the lifetime of the returned guard.
    class Installed;

    void answerNext(int button) { m_buttons.push_back(button); }
    void answerNextPrompt(const QString &text) { m_prompts.push_back(text); }
    void answerNextFile(const QString &path) { m_files.push_back(path); }
    void answerNextColor(const QColor &colour) { m_colours.push_back(colour); }

    const QList<Asked> &asked() const { return m_asked; }
    QStringList askedTexts() const;
    void clear() { m_asked.clear(); }

    int messageBox(const QString &caption, const QString &text, Icon icon, int buttons,
                   int defaultButton = NoButton) override;
    QString promptText(const QString &caption, const QString &prompt, const QString &initial) override;
    QString openFileName(const QString &caption, const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &filter, const QString &suggested) override;
    QColor chooseColor(const QColor &initial) override;

private:
    QList<Asked> m_asked;
    std::deque<int> m_buttons;
    std::deque<QString> m_prompts;
    std::deque<QString> m_files;
    std::deque<QColor> m_colours;
};

class ScriptedDialogService::Installed final
{
public:
    Installed();
    ~Installed();
    ScriptedDialogService &operator*() { return *m_service; }
    ScriptedDialogService *operator->() { return m_service; }

private:
    ScriptedDialogService *m_service;
    std::unique_ptr<DialogService> m_previous;
};
