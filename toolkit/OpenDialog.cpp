// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/OpenDialog.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCompleter>
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

namespace {

enum DetailColumn
{
    SizeColumn = 1,
    TypeColumn = 2,
    DateColumn = 3,
};

// Sizes in the units the regional settings name ("8,45 кБ"): Qt's own are the binary units, which have no
// Russian names in its locale data and show as "KiB".
class TRegionalSizes : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex source = mapToSource(index);
        if (role != Qt::DisplayRole || index.column() != SizeColumn || !files || files->isDir(source))
            return QIdentityProxyModel::data(index, role);
        return QLocale::system().formattedDataSize(files->size(source), 1,
                                                   QLocale::DataSizeTraditionalFormat);
    }
};

// Qt sizes the detail view's columns for English texts ("10/29/81 02:02PM", "mp3Folder"): a Russian date
// ("24.12.2026 15:46") is cut. The date column is made as wide as the widest date of the regional format,
// and every column, once a folder's entries are known, as wide as they and its heading need.
void widenDetailColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!view || !model)
        return;
    QHeaderView* header = view->header();
    const int padding = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) +
                        2 * view->fontMetrics().averageCharWidth();
    const QString widestDate =
        QLocale::system().toString(QDateTime(QDate(2028, 12, 28), QTime(20, 48)), QLocale::ShortFormat);
    header->resizeSection(DateColumn, std::max(header->sectionSize(DateColumn),
                                               view->fontMetrics().horizontalAdvance(widestDate) + padding));
    const QAbstractItemView* entries = view;
    // The dialog grows, as far as the screen allows, so that the columns need no scrolling.
    const auto fitDialog = [&dialog, view, header] {
        const int missing = header->length() - view->viewport()->width();
        const QScreen* screen = dialog.screen();
        if (missing <= 0 || !screen)
            return;
        dialog.resize(std::min(dialog.width() + missing, screen->availableGeometry().width() * 9 / 10),
                      dialog.height());
    };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [entries, header, fitDialog] {
        for (int column : {SizeColumn, TypeColumn, DateColumn})
            header->resizeSection(column,
                                  std::max({header->sectionSize(column), entries->sizeHintForColumn(column),
                                            header->sectionSizeHint(column)}));
        fitDialog();
    });
}

} // namespace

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

QFileDialog& TOpenDialog::keptDialog()
{
    if (dialog_)
        return *dialog_;
    dialog_ = new QFileDialog(owner_);
    dialog_->setObjectName(objectName());
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setOption(QFileDialog::HideNameFilterDetails);
    dialog_->setProxyModel(new TRegionalSizes(dialog_));
    dialog_->setAcceptMode(QFileDialog::AcceptOpen);
    dialog_->setFileMode(QFileDialog::AnyFile);
    widenDetailColumns(*dialog_);
    return *dialog_;
}

// What this opening offers: the kept dialog still shows the last opening's folder, filter and typed name.
void TOpenDialog::showChoices(QFileDialog& dialog) const
{
    dialog.setWindowTitle(title_);
    const QStringList filters = NameFiltersFromClassic(filter_);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(std::max(filterIndex_, 1) - 1, filters.first()));
    }
    if (!initialDir_.isEmpty())
        dialog.setDirectory(initialDir_);
    if (auto* typedName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        typedName->clear();
    if (!fileName_.isEmpty())
        dialog.selectFile(fileName_);
}

void TOpenDialog::Prepare()
{
    // Each step in a turn of its own, a moment apart, so that the owner's first painting and the user's
    // input come between them. A dialog the user has opened meanwhile is already built.
    constexpr int StepApartMs = 50;
    if (dialog_)
        return;
    QTimer::singleShot(StepApartMs, this, [this] {
        // The style reads what its icons need (the icon theme's index, the image formats) the first time
        // one is asked for: asked here, that is not inside the dialog's building.
        if (!dialog_)
            owner_->style()->standardIcon(QStyle::SP_FileDialogToParent, nullptr, owner_);
        QTimer::singleShot(StepApartMs, this, [this] {
            if (dialog_)
                return;
            showChoices(keptDialog());
            // Drawn once where nobody sees it: the styles' icons, the files' icons and the glyphs are
            // then ready for the first showing.
            QTimer::singleShot(StepApartMs, this, [this] {
                if (dialog_ && !dialog_->isVisible())
                    dialog_->grab();
            });
        });
    });
}

bool TOpenDialog::Execute()
{
    QFileDialog& dialog = keptDialog();
    showChoices(dialog);
    const int result = dialog.exec();
    // The completion list of a name typed is a window of its own: the folder's listing, still coming in
    // after the dialog closed, would show it again over the owner, where it takes the keys.
    for (QCompleter* completer : dialog.findChildren<QCompleter*>())
        if (completer->popup())
            completer->popup()->hide();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName_ = dialog.selectedFiles().first();
    return true;
}
