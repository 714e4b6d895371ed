#ifndef FSERROR_H
#define FSERROR_H

#include <QString>

// Why one file system call failed, handed to its caller: the system's error
// code and its text. Each call reports into the caller's own object, so that
// a failure is never mistaken for that of another call or thread.
class FsError
{
public:
    // What the layer found beside the system's error, where the caller acts
    // on it or a face tells it; the text is then empty, unless the system
    // had a say too.
    enum Reason {
        SystemSaid,
        Unsupported, // the file system has no hard links
        Taken, // something stands at the name asked for
        Cancelled, // the caller's progress asked to stop
        NotRegular, // anything but a regular file stands at the name
        FolderUnresolved, // the folder's real path cannot be had
        TrashUnwritable, // the home trash cannot be made or written
        NoTrashOnMount, // no trash can be had on the folder's file system
    };

    void set(int systemCode);
    void setText(const QString &message)
    {
        code = -1;
        text = message;
        reason = SystemSaid;
    }
    void setReason(Reason found)
    {
        code = -1;
        text.clear();
        reason = found;
    }
    bool failed() const { return code != 0; }

    int code = 0;
    QString text;
    Reason reason = SystemSaid;
};

#endif // FSERROR_H
