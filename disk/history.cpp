#include "history.h"
#include "pathlock.h"
#include "safefs.h"
#include "textescape.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

// Past this size the history keeps only its newest lines, this many bytes
// at most, so that it never grows without bound and a trim is rare.
static const qint64 TrimAboveBytes = 1 << 20;
static const qint64 KeptBytes = TrimAboveBytes / 2;

QString History::filePath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // XDG directories must be absolute: a relative setting is ignored.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QLatin1String("/.local/state");
    return state + QLatin1String("/quillfen/history");
}

// What makes a cut line known: the first 8 hex digits of the SHA-1 of the
// rest of the line.
static QString checkOf(const QString &fields)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(fields.toUtf8(), QCryptographicHash::Sha1).toHex().left(8));
}

QString History::format(const Record &record)
{
    const QString fields
        = QStringList {record.time.toUTC().toString(Qt::ISODateWithMs), escapedField(record.link),
                       escapedField(record.before), escapedField(record.after)}
              .join(QLatin1Char('\t'));
    return QLatin1Char('#') + checkOf(fields) + QLatin1Char('\t') + fields;
}

bool History::parse(const QString &line, Record *record)
{
    QString rest = line;
    // A line of ours begins with its check: a line cut anywhere, by a kill
    // or a full disk, no longer matches it. Lines without one are read as
    // older Quillfens wrote them.
    if (line.startsWith(QLatin1Char('#'))) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0 || line.mid(1, tab - 1) != checkOf(line.mid(tab + 1)))
            return false;
        rest = line.mid(tab + 1);
    }
    const QStringList fields = rest.split(QLatin1Char('\t'));
    if (fields.size() != 4)
        return false;
    record->time = QDateTime::fromString(fields.at(0), Qt::ISODateWithMs);
    return record->time.isValid() && unescapedField(fields.at(1), &record->link)
        && !record->link.isEmpty() && unescapedField(fields.at(2), &record->before)
        && unescapedField(fields.at(3), &record->after);
}

// Rewritten whole under a new name, flushed, and renamed over the old, so
// that a kill leaves the old history or the new one, never a part.
static bool keepNewestLines(const QString &path, FsError &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error.setText(file.errorString());
        return false;
    }
    const QByteArray all = file.readAll();
    file.close();
    const int from = all.indexOf('\n', int(qMax<qint64>(0, all.size() - KeptBytes) - 1)) + 1;
    QSaveFile trimmed(path);
    if (trimmed.open(QIODevice::WriteOnly) && trimmed.write(all.mid(from)) == all.size() - from
        && trimmed.commit())
        return true;
    error.setText(trimmed.errorString());
    return false;
}

// Why the history was not written, in the system's words.
static Error notWritten(const QString &systemText)
{
    FsError system;
    system.setText(systemText);
    return Error(Error::Io, Error::HistoryWriteFailed, {}, system);
}

Error History::append(const QString &link, const QString &before, const QString &after)
{
    const QString path = filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Appenders and the trim take the history's own lock, so that no line
    // is appended to a file that a trim is about to replace.
    const PathLock lock(path + QLatin1String(".lock"), true);
    if (!lock.isLocked())
        return lock.timedOut() ? Error(Error::Busy, Error::HistoryLocked)
                               : Error(Error::Io, Error::HistoryWriteFailed, {}, lock.error());
    // Never blocks, and never writes into anything but a regular file.
    bool endsInNewline = true;
    FsError openError;
    int fd = -1;
    if (!SafeFs::openForAppend(path, &fd, &endsInNewline, openError))
        return Error(Error::Io, Error::HistoryWriteFailed, {}, openError);
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle))
        return notWritten(file.errorString());
    const Record record {QDateTime::currentDateTimeUtc(), link, before, after};
    // One write of the whole line, on a line of its own even after a line
    // cut short by a kill or a full disk: appends of other processes land
    // before or after it, never inside.
    const QByteArray line = QByteArray(endsInNewline ? "" : "\n") + format(record).toUtf8() + '\n';
    if (file.write(line) != line.size())
        return notWritten(file.errorString());
    if (file.size() <= TrimAboveBytes)
        return Error();
    file.close();
    FsError trimError;
    if (keepNewestLines(path, trimError))
        return Error();
    return Error(Error::Io, Error::HistoryWriteFailed, {}, trimError);
}

History::Reading History::read()
{
    Reading reading;
    QFile file(filePath());
    if (!file.exists())
        return reading;
    // A pipe or a device at the history's path would block the reader.
    if (!QFileInfo(file.fileName()).isFile()) {
        reading.error = Error(Error::Io, Error::HistoryNotRegular);
        return reading;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        FsError system;
        system.setText(file.errorString());
        reading.error = Error(Error::Io, Error::HistoryNotRead, {}, system);
        return reading;
    }
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // A line still being written, or cut off by a full disk, is no record.
        const bool whole = line.endsWith('\n');
        if (whole)
            line.chop(1);
        Record record;
        if (whole && parse(QString::fromUtf8(line), &record))
            reading.records.append(record);
        else if (!line.isEmpty())
            ++reading.skipped;
    }
    return reading;
}

History::Record History::Reading::latestFor(const QString &link) const
{
    for (int i = records.size() - 1; i >= 0; --i) {
        if (sameLink(records.at(i).link, link))
            return records.at(i);
    }
    return Record();
}

bool History::sameLink(const QString &recorded, const QString &link)
{
    if (recorded == link)
        return true;
    // The same name in the same folder, reached by another spelling.
    const QFileInfo a(recorded);
    const QFileInfo b(link);
    if (a.fileName() != b.fileName())
        return false;
    const QByteArray folder = SafeFs::identityOf(a.absolutePath(), true);
    return !folder.isEmpty() && folder == SafeFs::identityOf(b.absolutePath(), true);
}
