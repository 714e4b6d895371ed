#ifndef TRASHFLOW_H
#define TRASHFLOW_H

#include "actionresult.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <functional>

class QWidget;

// Moving versions to the trash, one or those a clean-up chose: the user is
// asked first, naming them and what a clean-up keeps and why.
class TrashFlow
{
    Q_DECLARE_TR_FUNCTIONS(Body)

public:
    using Report = std::function<void(const ActionResult &result)>;
    // report hears what the move came to.
    TrashFlow(QWidget *window, const Report &report);

    // Asks which versions of the target's to move, offering the older ones.
    void cleanUp(const QFileInfo &target, const QString &targetName) const;
    void moveToTrash(const QFileInfo &target, const QString &targetName, const QStringList &names,
                     const QVector<QPair<QString, Error>> &kept = {}) const;

private:
    bool confirmed(const QString &targetName, const QStringList &names,
                   const QVector<QPair<QString, Error>> &kept) const;

    QWidget *window;
    Report report;
};

#endif // TRASHFLOW_H
