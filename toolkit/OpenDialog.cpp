#include "toolkit/OpenDialog.h"

#include <algorithm>

#include <QFileDialog>

TOpenDialog::TOpenDialog(QWidget* owner, const QString& name) : QObject(owner), owner_(owner)
{
    setObjectName(name);
}

QStringList NameFiltersFromClassic(const QString& filter)
{
    const QStringList parts = filter.split(QChar('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters << parts[i].trimmed() + " (" + patterns.join(QChar(' ')) + ")";
    }
    return filters;
}

bool TOpenDialog::Execute()
{
    QFileDialog dialog(owner_, title_, initialDir_);
    dialog.setObjectName(objectName());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFiltersFromClassic(filter_);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(std::max(filterIndex_, 1) - 1, filters.first()));
    }
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().first();
    return true;
}
