#include "errortext.h"

#include <QCoreApplication>

QString ErrorText::ofFolder(const Error &error)
{
    switch (error.what) {
    default:
        return QString();
    }
}
