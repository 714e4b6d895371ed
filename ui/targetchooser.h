#ifndef TARGETCHOOSER_H
#define TARGETCHOOSER_H

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

class QComboBox;

// The window's chooser of targets, filled from the configuration: each
// target's link and check command, and what the configuration could not
// give.
class TargetChooser
{
    Q_DECLARE_TR_FUNCTIONS(Body)

public:
    // Adds the configured targets that name a file; returns the others,
    // each with its line.
    static QStringList fill(QComboBox *chooser);
    static QFileInfo link(const QComboBox *chooser, int index);
    static QString checkCommand(const QComboBox *chooser, int index);
    // Why the chooser is empty, and where the configuration was looked for.
    static QString noTargetsText();
    // Configuration lines whose key the program does not know.
    static QString unknownKeys();
};

#endif // TARGETCHOOSER_H
