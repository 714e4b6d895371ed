/*
 * Sets up the window's fixed menu entries: the quit and refresh actions get the platform's
 * standard bindings with the extra keys appended only where missing, so no sequence is listed
 * twice, and About names the build, the running Qt and the configuration file found.
 */
#include "menuactions.h"
#include "configstore.h"

#include <QAction>
#include <QKeySequence>
#include <QMessageBox>

void MenuActions::giveQuitKeys(QAction *quit)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (!keys.contains(QKeySequence(Qt::CTRL | Qt::Key_Q)))
        keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
    quit->setShortcuts(keys);
}

void MenuActions::giveRefreshKeys(QAction *refresh)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Refresh);
    for (const QKeySequence &key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        if (!keys.contains(key))
            keys << key;
    }
    refresh->setShortcuts(keys);
}

void MenuActions::showAbout(QWidget *window)
{
    const QString found = ConfigStore::foundFile(options);
    QMessageBox::about(
        window, tr("About Quillfen"),
        tr("<p><b>Quillfen</b> %1</p><p>Chooses which stored version of a program its link "
           "points to.</p><p>MIT licence. Uses Qt %2 under the LGPL.</p><p>Configuration: %3</p>")
            .arg(QStringLiteral(QUILLFEN_VERSION), QString::fromLatin1(qVersion()),
                 found.isEmpty() ? tr("none found") : found.toHtmlEscaped()));
}
