/*
 * Keeps a list widget of image paths in step with a running mean that the caller owns. Adding and
 * removing go through callbacks: the caller changes the mean, and an item is created or deleted
 * only when the callback returns true. Each item carries the checksum handed over on adding, and
 * removal gives it back so that the caller can tell whether the file still holds the same image.
 * The static helpers do the image checks, message boxes and remembered folders around this.
 */
#include "ZebImageSeriesList.h"

#include "ZebFileDialog.h"
#include "ZebPixmapLabel.h"
#include "ZebSettings.h"

#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {
const QString kDirectoryGroup = QStringLiteral("Directory");
const QString kImageFilter = QStringLiteral("bmp (*.bmp *.BMP)");
// The checksum of what an item's file added to the mean.
constexpr int kChecksumRole = Qt::UserRole + 1;
} // namespace

ZebImageSeriesList::ZebImageSeriesList(QListWidget* list, QPushButton* deleteButton, ZebPixmapLabel* meanLabel)
    : m_list(list)
    , m_deleteButton(deleteButton)
    , m_meanLabel(meanLabel)
{
}

void ZebImageSeriesList::itemPressed(QListWidgetItem* item)
{
    m_deleteButton->setEnabled(true);
    m_list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
}

QStringList ZebImageSeriesList::addImages(const QString& folder, const Add& add)
{
    const QStringList paths =
        ZebFileDialog::getOpenFileNames(nullptr, QStringLiteral("image paths"), folder, kImageFilter);
    for (const QString& path : paths) {
        // A listed path is skipped before add runs, so one path cannot enter the mean twice.
        if (!m_list->findItems(path, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            continue;
        quint64 checksum = 0;
        if (add(path, &checksum)) {
            auto* item = new QListWidgetItem(path, m_list);
            item->setData(kChecksumRole, checksum);
        }
    }
    // Paths that add refused are included, so the caller can remember the folder even when no
    // image was taken.
    return paths;
}

QStringList ZebImageSeriesList::removeSelected(const Remove& remove)
{
    QStringList kept;
    // selectedItems() returns a list of its own, so deleting items inside the loop does not
    // disturb the iteration.
    for (QListWidgetItem* item : m_list->selectedItems()) {
        const QString path = item->text();
        if (remove(path, item->data(kChecksumRole).toULongLong())) {
            delete item;
        } else {
            // Its share stays in the mean, so the item stays too.
            item->setSelected(false);
            kept << path;
        }
    }
    return kept;
}

void ZebImageSeriesList::updateDeleteButton()
{
    // This only switches the button off; itemPressed is what switches it on.
    if (m_list->selectedItems().isEmpty())
        m_deleteButton->setEnabled(false);
}

void ZebImageSeriesList::clearMean()
{
    // The null image matters beyond the display: the shading window reads the mean so far from
    // this label and takes null as an empty series.
    m_meanLabel->setImage(QImage());
    m_meanLabel->clear();
}

bool ZebImageSeriesList::loadImage(QWidget* parent, const QString& path, const QSize& size,
                                   const QString& incompatibleText, QImage* image)
{
    if (!image->load(path)) {
        QMessageBox::critical(parent, QStringLiteral("Load Image"), path + QStringLiteral("Failed!"));
        return false;
    }
    if (image->format() != QImage::Format_Indexed8 && image->format() != QImage::Format_RGB32) {
        QMessageBox::information(parent, QStringLiteral("Load Image"),
                                 path + QStringLiteral(": Image Format Not Supported!"));
        return false;
    }
    if (size.width() != 0 && size.height() != 0 && image->size() != size) {
        QMessageBox::information(parent, QStringLiteral("Load Image:"), path + incompatibleText);
        return false;
    }
    return true;
}

void ZebImageSeriesList::showKept(QWidget* parent, const QStringList& paths, const QString& reason)
{
    if (paths.isEmpty())
        return;
    QStringList lines;
    for (const QString& path : paths)
        lines << path + reason;
    QMessageBox::information(parent, QStringLiteral("Delete Image"), lines.join(QLatin1Char('\n')));
}

QString ZebImageSeriesList::folder(const QString& key)
{
    return ZebSettings::instance().value(kDirectoryGroup, key).toString();
}

void ZebImageSeriesList::rememberFolder(const QString& key, const QString& filePath, QString* lastFolder)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (folder == *lastFolder)
        return;
    ZebSettings::instance().setValue(kDirectoryGroup, key, folder);
    *lastFolder = folder;
}
