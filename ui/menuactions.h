#ifndef MENUACTIONS_H
#define MENUACTIONS_H

#include <QCoreApplication>

class QAction;
class QWidget;

// The window's menu entries that are the same for every target: their keys,
// and what About says.
class MenuActions
{
    Q_DECLARE_TR_FUNCTIONS(Body)

public:
    // The platform's quit keys, and Ctrl+Q where the platform has none (as
    // under a Windows keyboard scheme).
    static void giveQuitKeys(QAction *quit);
    // The platform's refresh keys (F5 here), and Ctrl+R as many programs
    // have.
    static void giveRefreshKeys(QAction *refresh);
    static void showAbout(QWidget *window);
};

#endif // MENUACTIONS_H
