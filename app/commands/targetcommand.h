#ifndef TARGETCOMMAND_H
#define TARGETCOMMAND_H

#include "actionresult.h"
#include "command.h"

#include <QJsonArray>
#include <QJsonObject>

// A command that acts on the one target its first operand names, and tells
// what the action came to: in text the names it printed, in JSON the result,
// on a dry run the plan; every refusal on standard error.
class TargetCommand : public Command
{
    Q_DECLARE_TR_FUNCTIONS(CommandRunner)

public:
    using Command::Command;

    int run() override;

protected:
    // The action on the target's link, in a folder that could be read.
    virtual ActionResult act(const QFileInfo &link) = 0;
    // What is printed in text where the action was done.
    virtual QStringList printed(const ActionResult &) const { return {}; }
    // The command's own fields of the JSON answer.
    virtual void addFields(QJsonObject *, const ActionResult &) const { }

    // The switch's result once --check (where given) had its say.
    ActionResult checked(const QFileInfo &link, const ActionResult &switched) const;
    // Says what the action came to; its exit status.
    int finish(const ActionResult &result);

private:
    void complainAbout(const ActionResult &result, bool alreadyDone);
    QJsonObject resultJson(const ActionResult &result) const;
    QString planText(const ActionResult &result) const;
    static QJsonArray planJson(const QVector<ActionResult::Step> &plan);
    // A step of a plan as a dry run tells it; empty where it tells nothing.
    static QString stepText(const ActionResult::Step &step);
};

#endif // TARGETCOMMAND_H
