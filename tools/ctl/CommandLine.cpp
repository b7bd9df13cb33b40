/*
 * Splits one argument list into plain words and options in a single pass, looking up each option's
 * kind in one fixed table shared by all commands. Words keep their order; values are collected per
 * option name, flags go into a set, and option names are kept in first-given order. The
 * constructor never throws: unknown, repeated and value-less options are gathered as problem text
 * for the caller. requiredWord, number and runAction throw AppError when they are used on a bad
 * call.
 */
#include "CommandLine.h"

#include "common/AppError.h"

namespace {

bool isOption(const QString &argument)
{
    return argument.startsWith(QLatin1String("--"));
}

} // namespace

const QMap<QString, CommandLine::Kind> &CommandLine::optionKinds()
{
    static const QMap<QString, Kind> kinds{
        {QStringLiteral("align"), Kind::Value},      {QStringLiteral("all"), Kind::Flag},
        {QStringLiteral("brightness"), Kind::Value}, {QStringLiteral("colour"), Kind::Value},
        {QStringLiteral("demo"), Kind::Flag},        {QStringLiteral("display"), Kind::List},
        {QStringLiteral("document"), Kind::Value},   {QStringLiteral("dry-run"), Kind::Flag},
        {QStringLiteral("from"), Kind::Value},       {QStringLiteral("group"), Kind::Value},
        {QStringLiteral("height"), Kind::Value},     {QStringLiteral("image"), Kind::Value},
        {QStringLiteral("json"), Kind::Flag},        {QStringLiteral("mobile"), Kind::Value},
        {QStringLiteral("name"), Kind::Value},       {QStringLiteral("number"), Kind::Value},
        {QStringLiteral("parent"), Kind::Value},     {QStringLiteral("password-file"), Kind::Value},
        {QStringLiteral("place"), Kind::Value},      {QStringLiteral("queue"), Kind::Flag},
        {QStringLiteral("remark"), Kind::Value},     {QStringLiteral("schedule"), Kind::Value},
        {QStringLiteral("size"), Kind::Value},       {QStringLiteral("text"), Kind::Value},
        {QStringLiteral("timeout"), Kind::Value},    {QStringLiteral("to"), Kind::Value},
        {QStringLiteral("user"), Kind::Value},       {QStringLiteral("verbose"), Kind::Flag},
        {QStringLiteral("width"), Kind::Value},      {QStringLiteral("xlsx"), Kind::Value},
    };
    return kinds;
}

CommandLine::CommandLine(const QStringList &arguments)
{
    QStringList unknown;
    QStringList repeated;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!isOption(argument)) {
            m_words << argument;
            continue;
        }
        const QString name = argument.mid(2);
        // What an unknown option was meant to take is unknown too; the call is refused anyway.
        if (!optionKinds().contains(name)) {
            unknown << argument;
            continue;
        }
        const Kind kind = optionKinds().value(name);
        // A List option may recur and keeps appending; any other repeated option is reported once
        // however often it appears, e.g. "--json --json --json" gives a single "--json" entry.
        const bool again = m_given.contains(name);
        if (again && kind != Kind::List && !repeated.contains(argument))
            repeated << argument;
        // m_given holds each name once, in the order first seen, which is the order refusals are
        // later listed in.
        if (!again)
            m_given << name;
        // Flags never take a value, so a following word stays a plain word.
        if (kind == Kind::Flag) {
            m_flags.insert(name);
            continue;
        }
        // A value never starts with "--": "--group --json" lacks the group rather than naming "--json".
        if (i + 1 >= arguments.size() || isOption(arguments[i + 1])) {
            m_problems << QStringLiteral("参数 ") + argument + QStringLiteral(" 缺少取值");
            continue;
        }
        // The first value is always taken; a List option then takes every following non-option
        // argument, so "--display A B" gives A and B, and a trailing word after them becomes a
        // display too.
        m_options[name] << arguments[++i];
        while (kind == Kind::List && i + 1 < arguments.size() && !isOption(arguments[i + 1]))
            m_options[name] << arguments[++i];
    }
    // Unknown options lead the problem text; missing-value problems follow in argument order, and
    // repeats come last.
    if (!unknown.isEmpty())
        m_problems.prepend(QStringLiteral("未知参数：") + unknown.join(QLatin1Char(' ')));
    if (!repeated.isEmpty())
        m_problems << QStringLiteral("参数只能给出一次：") + repeated.join(QLatin1Char(' '));
}

QString CommandLine::requiredWord(int index, const QString &what) const
{
    // word() returns an empty string past the end, so the check is made here to name what is
    // missing.
    if (index >= wordCount())
        throw AppError(QStringLiteral("缺少") + what);
    return word(index);
}

int CommandLine::number(const QString &name, int fallback) const
{
    // An absent option yields the fallback, so passing a record's current value leaves that field
    // unchanged.
    if (!has(name))
        return fallback;
    bool ok = false;
    const int result = value(name).toInt(&ok);
    // toInt fails on anything that is not a whole int, e.g. "12px" or an out-of-range number, and
    // the message quotes the text.
    if (!ok)
        throw AppError(QStringLiteral("参数 --") + name + QStringLiteral(" 不是整数：") + value(name));
    return result;
}

int CommandLine::runAction(const std::vector<std::pair<QString, Action>> &actions) const
{
    QStringList names;
    for (const auto &[name, action] : actions) {
        // The first entry whose name equals the second word wins.
        if (word(1) == name)
            return action(*this);
        names << name;
    }
    // With fewer than two words word(1) is empty, so the message lists the valid actions instead
    // of quoting an unknown one.
    if (wordCount() < 2)
        throw AppError(QStringLiteral("缺少操作：") + names.join(QStringLiteral("、")));
    throw AppError(QStringLiteral("未知操作：") + word(0) + QLatin1Char(' ') + word(1));
}
