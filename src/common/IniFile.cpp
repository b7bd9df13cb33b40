/*
 * Every call reads the whole file as UTF-8 lines. readValue returns the first matching key inside
 * a matching section. writeValue edits the line list in memory and writes it back whole through
 * QSaveFile, so the old file stays until commit succeeds. Section and key names match ignoring
 * case and surrounding spaces.
 */
#include "common/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

QStringList readLines(const QString &file)
{
    QFile f(file);
    // A missing or unreadable file gives no lines: readValue then returns the default, and
    // writeValue creates the file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Drops the empty piece after a final newline, so that each rewrite does not add a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    // "[ Main ]" yields "Main", while "[a]b" is not a section.
    if (!t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool isKeyLine(const QString &line, const QString &key, QString *value)
{
    // Only the first '=' splits, so a value may itself hold '='; a line without '=' is never a
    // key.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
        return false;
    *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

namespace IniFile {

QString readValue(const QString &file, const QString &section, const QString &key, const QString &defaultValue)
{
    bool inSection = false;
    for (const QString &line : readLines(file)) {
        QString name;
        if (isSectionLine(line, &name)) {
            // A section heading that appears again switches matching back on, so readValue also
            // finds keys in later copies.
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && isKeyLine(line, key, &value))
            return value.left(kMaxValueLength);
    }
    return defaultValue;
}

int writeValue(const QString &file, const QString &section, const QString &key, const QString &value)
{
    QStringList lines = readLines(file);
    const QString entry = key + QLatin1Char('=') + value;
    int sectionStart = -1;
    int insertAt = -1;
    bool written = false;
    for (int i = 0; i < lines.size() && !written; ++i) {
        QString name;
        if (isSectionLine(lines[i], &name)) {
            // Only the first matching section is searched; the next heading ends it.
            if (sectionStart >= 0)
                break;
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                insertAt = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        QString old;
        if (isKeyLine(lines[i], key, &old)) {
            lines[i] = entry;
            written = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            // The new key goes after the section's last non-blank line. For "[A]", "x=1", "",
            // "[B]" and key y, insertAt is 2, giving "[A]", "x=1", "y=…", "", "[B]".
            insertAt = i + 1;
        }
    }
    if (!written) {
        if (sectionStart < 0) {
            // A missing section is appended at the end, holding only this key.
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines.append(entry);
        } else {
            lines.insert(insertAt, entry);
        }
    }
    QSaveFile out(file);
    // The settings file holds the stored connection password.
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return -1;
    out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    // Only a successful commit replaces the file and returns 0.
    return out.commit() ? 0 : -1;
}

} // namespace IniFile
