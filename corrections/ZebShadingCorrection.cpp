/*
 * Turns a series of flat-field images into a block gain map and moves that map between memory,
 * text files and the camera. Added images feed a running mean kept in a label, and the image of
 * that label is what a map is generated from. An import replaces the same map, which export and
 * upload then read. Upload packs the map, writes it in blocks and switches the correction on last.
 * Alignment and byte order are settled in the constructor, before a map can exist.
 */
#include "ZebShadingCorrection.h"

#include "ZebFeatureManager.h"
#include "ZebFileDialog.h"
#include "ZebPixmapLabel.h"
#include "ZebWaitCursor.h"
#include "ui_ZebShadingCorrection.h"

#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>

namespace {
const QString kShadingFolderKey = QStringLiteral("SHCSettingsFileDir");
const QString kImportFolderKey = QStringLiteral("PDCSettingsFileDir");
const QString kMapFilter = QStringLiteral("txt (*.txt *.TXT)");
const QString kUploadTitle = QStringLiteral("Upload Map");
// A map file is read up to this many characters.
constexpr qint64 kMaxMapCharacters = 60000000;
} // namespace

ZebShadingCorrection::ZebShadingCorrection(ZebFeatureManager* deviceModule, ZebFeatureManager* remoteDevice,
                                           const QString& cameraName, bool swapBytes, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ZebShadingCorrection)
    , m_deviceModule(deviceModule)
    , m_remoteDevice(remoteDevice)
    , m_control(remoteDevice)
    , m_swapBytes(swapBytes)
{
    // The form comes first: the image list is built on three of its widgets. setupUi also connects
    // the on_... slots by object name, so renaming a widget or a slot alone silently disconnects
    // it.
    m_ui->setupUi(this);
    m_images.reset(new ZebImageSeriesList(m_ui->listImagePath, m_ui->btnDeleteImage, m_ui->lblMeanImage));
    setWindowTitle(QStringLiteral("Shading Correction (") + cameraName + QLatin1Char(')'));
    // Closing deletes the object with its map and mean, while hiding keeps both; a pointer held
    // across a close has to be a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    m_lastFolder = ZebImageSeriesList::folder(kShadingFolderKey);
    _readAlignment();
    // Whole button texts, also where the fonts are wider than the form's.
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    resize(size().expandedTo(sizeHint()));
}

// Defined here because deleting the form needs the complete Ui type. m_images is declared after
// m_ui and so goes first, while the widgets it was given still exist.
ZebShadingCorrection::~ZebShadingCorrection() = default;

// ---- Camera ---------------------------------------------------------------------

bool ZebShadingCorrection::_readRegister(quint64 address, quint32* value)
{
    // With m_swapBytes set the most significant byte comes first: 00 00 00 05 gives 5, otherwise
    // 0x05000000. On failure *value is not touched.
    uchar bytes[4] = {};
    if (!m_deviceModule || !m_deviceModule->DeviceRead(address, bytes, sizeof bytes))
        return false;
    *value = m_swapBytes ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
    return true;
}

// With a revision other than 5, or an unreadable one, both offsets stay 0 and the grid starts at
// the image corner. The registers count separately, so one failed read leaves just its own offset
// at 0.
void ZebShadingCorrection::_readAlignment()
{
    QVariant revision;
    if (m_remoteDevice && m_remoteDevice->GetValue(QStringLiteral("Shading_Revision"), revision)
        && revision.isValid())
        m_revision = revision.toInt();
    if (m_revision != 5)
        return;
    // The block grid starts (-X) mod 16 pixels before the image.
    quint32 x = 0;
    // Unsigned negation wraps and the mask keeps the low four bits: X = 5 gives 11, so the first
    // block column holds image columns 0 to 4; X = 16 gives 0.
    if (_readRegister(kAlignXRegister, &x))
        m_alignX = int((0u - x) & 15u);
    quint32 y = 0;
    if (_readRegister(kAlignYRegister, &y))
        m_alignY = int((0u - y) & 15u);
}

void ZebShadingCorrection::_showUploadFailure(const QString& text)
{
    QMessageBox::information(this, kUploadTitle, text);
}

// Does not look at the stream lock; the button's slot does, and another caller has to ask for
// itself. Progress runs up twice, first while packing and then while writing, and finished is sent
// as true only once the correction is on. A failure midway leaves the blocks written so far in the
// camera.
bool ZebShadingCorrection::uploadMapToCamera()
{
    if (m_map.isEmpty()) {
        _showUploadFailure(QStringLiteral(" upload failed: empty map"));
        return false;
    }
    const QByteArray words =
        m_map.pack(m_swapBytes, [this](int percent) { emit actionViewerUpdateProcessBar(false, percent); });
    // Every value, and with an odd count the whole last word.
    const qint64 total = words.size();
    // Less than one whole block is refused: 250 values pack into 500 bytes and fail, 251 take 126
    // words, exactly 504 bytes, and pass.
    if (total < kBlockBytes || !m_deviceModule) {
        _showUploadFailure(QStringLiteral("upload failed"));
        return false;
    }
    // Held at 99 so that 100 is left to the final signal. 1000 values are 2000 bytes: the blocks
    // at 0, 504 and 1008 report 0, 25 and 50, and the remaining 488 bytes report 75.
    const qint64 valueBytes = qint64(m_map.count()) * 2;
    const auto percent = [valueBytes](qint64 offset) { return int(qMin<qint64>(99, 100 * offset / valueBytes)); };
    qint64 offset = 0;
    for (; total - offset >= kBlockBytes; offset += kBlockBytes) {
        emit actionViewerUpdateProcessBar(false, percent(offset));
        // Tested again for each block, because a slot on the signal just emitted may have led to
        // the module's deletion; the guarded pointer is then null.
        if (!m_deviceModule
            || !m_deviceModule->DeviceWrite(kMapAddress + quint64(offset), words.constData() + offset, kBlockBytes)) {
            _showUploadFailure(QStringLiteral(" upload failed"));
            return false;
        }
    }
    if (offset < total) {
        emit actionViewerUpdateProcessBar(false, percent(offset));
        if (!m_deviceModule
            || !m_deviceModule->DeviceWrite(kMapAddress + quint64(offset), words.constData() + offset,
                                            quint64(total - offset))) {
            _showUploadFailure(QStringLiteral("upload failed"));
            return false;
        }
    }
    // A map the camera does not apply is no success.
    if (!_setControl(true)) {
        _showUploadFailure(QStringLiteral("upload failed: correction not switched on"));
        return false;
    }
    emit actionViewerUpdateProcessBar(true, 100);
    return true;
}

void ZebShadingCorrection::on_btnUploadMapToCam_clicked()
{
    if (_isTLParamsLocked()) {
        QMessageBox::critical(this, kUploadTitle, QStringLiteral("stop streaming before uploading map to camera"));
        return;
    }
    uploadMapToCamera();
}

// ---- Map and files ----------------------------------------------------------------

void ZebShadingCorrection::_allocateMap(const ZebShadingMap& map)
{
    // An import passes here too, so it leaves both buttons off until the next successful
    // generation.
    m_map = map;
    m_ui->btnUploadMapToCam->setEnabled(false);
    m_ui->btnSaveMapToFile->setEnabled(false);
}

bool ZebShadingCorrection::_generateMap()
{
    const QImage mean = m_ui->lblMeanImage->image();
    if (mean.isNull())
        return false;
    _allocateMap(ZebShadingMap::generate(mean, m_alignX, m_alignY));
    return !m_map.isEmpty();
}

bool ZebShadingCorrection::importMap()
{
    const QString path = ZebFileDialog::getOpenFileName(nullptr, QStringLiteral("Import Map"),
                                                        ZebImageSeriesList::folder(kImportFolderKey), kMapFilter);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    const QString text = stream.read(kMaxMapCharacters);
    file.close();
    // Parsed into a local map, so a rejected file leaves the present map and both buttons as they
    // were.
    ZebShadingMap imported;
    switch (ZebShadingMap::read(text, &imported)) {
    case ZebShadingMap::ReadStatus::Comment:
        QMessageBox::critical(this, QStringLiteral("Load Map "), QStringLiteral("  Load Map Failed:  invalid map"));
        return false;
    case ZebShadingMap::ReadStatus::TooFewFields:
        QMessageBox::critical(this, QStringLiteral("Load Map"), QStringLiteral("  Load Map Failed:  invalid map"));
        return false;
    case ZebShadingMap::ReadStatus::Invalid:
        QMessageBox::critical(this, QStringLiteral("Load Map"), QStringLiteral("  Load Map Failed: invalid map"));
        return false;
    case ZebShadingMap::ReadStatus::Ok:
        break;
    }
    _allocateMap(imported);
    ZebImageSeriesList::rememberFolder(kImportFolderKey, path, &m_lastFolder);
    return true;
}

bool ZebShadingCorrection::exportMap()
{
    // Cleared first, so that a cancelled dialog, which also returns false, is not reported as a
    // failed write by the save button.
    m_exportFailed = false;
    const QString path = ZebFileDialog::getSaveFileName(nullptr, QStringLiteral("Export Map "),
                                                        ZebImageSeriesList::folder(kShadingFolderKey), kMapFilter);
    if (path.isEmpty())
        return false;
    // Written aside and put in place whole: a failed write keeps the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !m_map.write(file) || !file.commit()) {
        m_exportFailed = true;
        return false;
    }
    ZebImageSeriesList::rememberFolder(kShadingFolderKey, path, &m_lastFolder);
    return true;
}

void ZebShadingCorrection::on_btnSaveMapToFile_clicked()
{
    if (exportMap())
        QMessageBox::information(this, QStringLiteral("Save Map"), QStringLiteral("save to file  successful!"));
    else if (m_exportFailed)
        QMessageBox::critical(this, QStringLiteral("Save Map"), QStringLiteral("save to file failed!"));
}

void ZebShadingCorrection::on_btnGenerateMap_clicked()
{
    ZebWaitCursor cursor;
    // A locked stream does not prevent generating or saving; it only keeps the upload button off
    // afterwards.
    const bool locked = _isTLParamsLocked();
    m_ui->btnSaveMapToFile->setEnabled(false);
    m_ui->btnUploadMapToCam->setEnabled(false);
    if (m_ui->lblMeanImage->image().isNull()) {
        cursor.restore();
        QMessageBox::information(this, QStringLiteral(" Generate Map  "),
                                 QStringLiteral("generate map failed: missing image parameters"));
        return;
    }
    if (_generateMap()) {
        cursor.restore();
        m_ui->btnSaveMapToFile->setEnabled(true);
        m_ui->btnUploadMapToCam->setEnabled(!locked);
        QMessageBox::information(this, QStringLiteral("Generate Map"), QStringLiteral(" generate map successful!"));
        return;
    }
    cursor.restore();
    QMessageBox::critical(this, QStringLiteral("Generate Map"), QStringLiteral(" generate map failed!"));
}

// ---- Image series -------------------------------------------------------------------

QImage ZebShadingCorrection::meanImage() const
{
    return m_ui->lblMeanImage->image();
}

void ZebShadingCorrection::_addImages()
{
    // The callback hands over a checksum for each accepted image; m_lastChecksum is current here
    // because _addImage sets it just before returning true.
    const QStringList paths = m_images->addImages(m_lastFolder, [this](const QString& path, quint64* checksum) {
        if (!_addImage(path))
            return false;
        *checksum = m_lastChecksum;
        return true;
    });
    if (!paths.isEmpty())
        ZebImageSeriesList::rememberFolder(kShadingFolderKey, paths.first(), &m_lastFolder);
}

bool ZebShadingCorrection::_addImage(const QString& path)
{
    QImage image;
    if (!ZebImageSeriesList::loadImage(this, path, QSize(m_width, m_height), QStringLiteral(": Incompatible Image!"),
                                       &image))
        return false;
    QImage mean = m_ui->lblMeanImage->image();
    const bool first = mean.isNull();
    // The first image starts a grey mean of its own size. If the memory for it is lacking, the
    // QImage stays null and the image is turned down below.
    if (first)
        mean = QImage(image.size(), QImage::Format_Grayscale8);
    const bool added = !mean.isNull() && m_accumulator.accumulate(mean, image, 1);
    if (added) {
        m_ui->lblMeanImage->setImage(mean);
        m_width = image.width();
        m_height = image.height();
    } else if (!first) {
        QMessageBox::information(this, QStringLiteral("setImage:"), path + QStringLiteral(": setImage image failed!"));
    }
    if (!added) {
        QMessageBox::critical(this, QStringLiteral("Load Image"), QStringLiteral("Out of memory!"));
        return false;
    }
    m_lastChecksum = ZebRunningMean::checksum(image);
    return true;
}

// Takes an image out by loading its file again and accumulating it with weight -1 against the 1 of
// _addImage. This needs the very pixels once added, hence the comparison of size and checksum. A
// mismatch returns false without a message, as the delete slot names the kept files afterwards.
bool ZebShadingCorrection::_removeImage(const QString& path, quint64 checksum)
{
    QImage image;
    if (!image.load(path)) {
        QMessageBox::critical(this, QStringLiteral("Load Image"), path + QStringLiteral("Failed!"));
        return false;
    }
    if ((m_width != 0 && m_height != 0 && image.size() != QSize(m_width, m_height))
        || ZebRunningMean::checksum(image) != checksum)
        return false;
    QImage mean = m_ui->lblMeanImage->image();
    if (!m_accumulator.accumulate(mean, image, -1))
        return false;
    // With the last image gone the size is dropped too, so the next series may have another one.
    if (m_accumulator.count() == 0)
        _clearMean();
    else
        m_ui->lblMeanImage->setImage(mean);
    return true;
}

void ZebShadingCorrection::_clearMean()
{
    m_accumulator.reset();
    m_images->clearMean();
    m_width = 0;
    m_height = 0;
}

void ZebShadingCorrection::on_listImagePath_itemPressed(QListWidgetItem* item)
{
    m_images->itemPressed(item);
}

void ZebShadingCorrection::on_btnAddImage_clicked()
{
    ZebWaitCursor cursor;
    _addImages();
}

void ZebShadingCorrection::on_btnDeleteImage_clicked()
{
    ZebWaitCursor cursor;
    QStringList kept = m_images->removeSelected(
        [this](const QString& path, quint64 checksum) { return _removeImage(path, checksum); });
    // A file that is gone needs no word.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const QString& path) { return !QFileInfo::exists(path); }),
               kept.end());
    cursor.restore();
    ZebImageSeriesList::showKept(this, kept, QStringLiteral(": changed, still in the mean"));
    m_images->updateDeleteButton();
    if (m_accumulator.count() == 0)
        _clearMean();
}
