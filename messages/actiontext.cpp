#include "errortext.h"

#include <QCoreApplication>

QString ErrorText::ofAction(const Error &error)
{
    switch (error.what) {
    default:
        return QString();
    }
}
