/*
 * Implements the scripted dialog service. Every dialog call appends an Asked record and then takes
 * the next scripted answer from the queue for its kind, or a fallback when the queue is empty.
 * Open and save dialogs share one queue of file answers. Installed swaps the scripted service in
 * for the lifetime of the guard and puts the previous one back.
 */
#include "ScriptedDialogService.h"

namespace {

template <typename T> T take(std::deque<T> &queue, T fallback)
{
    // An empty script gives the fallback instead of failing, so unscripted dialogs still return.
    if (queue.empty())
        return fallback;
    T value = queue.front();
    queue.pop_front();
    return value;
}

} // namespace

QStringList ScriptedDialogService::askedTexts() const
{
    QStringList texts;
    for (const Asked &a : m_asked)
        texts << a.text;
    return texts;
}

int ScriptedDialogService::messageBox(const QString &caption, const QString &text, Icon icon, int buttons,
                                      int defaultButton)
{
    m_asked.append({caption, text, icon, buttons, defaultButton});
    int fallback = NoButton;
    // The first button present in the order Ok, Yes, No, Cancel; for example, Yes|No answers Yes.
    // NoButton is used when none of these is present.
    for (int b : {Ok, Yes, No, Cancel})
        if ((buttons & b) != 0) {
            fallback = b;
            break;
        }
    return take(m_buttons, fallback);
}

QString ScriptedDialogService::promptText(const QString &caption, const QString &prompt, const QString &)
{
    // The prompt text is recorded as the text, so askedTexts lists prompts alongside messages.
    m_asked.append({caption, prompt, Icon::None, NoButton});
    return take(m_prompts, QString());
}

QString ScriptedDialogService::openFileName(const QString &caption, const QString &)
{
    // Open and save both take from m_files, so their answers must be queued in call order.
    m_asked.append({caption, QString(), Icon::None, NoButton});
    return take(m_files, QString());
}

QString ScriptedDialogService::saveFileName(const QString &caption, const QString &, const QString &suggested)
{
    m_asked.append({caption, QString(), Icon::None, NoButton, NoButton, suggested});
    return take(m_files, QString());
}

QColor ScriptedDialogService::chooseColor(const QColor &)
{
    // Colour dialogs have no caption, so they are recorded under a fixed one.
    m_asked.append({QStringLiteral("colour"), QString(), Icon::None, NoButton});
    return take(m_colours, QColor());
}

ScriptedDialogService::Installed::Installed()
    : m_service(new ScriptedDialogService)
    , m_previous(DialogService::install(std::unique_ptr<DialogService>(m_service)))
{
}

ScriptedDialogService::Installed::~Installed()
{
    // Installing the previous service again ends this guard's installation.
    DialogService::install(std::move(m_previous));
}
