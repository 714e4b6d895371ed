#ifndef TEXTESCAPE_H
#define TEXTESCAPE_H

#include <QString>

// A name or path as one field of one line, and back: a backslash, tab, line
// feed and carriage return are written as \\, \t, \n and \r, any other
// control character as \xHH, so that the field holds no tab and no line
// break and reads back exactly.
QString escapedField(const QString &text);

// The text escapedField wrote, or false where text holds an escape it never
// writes (or ends in a lone backslash).
bool unescapedField(const QString &text, QString *result);

#endif // TEXTESCAPE_H
