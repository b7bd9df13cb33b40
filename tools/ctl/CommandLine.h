#pragma once

#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// The words and options of one marqueelinkctl call. Every option has one kind whatever the command:
// it stands alone ("--json"), takes the next argument as its value ("--group NAME") or takes every
// following argument up to the next option ("--display A B C", which may also be given again).
// Which options a command takes is CommandOptions' business.
class CommandLine final
{
public:
    enum class Kind { Flag, Value, List };

    explicit CommandLine(const QStringList &arguments);

    // The kind of each option of any command, by name without "--".
    static const QMap<QString, Kind> &optionKinds();

    QString word(int index) const { return m_words.value(index); }
    int wordCount() const { return static_cast<int>(m_words.size()); }
    // Why the call cannot be read whatever its command: options no command takes, an option without
    // its value, a single option given twice; empty when none of these.
    QString problem() const { return m_problems.join(QLatin1Char('\n')); }
    // The names of the options given, without "--", in the order first given.
    QStringList optionNames() const { return m_given; }
    bool flag(const QString &name) const { return m_flags.contains(name); }
    bool has(const QString &name) const { return m_options.contains(name); }
    QString value(const QString &name) const { return m_options.value(name).value(0); }
    QStringList values(const QString &name) const { return m_options.value(name); }
    // The word at index; throws AppError naming what is missing.
    QString requiredWord(int index, const QString &what) const;
    // The option as a whole number; throws AppError when it is not one.
    int number(const QString &name, int fallback) const;

    using Action = std::function<int(const CommandLine &)>;
    // Runs the action named by the second word of a command group ("display add", ...); throws
    // AppError when the word names none of them.
    int runAction(const std::vector<std::pair<QString, Action>> &actions) const;

private:
    QStringList m_words;
    QMap<QString, QStringList> m_options;
    QSet<QString> m_flags;
    QStringList m_given;
    QStringList m_problems;
};
