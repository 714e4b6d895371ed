/*
 * Keeps key, value and rest entries from the command line or a configuration file in parallel
 * lists, looked up either exactly or without regard to case. The argc/argv constructor makes an
 * entry of each dash argument. searchPath and foundFile choose the file; readFile checks its kind
 * and size, decodes it and passes each non-blank line through add, stamping the entry with its
 * line number. add keeps the first entry per key for lookups and every entry in the "all" lists,
 * which unknownEntries and restsOf scan.
 */
#include "configstore.h"
#include "texttokens.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextStream>

ConfigStore options;
ConfigStore config;

ConfigStore::ConfigStore() = default;

ConfigStore::ConfigStore(int argc, char **argv)
{
    // argv[0] is visited like any other argument and becomes an entry only if it begins with '-'.
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromUtf8(argv[i]);
        const QString next = i < argc - 1 ? QString::fromUtf8(argv[i + 1]) : QString();
        if (argument.startsWith(QLatin1Char('-'))) {
            QString value;
            // A dash argument takes the next one as its value unless that begins with '-': "-c
            // my.cfg -v" gives -c = my.cfg and -v with an empty value. After the last argument,
            // next is empty, so i steps past the end and the loop stops.
            if (!next.startsWith(QLatin1Char('-'))) {
                value = next;
                ++i;
            }
            add(argument, value, value);
        }
    }
}

QStringList ConfigStore::searchPath(const ConfigStore &options)
{
    const QString defaultName = QStringLiteral("config.cfg");
    // -config is checked first, so when both are given -c is ignored.
    if (options.hasOption(QStringLiteral("-config")))
        return {options.option(QStringLiteral("-config"), defaultName)};
    if (options.hasOption(QStringLiteral("-c")))
        return {options.option(QStringLiteral("-c"), defaultName)};
    const QString userFolder
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (userFolder.isEmpty())
        return {defaultName};
    return {defaultName, userFolder + QStringLiteral("/quillfen/config.cfg")};
}

QString ConfigStore::foundFile(const ConfigStore &options)
{
    for (const QString &place : searchPath(options)) {
        if (QFileInfo(place).isFile())
            return QFileInfo(place).absoluteFilePath();
    }
    return QString();
}

QString ConfigStore::decode(const QByteArray &bytes)
{
    QTextCodec *fallback = nullptr;
#ifdef Q_OS_WIN
    fallback = QTextCodec::codecForLocale();
#else
    // Qt encodes file names with the locale codec on Unix, so it stays as the
    // system has it; the file's own encoding is found here instead.
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    // The state tells a fully valid decode from one with bad bytes or a multibyte sequence cut off
    // at the end.
    QTextCodec::ConverterState state;
    const QString asUtf8 = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0) {
        fallback = utf8;
        // Valid UTF-8 without a byte-order mark is returned as already decoded; where a mark is
        // present, the codec it names decodes the bytes below.
        if (QTextCodec::codecForUtfText(bytes, nullptr) == nullptr)
            return asUtf8;
    } else {
        fallback = QTextCodec::codecForName("Shift-JIS");
    }
#endif
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, fallback);
    return codec->toUnicode(bytes);
}

ConfigStore::FileProblem ConfigStore::unreadable(const QString &fileName)
{
    const QFileInfo file(fileName);
    if (!file.exists())
        return FileMissing;
    if (!file.isFile())
        return FileNotRegular;
    if (!file.isReadable())
        return FileNotReadable;
    // Only reached after readFile failed, so a file that exists, is regular and readable, yet
    // still failed to open or read, is reported as too large.
    return FileTooLarge;
}

ConfigStore::FileProblem ConfigStore::readFile(const QString &fileName)
{
    QFile file(fileName);
    const QFileInfo info(fileName);
    // Only a regular file of sane size is read: a directory, a device or a
    // pipe could block or never end.
    const bool readable
        = info.isFile() && info.size() <= MaxFileSize && file.open(QIODevice::ReadOnly);
    QByteArray bytes;
    if (readable)
        bytes = file.read(MaxFileSize + 1);
    if (!readable || bytes.size() > MaxFileSize) {
        qDebug() << "Can't open config file : " << fileName;
        return unreadable(fileName);
    }
    file.close();

    // The line ends (LF or CR LF) are cut by the stream after decoding, which
    // also keeps the bytes of a UTF-16 file intact.
    QString text = decode(bytes);
    QTextStream stream(&text, QIODevice::ReadOnly);
    int lineNumber = 0;
    while (!stream.atEnd()) {
        QString line = stripComment(stream.readLine());
        ++lineNumber;
        if (isBlank(line))
            continue;
        QString key;
        QString value;
        const QString rest = takeToken(line, &key);
        // The rest keeps everything after the key, while the value is only its first token: "Check
        // a b" gives value a and a rest holding both tokens.
        takeToken(rest, &value);
        add(key, value, rest);
        // add appends 0 for the line, so the number is set only after it.
        allLines.last() = lineNumber;
    }
    return FileRead;
}

void ConfigStore::add(const QString &key, const QString &value, const QString &rest)
{
    const QString upperKey = key.toUpper();
    // A repeated key is not stored again, so option() and value() return the first entry's value;
    // "Target" then "TARGET" gives two exact keys but one case-free key.
    if (!keys.contains(key)) {
        keys.append(key);
        keyValues.append(value);
        keyRests.append(rest);
    }
    if (!upperKeys.contains(upperKey)) {
        upperKeys.append(upperKey);
        upperValues.append(value);
        upperRests.append(rest);
    }
    // The all lists take every entry, duplicates included, and stay index-aligned with allLines.
    allKeys.append(key);
    allUpperKeys.append(upperKey);
    allValues.append(value);
    allRests.append(rest);
    allLines.append(0);
}

bool ConfigStore::hasOption(const QString &key) const
{
    return keys.contains(key);
}

QString ConfigStore::option(const QString &key, const QString &defaultValue) const
{
    const int i = keys.indexOf(key);
    return i < 0 ? defaultValue : keyValues.at(i);
}

bool ConfigStore::has(const QString &key) const
{
    return upperKeys.contains(key.toUpper());
}

QString ConfigStore::value(const QString &key, const QString &defaultValue) const
{
    const int i = upperKeys.indexOf(key.toUpper());
    return i < 0 ? defaultValue : upperValues.at(i);
}

QList<int> ConfigStore::unknownEntries() const
{
    static const QStringList known {QStringLiteral("TARGET"), QStringLiteral("CHECK"),
                                    QStringLiteral("DEBUG_TO_FILE")};
    QList<int> unknown;
    for (int i = 0; i < allUpperKeys.size(); ++i) {
        if (!known.contains(allUpperKeys.at(i)) && allLines.value(i) > 0)
            unknown << i;
    }
    return unknown;
}

QStringList ConfigStore::restsOf(const QString &key) const
{
    const QString upperKey = key.toUpper();
    QStringList rests;
    // Repeated lines yield each rest, in the order they were added.
    for (int i = 0; i < allUpperKeys.size(); ++i) {
        if (allUpperKeys.at(i) == upperKey)
            rests.append(allRests.at(i));
    }
    return rests;
}
