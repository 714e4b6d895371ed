/*
 * Turns text into a single-line field and back. unescapedField reverses each escape that
 * escapedField writes and refuses any other.
 */
#include "textescape.h"

#include <cctype>

QString escapedField(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        default:
            // Reached for controls other than tab, LF and CR, which the cases above take first; C0
            // and C1 controls fit in two hex digits, so U+0007 becomes \x07.
            if (c.category() == QChar::Other_Control)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out;
}

static bool isHexDigit(QChar c)
{
    // The ASCII test keeps the value within what isxdigit accepts.
    return c.unicode() < 0x80 && isxdigit(c.unicode());
}

// The character an escape's letter stands for, or a null one.
static QChar unescapedLetter(QChar letter)
{
    switch (letter.unicode()) {
    case '\\':
        return QLatin1Char('\\');
    case 't':
        return QLatin1Char('\t');
    case 'n':
        return QLatin1Char('\n');
    case 'r':
        return QLatin1Char('\r');
    default:
        return QChar();
    }
}

bool unescapedField(const QString &text, QString *result)
{
    // On a false return, this holds the text decoded before the bad escape.
    result->clear();
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\')) {
            *result += text.at(i);
            continue;
        }
        if (++i == text.size())
            return false;
        if (text.at(i) == QLatin1Char('x')) {
            // Exactly two digits follow \x, in either case: "\x41b" gives "Ab".
            const QString digits = text.mid(i + 1, 2);
            bool hex = digits.size() == 2 && isHexDigit(digits.at(0)) && isHexDigit(digits.at(1));
            if (!hex)
                return false;
            *result += QChar(digits.toUShort(&hex, 16));
            i += 2;
            continue;
        }
        const QChar plain = unescapedLetter(text.at(i));
        if (plain.isNull())
            return false;
        *result += plain;
    }
    return true;
}
