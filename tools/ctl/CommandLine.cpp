#include "CommandLine.h"

#include "common/AppError.h"

namespace {
const QSet<QString> kFlags{QStringLiteral("json"), QStringLiteral("all"), QStringLiteral("verbose"),
                           QStringLiteral("demo"), QStringLiteral("dry-run")};
const QSet<QString> kListed{QStringLiteral("display")};
// Every option that takes a value, of any command.
const QSet<QString> kValued{QStringLiteral("align"), QStringLiteral("brightness"), QStringLiteral("colour"), QStringLiteral("display"), QStringLiteral("document"),
                            QStringLiteral("from"), QStringLiteral("group"), QStringLiteral("height"),
                            QStringLiteral("image"), QStringLiteral("mobile"), QStringLiteral("name"),
                            QStringLiteral("number"), QStringLiteral("parent"), QStringLiteral("password-file"), QStringLiteral("place"),
                            QStringLiteral("remark"), QStringLiteral("schedule"), QStringLiteral("size"), QStringLiteral("text"), QStringLiteral("timeout"),
                            QStringLiteral("to"), QStringLiteral("user"), QStringLiteral("width"),
                            QStringLiteral("xlsx")};
} // namespace

CommandLine::CommandLine(const QStringList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--"))) {
            m_words << argument;
            continue;
        }
        const QString name = argument.mid(2);
        if (kFlags.contains(name)) {
            m_flags.insert(name);
            continue;
        }
        // What an unknown option was meant to take is unknown too; the call is refused anyway.
        if (!kValued.contains(name)) {
            m_unknown << argument;
            continue;
        }
        if (i + 1 >= arguments.size())
            throw AppError(QStringLiteral("参数 ") + argument + QStringLiteral(" 缺少取值"));
        m_options[name] << arguments[++i];
        // "--display A B C": every following argument up to the next option names one more display.
        while (kListed.contains(name) && i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--")))
            m_options[name] << arguments[++i];
    }
}

QString CommandLine::required(const QString &name) const
{
    if (!has(name))
        throw AppError(QStringLiteral("缺少参数 --") + name);
    return value(name);
}

QString CommandLine::requiredWord(int index, const QString &what) const
{
    if (index >= wordCount())
        throw AppError(QStringLiteral("缺少") + what);
    return word(index);
}

int CommandLine::number(const QString &name, int fallback) const
{
    if (!has(name))
        return fallback;
    bool ok = false;
    const int result = value(name).toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("参数 --") + name + QStringLiteral(" 不是整数：") + value(name));
    return result;
}

int CommandLine::runAction(const std::vector<std::pair<QString, Action>> &actions) const
{
    QStringList names;
    for (const auto &[name, action] : actions) {
        if (word(1) == name)
            return action(*this);
        names << name;
    }
    if (wordCount() < 2)
        throw AppError(QStringLiteral("缺少操作：") + names.join(QStringLiteral("、")));
    throw AppError(QStringLiteral("未知操作：") + word(0) + QLatin1Char(' ') + word(1));
}
