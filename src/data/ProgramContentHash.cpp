/*
 * Computes a program's content hash from its two archives, for comparison with the PI_Hash stored
 * in its row.
 */
#include "data/ProgramContentHash.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace ProgramContentHash {

QString of(const QByteArray &documentArchive, const QByteArray &pageImageArchive)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The length always takes eight big-endian bytes, so the hash does not depend on the host's
    // byte order.
    const quint64 length = qToBigEndian(quint64(documentArchive.size()));
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
    hash.addData(documentArchive);
    hash.addData(pageImageArchive);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace ProgramContentHash
