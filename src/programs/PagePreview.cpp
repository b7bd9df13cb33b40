/*
 * Reads a saved program's page image from Temp, refusing id 0, a missing file, or one above the
 * reader's size limit.
 */
#include "programs/PagePreview.h"

#include "programs/BmpImageReader.h"
#include "programs/ProgramFilePaths.h"

#include <QFile>

QImage PagePreview::ShowPreview(int programId)
{
    if (programId == 0)
        return {};
    QFile file(ProgramFilePaths(programId).pageImage());
    if (!file.open(QIODevice::ReadOnly) || file.size() > BmpImageReader::kMaxFileSize)
        return {};
    return BmpImageReader::read(file.readAll(), nullptr);
}
