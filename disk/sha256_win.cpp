// CNG's SHA-256; compiled here only for a syntax check (scripts/windows-check).
#include "sha256.h"

#include <windows.h>

#include <bcrypt.h>

// Holds both CNG handles behind the class's untyped context pointer; a null member means that step
// was never opened, and every method checks for it before use.
struct CngHash
{
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256::Sha256()
{
    auto *cng = new CngHash;
    // If opening the provider fails, no hash object is created and hash stays null, so addData
    // does nothing and result returns an empty array.
    if (BCryptOpenAlgorithmProvider(&cng->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0)
        BCryptCreateHash(cng->algorithm, &cng->hash, nullptr, 0, nullptr, 0, 0);
    context = cng;
}

Sha256::~Sha256()
{
    auto *cng = static_cast<CngHash *>(context);
    if (cng->hash)
        BCryptDestroyHash(cng->hash);
    if (cng->algorithm)
        BCryptCloseAlgorithmProvider(cng->algorithm, 0);
    delete cng;
}

void Sha256::addData(const char *data, qint64 size)
{
    auto *cng = static_cast<CngHash *>(context);
    // CNG takes at most 4 GiB a call.
    while (cng->hash && size > 0) {
        // Feeds at most 1 << 30 bytes a call: a 2.5 GiB buffer goes in as 1 GiB, 1 GiB, then 0.5
        // GiB.
        const ULONG part = ULONG(qMin<qint64>(size, 1 << 30));
        BCryptHashData(cng->hash, reinterpret_cast<PUCHAR>(const_cast<char *>(data)), part, 0);
        data += part;
        size -= part;
    }
}

QByteArray Sha256::result()
{
    auto *cng = static_cast<CngHash *>(context);
    // SHA-256 output is fixed at 32 bytes, so the buffer needs no truncation afterwards.
    QByteArray digest(32, Qt::Uninitialized);
    if (!cng->hash
        || BCryptFinishHash(cng->hash, reinterpret_cast<PUCHAR>(digest.data()), 32, 0) != 0)
        return QByteArray();
    return digest;
}

QByteArray Sha256::hash(const QByteArray &data)
{
    Sha256 sha;
    sha.addData(data.constData(), data.size());
    return sha.result();
}
