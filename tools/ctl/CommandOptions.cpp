/*
 * Holds a fixed table of every command with the options it accepts and whether it signs in, and
 * checks a parsed line against it. refusal first passes on the line's own parse problems
 * unchanged. It then finds the command by its first two words, falling back to the first word
 * alone, and lists each given option that the command neither takes nor gets as a sign-in option.
 * A line naming no command gets an empty refusal so that the caller can show its usage instead.
 */
#include "CommandOptions.h"

#include "CommandLine.h"

#include <QStringList>

#include <vector>

namespace {

struct Command
{
    // The command's words: "send", or "display add" for an action of a command group.
    QString words;
    // Option names without "--", matching the keys of CommandLine::optionKinds.
    QStringList options;
    // Only the three entries marked false skip signing in, and only they refuse --user and
    // --password-file.
    bool signsIn = true;
};

// Shared option sets, joined with + into the per-command lists below.
const QStringList kTargets{QStringLiteral("display"), QStringLiteral("group"), QStringLiteral("all")};
const QStringList kDisplayFields{QStringLiteral("name"),     QStringLiteral("number"), QStringLiteral("group"),
                                 QStringLiteral("width"),    QStringLiteral("height"), QStringLiteral("brightness"),
                                 QStringLiteral("schedule"), QStringLiteral("place"),  QStringLiteral("mobile"),
                                 QStringLiteral("remark")};
// Both sending commands take the target options plus these.
const QStringList kSending = kTargets
    + QStringList{QStringLiteral("timeout"), QStringLiteral("verbose"), QStringLiteral("dry-run"),
                  QStringLiteral("queue"), QStringLiteral("json")};
const QStringList kPeriod{QStringLiteral("from"), QStringLiteral("to")};
const QStringList kJson{QStringLiteral("json")};
const QStringList kSignIn{QStringLiteral("user"), QStringLiteral("password-file")};

const std::vector<Command> &commands()
{
    // Entries may sit in any order: commandOf tries every two-word entry before any one-word one.
    static const std::vector<Command> table{
        {QStringLiteral("init-db"), {QStringLiteral("demo")}, false},
        {QStringLiteral("backup"), {}, false},
        {QStringLiteral("restore"), {}, false},
        {QStringLiteral("displays"), kJson},
        {QStringLiteral("display add"), kDisplayFields},
        {QStringLiteral("display edit"), kDisplayFields},
        {QStringLiteral("display delete"), {}},
        {QStringLiteral("display import"), {}},
        {QStringLiteral("groups"), kJson},
        {QStringLiteral("group add"), {QStringLiteral("parent")}},
        {QStringLiteral("group rename"), {}},
        {QStringLiteral("group delete"), {}},
        {QStringLiteral("programs"), kJson},
        {QStringLiteral("program add"),
         kTargets
             + QStringList{QStringLiteral("name"), QStringLiteral("document"), QStringLiteral("image"),
                           QStringLiteral("text"), QStringLiteral("size"), QStringLiteral("colour"),
                           QStringLiteral("align")}},
        {QStringLiteral("program recycle"), {}},
        {QStringLiteral("program restore"), {}},
        {QStringLiteral("program purge"), {}},
        {QStringLiteral("tasks clear"), {}},
        {QStringLiteral("tasks"), kJson},
        {QStringLiteral("sendlog"), kPeriod + kJson},
        {QStringLiteral("userlog"), kPeriod + kJson + QStringList{QStringLiteral("xlsx")}},
        {QStringLiteral("send"), kSending},
        {QStringLiteral("online"), kJson},
        {QStringLiteral("results"), kJson},
        {QStringLiteral("serve"), {}},
        {QStringLiteral("status"), {QStringLiteral("group"), QStringLiteral("all"), QStringLiteral("json")}},
        {QStringLiteral("resend-missing"), kSending},
    };
    return table;
}

// The command whose words the line starts with, the longest first ("tasks clear" before "tasks").
const Command *commandOf(const CommandLine &line)
{
    // For a single-word call word(1) is empty, so "send" becomes "send " and matches no two-word
    // entry.
    const QString two = line.word(0) + QLatin1Char(' ') + line.word(1);
    for (const Command &command : commands())
        if (command.words == two)
            return &command;
    // Fallback: "tasks foo" finds "tasks", while "display bogus" finds nothing, because there is
    // no one-word "display" entry.
    for (const Command &command : commands())
        if (command.words == line.word(0))
            return &command;
    return nullptr;
}

} // namespace

QString CommandOptions::refusal(const CommandLine &line)
{
    // Parse problems take precedence, even when the words name no command.
    if (!line.problem().isEmpty())
        return line.problem();
    const Command *command = commandOf(line);
    if (command == nullptr)
        return {};
    QStringList refused;
    for (const QString &name : line.optionNames())
        if (!command->options.contains(name) && !(command->signsIn && kSignIn.contains(name)))
            refused << QStringLiteral("--") + name;
    if (refused.isEmpty())
        return {};
    // E.g. "send --name x" yields "send 不接受参数：--name".
    return QStringLiteral("%1 不接受参数：%2").arg(command->words, refused.join(QLatin1Char(' ')));
}
