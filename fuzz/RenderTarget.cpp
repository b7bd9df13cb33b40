// The program document reader followed by the page rendering: whatever a file holds, the page
// drawn from it is 160 x 112 pixels in the page palette and packs into 4480 bytes.
#include "FuzzCheck.h"

#include "programs/ColourPlanePacker.h"
#include "programs/PageImageRenderer.h"
#include "programs/ProgramDocumentFile.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    if (!ProgramDocumentFile::deserialise(file, document).ok)
        return 0;
    const QImage page = PageImageRenderer::renderPage(document);
    fuzzRequire(page.size() == QSize(PageImageRenderer::kPageWidth, PageImageRenderer::kPageHeight),
                "the page is 160 x 112");

    QByteArray packed;
    int count = 0;
    const bool ok = ColourPlanePacker::PackColourPlanes(page, packed, count, 16, 1, 2, page.height(), page.width(), 0);
    fuzzRequire(ok && count == 4480 && packed.size() == 4480, "the page packs into 4480 bytes");
    return 0;
}
