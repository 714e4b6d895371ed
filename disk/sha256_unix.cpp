/*
 * Computes SHA-256 with OpenSSL's EVP interface: the constructor allocates and initialises a
 * digest context, addData feeds bytes into it, result finalises it and the destructor frees it;
 * hash runs that sequence over one buffer.
 */
#include "sha256.h"

#include <openssl/evp.h>

Sha256::Sha256()
    : context(EVP_MD_CTX_new())
{
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX *>(context), EVP_sha256(), nullptr);
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(context));
}

void Sha256::addData(const char *data, qint64 size)
{
    EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(context), data, size_t(size));
}

QByteArray Sha256::result()
{
    // Sized for any EVP digest, then cut to the length the finalise call reports, 32 for SHA-256;
    // a failed finalise gives an empty array.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX *>(context),
                           reinterpret_cast<unsigned char *>(digest.data()), &size)
        != 1)
        return QByteArray();
    digest.truncate(int(size));
    return digest;
}

QByteArray Sha256::hash(const QByteArray &data)
{
    Sha256 sha;
    sha.addData(data.constData(), data.size());
    return sha.result();
}
