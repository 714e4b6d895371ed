#ifndef SIZETEXT_H
#define SIZETEXT_H

#include <QString>

// A size for people, in their language: "512 bytes", "1.50 GiB".
class SizeText
{
public:
    static QString of(qint64 bytes);
};

#endif // SIZETEXT_H
