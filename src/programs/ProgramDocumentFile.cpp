/*
 * Wraps the document serialiser and deserialiser in file I/O. write goes through AtomicFile, and
 * read gathers the deserialiser's result, error and skipped parts into a LoadReport.
 */
#include "programs/ProgramDocumentFile.h"

#include "documents/AtomicFile.h"
#include "programs/DocumentDeserialiser.h"
#include "programs/DocumentSerialiser.h"

#include <QFile>
#include <QTextDocument>

QString ProgramDocumentFile::LoadReport::skippedMessage() const
{
    if (skipped.isEmpty())
        return {};
    // Lists the skipped parts after the prefix, joined by the enumeration comma.
    return QStringLiteral("文档中未能读取的部分：") + skipped.join(QStringLiteral("、"));
}

QByteArray ProgramDocumentFile::serialise(const QTextDocument &document)
{
    return DocumentSerialiser(document).serialise();
}

ProgramDocumentFile::LoadReport ProgramDocumentFile::deserialise(const QByteArray &bytes, QTextDocument &into)
{
    DocumentDeserialiser reader(into);
    LoadReport report;
    report.ok = reader.deserialise(bytes);
    report.error = reader.error();
    report.skipped = reader.skipped();
    return report;
}

bool ProgramDocumentFile::write(const QTextDocument &document, const QString &path)
{
    return AtomicFile::write(path, serialise(document));
}

ProgramDocumentFile::LoadReport ProgramDocumentFile::read(const QString &path, QTextDocument &into)
{
    QFile file(path);
    LoadReport report;
    if (!file.open(QIODevice::ReadOnly)) {
        report.error = QStringLiteral("不能打开文档文件:") + path;
        return report;
    }
    // The size is checked before readAll, so a file over 256 MiB is never loaded, and report.ok
    // stays false.
    if (file.size() > kMaxFileSize) {
        report.error = QStringLiteral("文档文件过大:") + path;
        return report;
    }
    return deserialise(file.readAll(), into);
}
