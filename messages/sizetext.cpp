#include "sizetext.h"

#include <QCoreApplication>
#include <QLocale>

QString SizeText::of(qint64 bytes)
{
    // Qt's own catalogue leaves "bytes" in English; the units above it are
    // symbols (KiB, MiB) that read the same in every language.
    return bytes < 1024
        ? QCoreApplication::translate("VersionEntry", "%1 bytes").arg(QLocale().toString(bytes))
        : QLocale().formattedDataSize(bytes);
}
