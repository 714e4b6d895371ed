/*
 * Finds the first key repeated within one JSON object by scanning the bytes once, with a stack of
 * open objects and arrays that holds the keys each object has shown so far. Strings are skipped
 * whole, escapes included, and only a string in key position is decoded and checked.
 */
#include "jsonkeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QVector>

QString JsonKeys::firstRepeated(const QByteArray &json)
{
    struct Open
    {
        bool isObject;
        QSet<QString> keys;
    };
    QVector<Open> open;
    // Set after "{" or after a comma inside an object, and cleared by the key it marks, so a
    // member's string value is never taken for a key.
    bool atKey = false; // the next string names a member of an object
    for (int i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '{' || c == '[') {
            open.append(Open {c == '{', {}});
            atKey = c == '{';
        } else if ((c == '}' || c == ']') && !open.isEmpty()) {
            open.removeLast();
            atKey = false;
        } else if (c == ',') {
            atKey = !open.isEmpty() && open.last().isObject;
        } else if (c == '"') {
            const int start = i;
            // A backslash skips the byte after it, so an escaped quote does not end the string; i
            // stops on the closing quote or at the end of the input.
            for (++i; i < json.size() && json.at(i) != '"'; ++i)
                i += json.at(i) == '\\' ? 1 : 0;
            if (!atKey)
                continue;
            atKey = false;
            // JSON's own reading of the string, so that "\u0061" is "a".
            const QString key = QJsonDocument::fromJson('[' + json.mid(start, i - start + 1) + ']')
                                    .array()
                                    .at(0)
                                    .toString();
            // atKey is only true while the innermost open entry is an object, so open.last()
            // exists here. With {"a":1,"a":2}, the second "a" follows the comma and is found
            // already in the set.
            if (open.last().keys.contains(key))
                return key;
            open.last().keys.insert(key);
        }
    }
    return QString();
}
