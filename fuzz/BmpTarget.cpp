// The page image reader and the conversion into display data: any file either decodes and packs
// into a whole page, or is refused with a reason.
#include "FuzzCheck.h"

#include "programs/BmpImageReader.h"
#include "programs/DisplayDataConverter.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 112;
constexpr int kPageBytes = kWidth * kHeight / 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString reason;
    const QImage decoded = BmpImageReader::read(file, &reason);
    fuzzRequire(decoded.isNull() != reason.isEmpty(), "a bitmap is either decoded or refused with a reason");

    const DisplayData page = DisplayDataConverter::convert(file, kWidth, kHeight);
    fuzzRequire(page.ok() == !decoded.isNull(), "the conversion succeeds exactly when the reader decodes");
    if (page.ok())
        fuzzRequire(page.count == kPageBytes && page.bytes.size() == kPageBytes, "a converted page is 4480 bytes");
    else
        fuzzRequire(page.count == 0 && page.bytes.size() == 1, "a failed conversion gives one byte and count 0");
    return 0;
}
