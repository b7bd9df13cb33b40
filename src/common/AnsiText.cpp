/*
 * Converts text to and from GBK by way of UTF-8 using iconv. Each input byte that cannot be
 * converted is skipped and replaced by '?'. Empty input, or a converter that cannot be opened,
 * gives an empty result.
 */
#include "common/AnsiText.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace {

QByteArray convert(const QByteArray &input, const char *to, const char *from)
{
    if (input.isEmpty())
        return {};
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    // Four output bytes per input byte, plus 16, covers either direction; for example, 10 input
    // bytes get a 56-byte buffer.
    std::vector<char> out(static_cast<size_t>(input.size()) * 4 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char *outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1))
            continue;
        if (errno == EILSEQ || errno == EINVAL) {
            // A character the code page lacks becomes '?', as the platform's conversion does.
            ++in;
            --inLeft;
            // Once the buffer is full, a '?' is dropped rather than written past its end.
            if (outLeft > 0) {
                *outPtr++ = '?';
                --outLeft;
            }
        } else {
            // Any other error, such as the output buffer running out, ends the conversion and
            // keeps what was written so far.
            break;
        }
    }
    iconv_close(cd);
    return QByteArray(out.data(), static_cast<qsizetype>(outPtr - out.data()));
}

} // namespace

namespace AnsiText {

QByteArray toGbk(const QString &text)
{
    return convert(text.toUtf8(), "GBK", "UTF-8");
}

QString fromGbk(const QByteArray &bytes)
{
    return QString::fromUtf8(convert(bytes, "UTF-8", "GBK"));
}

} // namespace AnsiText
