/*
 * Fills a combo box with the configured targets and reads them back by index: each item stores the
 * target's file under Qt::UserRole and its check command under CheckRole. Targets whose problem
 * failed are left out and returned as error text. The class also builds the texts for an empty
 * chooser and for unknown configuration keys.
 */
#include "targetchooser.h"
#include "configstore.h"
#include "configuredtarget.h"
#include "errortext.h"

#include <QComboBox>

// Where the chooser keeps a target's check command.
static const int CheckRole = Qt::UserRole + 1;

QStringList TargetChooser::fill(QComboBox *chooser)
{
    QStringList refused;
    for (const ConfiguredTarget &target : ConfiguredTarget::fromConfig(config)) {
        if (!target.problem.failed()) {
            chooser->addItem(target.label(), QVariant::fromValue(target.file));
            // count() - 1 is the index of the item just added, so the check command goes with that
            // item.
            chooser->setItemData(chooser->count() - 1, target.check, CheckRole);
        } else
            refused << ErrorText::of(target.leftOut());
    }
    return refused;
}

QFileInfo TargetChooser::link(const QComboBox *chooser, int index)
{
    return chooser->itemData(index, Qt::UserRole).value<QFileInfo>();
}

QString TargetChooser::checkCommand(const QComboBox *chooser, int index)
{
    return chooser->itemData(index, CheckRole).toString();
}

QString TargetChooser::noTargetsText()
{
    const QString found = ConfigStore::foundFile(options);
    QStringList looked;
    for (const QString &place : ConfigStore::searchPath(options))
        looked << QFileInfo(place).absoluteFilePath();
    // With no file found, every searched place is listed in absolute form, joined by " and ".
    return found.isEmpty()
        ? tr("No targets: no configuration found (looked for %1). Create it with lines of the "
             "form \"Target NAME DIR\".")
              .arg(looked.join(tr(" and ")))
        : tr("No targets in %1. Add lines of the form \"Target NAME DIR\".").arg(found);
}

QString TargetChooser::unknownKeys()
{
    QStringList unknown;
    // unknownEntries gives indices, and allLines and allKeys are both read at the same index.
    for (const int i : config.unknownEntries())
        unknown << tr("line %1: unknown key %2")
                       .arg(QString::number(config.allLines.at(i)), config.allKeys.at(i));
    return unknown.join(QLatin1String("; "));
}
