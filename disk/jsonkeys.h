#ifndef JSONKEYS_H
#define JSONKEYS_H

#include <QByteArray>
#include <QString>

// QJsonDocument keeps one of two equal keys of an object and says nothing:
// a file that means two things is told apart here.
class JsonKeys
{
public:
    // The first key that one object of json holds twice, escapes decoded;
    // empty where none does. Any text is safe to give; one that is no JSON
    // may name a key that is none.
    static QString firstRepeated(const QByteArray &json);
};

#endif // JSONKEYS_H
