#pragma once

#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// The words and options of one marqueelinkctl call: "--json", "--all", "--verbose" and "--demo" stand alone,
// "--display" takes every following argument up to the next option, every other "--name" takes the
// next argument as its value; options may be repeated.
class CommandLine final
{
public:
    explicit CommandLine(const QStringList &arguments);

    QString word(int index) const { return m_words.value(index); }
    int wordCount() const { return static_cast<int>(m_words.size()); }
    // The options given that no command takes, as written ("--grup"), in the order given.
    QStringList unknownOptions() const { return m_unknown; }
    bool flag(const QString &name) const { return m_flags.contains(name); }
    bool has(const QString &name) const { return m_options.contains(name); }
    QString value(const QString &name) const { return m_options.value(name).value(0); }
    QStringList values(const QString &name) const { return m_options.value(name); }
    // The option's value; throws AppError when it is missing.
    QString required(const QString &name) const;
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
    QStringList m_unknown;
};
