#ifndef PROGRESS_H
#define PROGRESS_H

#include <QSharedPointer>
#include <QString>

#include <functional>

class VersionActions;

// How far a copy or a hash of actions is, drawn on a terminal as one line
// redrawn ten times a second; nothing where standard error goes to a file or
// a script.
class Progress
{
public:
    // text gives the words for the bytes done and the total.
    using Text = std::function<QString(const QString &done, const QString &total)>;
    Progress(VersionActions *actions, const Text &text);

    // Draws text in the place of the line, where one was drawn.
    void replace(const QString &text) const;
    // Ends the line, where one was drawn.
    void end() const;

private:
    QSharedPointer<bool> drawn;
};

#endif // PROGRESS_H
