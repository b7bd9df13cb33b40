// The program document reader: any file is read, partly read with its damaged parts named, or
// refused; a document it read is written again and read back to the same bytes.
#include "FuzzCheck.h"

#include "programs/ProgramDocumentFile.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    const ProgramDocumentFile::LoadReport report = ProgramDocumentFile::deserialise(file, document);
    fuzzRequire(report.ok == report.error.isEmpty(), "a document is either read or refused with a reason");
    if (!report.ok)
        return 0;

    const QByteArray written = ProgramDocumentFile::serialise(document);
    QTextDocument again;
    const ProgramDocumentFile::LoadReport reread = ProgramDocumentFile::deserialise(written, again);
    fuzzRequire(reread.ok, "a document written by the system reads back");
    fuzzRequire(ProgramDocumentFile::serialise(again) == written, "writing a document read back changes nothing");
    return 0;
}
