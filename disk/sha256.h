#ifndef SHA256_H
#define SHA256_H

#include <QByteArray>

// SHA-256 through the system's own tuned library (libcrypto; CNG on
// Windows), which uses the processor's SHA instructions: several times the
// speed of a portable routine on a large build.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(const char *data, qint64 size);
    // The 32 raw bytes; the object is spent afterwards.
    QByteArray result();

    static QByteArray hash(const QByteArray &data);

private:
    void *context = nullptr;
};

#endif // SHA256_H
