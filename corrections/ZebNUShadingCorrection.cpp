/*
 * Takes the shading window from image series to camera. Each added BMP goes into the running mean
 * of its series, whose 8-bit picture lives in the mean label and is read back from there for the
 * next image; both series share one image size. Generating makes the offsets from the dark mean
 * first, then the gains from the bright mean less those offsets; a map file fills the same two
 * maps instead. Upload packs offset and gain into one 16-bit word per pixel, writes the words in
 * blocks and then switches the correction on.
 */
#include "ZebNUShadingCorrection.h"

#include "ZebFeatureManager.h"
#include "ZebFileDialog.h"
#include "ZebLogTrace.h"
#include "ZebNUShadingMapFile.h"
#include "ZebPixmapLabel.h"
#include "ZebWaitCursor.h"
#include "ui_ZebNUShadingCorrection.h"

#include <QFile>
#include <QMessageBox>
#include <QSaveFile>

#include <cmath>

namespace {
const QString kStartFolderKey = QStringLiteral("SHCSettingsFileDir");
const QString kFolderKey = QStringLiteral("PDCSettingsFileDir");
const QString kMapFilter = QStringLiteral("bin (*.bin *.BIN)");
const QString kDefaultGainText = QStringLiteral("1.1");
const QString kDefaultOffsetText = QStringLiteral("16");
const QString kUploadTitle = QStringLiteral("Upload NUC Map");
const char* const kMapBufferFeature = "Shading_MapBuffer";
// Base address for the direct write, used when the buffer feature is not found; block offsets are
// added to it.
constexpr quint64 kMapRegister = 0x10100000;
// 256 pixel words of two bytes; an even size keeps a word from being split between two writes.
constexpr int kBlockBytes = 512;
} // namespace

ZebNUShadingCorrection::ZebNUShadingCorrection(ZebFeatureManager* deviceModule, ZebFeatureManager* remoteDevice,
                                               const QString& cameraName, bool swapBytes, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ZebNUShadingCorrection)
    , m_deviceModule(deviceModule)
    , m_remoteDevice(remoteDevice)
    , m_control(remoteDevice)
    , m_swapBytes(swapBytes)
{
    // Has to come first: it creates the widgets the two lists take as pointers. It also connects
    // the on_..._... slots by name, so renaming a slot or its widget breaks the connection without
    // a compile error.
    m_ui->setupUi(this);
    m_darkImages.reset(new ZebImageSeriesList(m_ui->listDarkImagePath, m_ui->btnDeleteDarkImage, m_ui->lblMeanImageDark));
    m_brightImages.reset(new ZebImageSeriesList(m_ui->listBrightImagePath, m_ui->btnDeleteBrightImage, m_ui->lblMeanImageBright));
    setWindowTitle(QStringLiteral("Non Uniform Shading Correction (") + cameraName + QLatin1Char(')'));
    // An accepted close deletes the object, so a plain pointer to the window kept elsewhere
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    m_lastFolder = ZebImageSeriesList::folder(kStartFolderKey);
    m_ui->TargetGainEdit->setText(kDefaultGainText);
    m_ui->TargetOffsetEdit->setText(kDefaultOffsetText);

    // Whole tab texts and buttons, also where the fonts are wider than the form's.
    m_ui->tabWidget->setUsesScrollButtons(false);
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    resize(size().expandedTo(sizeHint()));
}

// Defined here because QScopedPointer needs the complete Ui class to delete it, and only the ui_
// header provides that.
ZebNUShadingCorrection::~ZebNUShadingCorrection() = default;

// ---- Widgets of the two inputs --------------------------------------------------

ZebImageSeriesList& ZebNUShadingCorrection::_list(Input input) const
{
    return input == DarkInput ? *m_darkImages : *m_brightImages;
}

void ZebNUShadingCorrection::_rememberFolder(const QString& filePath)
{
    ZebImageSeriesList::rememberFolder(kFolderKey, filePath, &m_lastFolder);
}

// ---- Image series ---------------------------------------------------------------

void ZebNUShadingCorrection::_addImages(Input input)
{
    const QStringList paths =
        _list(input).addImages(m_lastFolder, [this, input](const QString& path, quint64* checksum) {
            // _addImage returns just success; the checksum comes by way of m_lastChecksum, which
            // must be read before the next image overwrites it.
            if (!_addImage(path, input))
                return false;
            *checksum = m_lastChecksum;
            return true;
        });
    if (!paths.isEmpty())
        _rememberFolder(paths.first());
}

bool ZebNUShadingCorrection::_addImage(const QString& path, Input input)
{
    QImage image;
    // The size is common to both series: once a 1024 x 768 dark image is in, a bright image must
    // be 1024 x 768 too. While both sides are 0, any size passes.
    if (!ZebImageSeriesList::loadImage(this, path, QSize(m_width, m_height), QStringLiteral(": incompatible image!"),
                                       &image))
        return false;
    ZebNUShadingInput& series = _input(input);
    ZebPixmapLabel* label = _list(input).meanLabel();
    // The first image's mean starts empty; later ones go into a copy of the shown mean.
    QImage mean = label->image();
    if (mean.isNull())
        mean = QImage(image.size(), QImage::Format_Grayscale8);
    // A mean still null here means that QImage could not allocate its pixels. Either failure
    // returns before the common size, the checksum or the label changes.
    if (mean.isNull() || !series.accumulate(mean, image, 1)) {
        QMessageBox::critical(this, QStringLiteral("Load Image"), QStringLiteral("Out of memory!"));
        return false;
    }
    m_width = image.width();
    m_height = image.height();
    m_lastChecksum = ZebRunningMean::checksum(image);
    label->setImage(mean);
    return true;
}

bool ZebNUShadingCorrection::_removeImage(const QString& path, Input input, quint64 checksum)
{
    QImage image;
    // The series keeps no copy of its images, so the file is loaded again to be subtracted. If a
    // pixel went in as 40 and the file now holds 90, subtracting it would take 50 too much out of
    // the sum; hence a changed size or checksum refuses the removal.
    if (!image.load(path) || image.size() != QSize(m_width, m_height) || ZebRunningMean::checksum(image) != checksum)
        return false;
    ZebPixmapLabel* label = _list(input).meanLabel();
    QImage mean = label->image();
    if (!_input(input).accumulate(mean, image, -1))
        return false;
    label->setImage(mean);
    return true;
}

void ZebNUShadingCorrection::_removeSelectedImages(Input input)
{
    ZebImageSeriesList& list = _list(input);
    const QStringList kept = list.removeSelected([this, input](const QString& path, quint64 checksum) {
        return _removeImage(path, input, checksum);
    });
    ZebImageSeriesList::showKept(this, kept, QStringLiteral(": changed or unreadable, still in the mean"));
    list.updateDeleteButton();
    ZebNUShadingInput& series = _input(input);
    // With the last image gone the series' map goes too, and the emptied label makes the next
    // _addImage start a new mean.
    if (series.count() == 0) {
        series.reset();
        list.clearMean();
        // The common size is released only when both series are empty; while bright images remain,
        // new dark ones must still match them.
        if (_input(input == DarkInput ? BrightInput : DarkInput).count() == 0) {
            m_width = 0;
            m_height = 0;
        }
    }
}

void ZebNUShadingCorrection::on_listDarkImagePath_itemPressed(QListWidgetItem* item)
{
    m_darkImages->itemPressed(item);
}

void ZebNUShadingCorrection::on_listBrightImagePath_itemPressed(QListWidgetItem* item)
{
    m_brightImages->itemPressed(item);
}

void ZebNUShadingCorrection::on_btnAddBrightImage_clicked()
{
    ZebWaitCursor cursor;
    _addImages(BrightInput);
}

void ZebNUShadingCorrection::on_btnDeleteBrightImage_clicked()
{
    _removeSelectedImages(BrightInput);
}

void ZebNUShadingCorrection::on_btnAddDarkImage_clicked()
{
    ZebWaitCursor cursor;
    _addImages(DarkInput);
}

void ZebNUShadingCorrection::on_btnDeleteDarkImage_clicked()
{
    _removeSelectedImages(DarkInput);
}

// ---- Targets and generation -----------------------------------------------------

bool ZebNUShadingCorrection::_targetGain(const QString& text, float* gain)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // toFloat also accepts "nan" and "inf", which would spread through the target into the whole
    // gain map. On failure *gain keeps its value.
    if (!ok || !std::isfinite(value))
        return false;
    *gain = value;
    return true;
}

bool ZebNUShadingCorrection::_targetOffset(const QString& text, quint16* offset)
{
    bool ok = false;
    // Only whole numbers from 0 to 65535 pass; "-1", "70000" and "16.5" clear ok.
    const ushort value = text.toUShort(&ok, 10);
    if (!ok)
        return false;
    *offset = value;
    return true;
}

void ZebNUShadingCorrection::on_Reset_clicked()
{
    m_ui->TargetGainEdit->setText(kDefaultGainText);
    m_ui->TargetOffsetEdit->setText(kDefaultOffsetText);
}

void ZebNUShadingCorrection::on_TargetOffsetEdit_editingFinished()
{
    quint16 offset = 0;
    // Only the validity of the text counts here; the parsed number is dropped, and _makeMaps
    // parses the field again.
    if (!_targetOffset(m_ui->TargetOffsetEdit->text(), &offset))
        m_ui->TargetOffsetEdit->setText(kDefaultOffsetText);
}

void ZebNUShadingCorrection::on_TargetGainEdit_editingFinished()
{
    float gain = 0.0f;
    if (!_targetGain(m_ui->TargetGainEdit->text(), &gain))
        m_ui->TargetGainEdit->setText(kDefaultGainText);
}

bool ZebNUShadingCorrection::_makeMaps()
{
    float gain = ZebNUShadingInput::kDefaultTargetGain;
    if (!_targetGain(m_ui->TargetGainEdit->text(), &gain))
        gain = ZebNUShadingInput::kDefaultTargetGain;
    quint16 offset = ZebNUShadingInput::kDefaultTargetOffset;
    if (!_targetOffset(m_ui->TargetOffsetEdit->text(), &offset))
        offset = ZebNUShadingInput::kDefaultTargetOffset;
    m_dark.setTargets(gain, offset);
    m_bright.setTargets(gain, offset);
    // Both maps come from the images: a map file's size gives way to theirs.
    m_bright.setSize(m_width, m_height);
    // The offsets must come first, because makeGainMap subtracts them from the bright mean. When
    // they fail, the null pointer makes makeGainMap return false, so an older offset map is not
    // used by mistake.
    const bool offsets = m_dark.makeOffsetMap();
    // Each gain is the average of the corrected bright mean times the target gain, divided by the
    // pixel and clamped to 1 ... 2. With average 100 and target gain 1.1 the target is 110: a
    // pixel of 80 gets 1.375, one of 50 gets 2 instead of 2.2, one of 120 gets 1.
    return m_bright.makeGainMap(offsets ? &m_dark.map() : nullptr);
}

void ZebNUShadingCorrection::on_btnGenerateMap_clicked()
{
    const bool locked = _isTLParamsLocked();
    // Both buttons go off before the checks, so a refused or failed generation leaves them off.
    m_ui->btnSaveMapToFile->setEnabled(false);
    m_ui->btnUploadMapToCam->setEnabled(false);
    if (m_ui->lblMeanImageDark->image().isNull()) {
        QMessageBox::information(this, QStringLiteral(" Generate Map  "),
                                 QStringLiteral("generate map failed: missing dark image parameter!"));
        return;
    }
    if (m_ui->lblMeanImageBright->image().isNull()) {
        QMessageBox::information(this, QStringLiteral(" Generate Map  "),
                                 QStringLiteral("generate map failed: missing bright image parameter!"));
        return;
    }
    bool made = false;
    {
        // The cursor object lives only in this inner block, so it is gone before a message box
        // opens.
        ZebWaitCursor cursor;
        made = _makeMaps();
    }
    if (made) {
        m_ui->btnSaveMapToFile->setEnabled(true);
        m_ui->btnUploadMapToCam->setEnabled(!locked);
        QMessageBox::information(this, QStringLiteral("Generate Map"), QStringLiteral(" generate map successful!"));
    } else {
        QMessageBox::critical(this, QStringLiteral("Generate Map"), QStringLiteral(" generate map failed!"));
    }
}

// ---- Map file -----------------------------------------------------------------------

bool ZebNUShadingCorrection::LoadMap()
{
    const QString path =
        ZebFileDialog::getOpenFileName(nullptr, QStringLiteral("Import Map"), m_lastFolder, kMapFilter);
    // Cleared before the cancel test: LoadMap returns false for a cancelled dialog and for a
    // failed read, and lastLoadFailed() tells the two apart.
    m_loadFailed = false;
    if (path.isEmpty())
        return false;
    QFile file(path);
    bool read = false;
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::information(this, QStringLiteral("fopen  Exception "), QStringLiteral("xx"));
    } else {
        // The maps change only when the whole file was read.
        ZebNUShadingMapFile::Maps maps;
        read = ZebNUShadingMapFile::read(file, &maps);
        if (read) {
            m_dark.setMap(maps.offsets);
            m_bright.setMap(maps.gains);
            // The bright input carries the size for the pair of maps; exportMap and
            // upload_shading_map read it there. The series' own m_width and m_height stay as they
            // are, and _makeMaps puts them back in force.
            m_bright.setSize(maps.width, maps.height);
        } else {
            QMessageBox::information(this, QStringLiteral("fread Exception "), QStringLiteral("xx"));
        }
    }
    _rememberFolder(path);
    file.close();
    m_loadFailed = !read;
    if (!read)
        QMessageBox::information(this, QStringLiteral("    Status Error: "), QStringLiteral("Error"));
    return read;
}

bool ZebNUShadingCorrection::exportMap()
{
    const QString path =
        ZebFileDialog::getSaveFileName(nullptr, QStringLiteral("Export Map "), m_lastFolder, kMapFilter);
    if (path.isEmpty())
        return false;
    ZebNUShadingMapFile::Maps maps;
    maps.width = m_bright.width();
    maps.height = m_bright.height();
    maps.offsets = m_dark.map();
    maps.gains = m_bright.map();
    // A file is replaced only by a complete map.
    QSaveFile file(path);
    // The chain stops at the first failure, and commit comes last. Without it QSaveFile discards
    // what was written, and a file already at path keeps its content.
    const bool written = m_dark.hasMap() && m_bright.hasMap() && file.open(QIODevice::WriteOnly)
        && ZebNUShadingMapFile::write(file, maps) && file.commit();
    _rememberFolder(path);
    return written;
}

void ZebNUShadingCorrection::on_btnSaveMapToFile_clicked()
{
    const bool saved = exportMap();
    QMessageBox::information(this, QStringLiteral("Save Map"),
                             saved ? QStringLiteral("save to file  successful!") : QStringLiteral("save to file  failed!"));
}

// ---- Upload ---------------------------------------------------------------------------

bool ZebNUShadingCorrection::_writeBlock(ZK_HANDLE buffer, const char* data, qint64 length, qint64 offset)
{
    // The QPointer turns null when the device module is destroyed, so this is tested for each
    // block.
    if (!m_deviceModule)
        return false;
    if (buffer != 0)
        return m_deviceModule->RegisterWrite(buffer, data, quint64(length), quint64(offset));
    // With a buffer handle the offset counts from the buffer's start; here it becomes an absolute
    // address. The third block, at offset 1024 (0x400), goes to 0x10100400.
    return m_deviceModule->DeviceWrite(kMapRegister + quint64(offset), data, quint64(length));
}

bool ZebNUShadingCorrection::upload_shading_map()
{
    // A handle of 0, from a missing feature or a remote device that is gone, does not end the
    // upload; it makes _writeBlock use the fixed address.
    const ZK_HANDLE buffer = m_remoteDevice ? m_remoteDevice->FindByName(QString::fromLatin1(kMapBufferFeature)) : 0;
    if (buffer == 0)
        ZebLogTrace(ZebLogWarning, "%s Shading_MapBuffer feature not found", "ZebNUShadingCorrection::upload_shading_map");
    // Widened before multiplying, so that the product is not computed in int. Both maps must have
    // exactly this many pixels, whether they were generated or loaded.
    const qint64 pixels = qint64(m_bright.width()) * m_bright.height();
    if (!m_dark.hasMap() || !m_bright.hasMap() || m_dark.map().size() != pixels || m_bright.map().size() != pixels) {
        QMessageBox::information(this, QStringLiteral("Upload Map"), QStringLiteral(" upload failed: missing maps"));
        return false;
    }
    // Each word holds the offset field shifted up by 10 bits and the field of gain - 1 below it.
    // The byte order is settled here, big-endian when swapping and little-endian otherwise, so the
    // words can go out as raw bytes.
    const ZebNUShadingInput::Words words =
        ZebNUShadingInput::encodeWords(m_dark.map(), m_bright.map(), m_swapBytes);
    const qint64 total = 2 * words.size();
    // encodeWords returns no words when memory runs out; without this test the loop would send
    // nothing and the correction would still be switched on.
    if (total != 2 * pixels) {
        QMessageBox::information(this, kUploadTitle, QStringLiteral("upload failed"));
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(words.constData());
    // Every block, the last partial one included, goes before the switch.
    for (qint64 offset = 0; offset < total; offset += kBlockBytes) {
        // Reports what was sent before this block. For 300 pixels, 600 bytes, the blocks are 512
        // and 88 bytes and the reports 0 and 85; 100 comes only with the final signal, after the
        // switch.
        emit actionViewerUpdateProcessBar(false, int(100 * offset / total));
        const qint64 length = qMin<qint64>(kBlockBytes, total - offset);
        // A failed write ends the upload with the earlier blocks already written and the
        // correction switch not touched.
        if (!_writeBlock(buffer, bytes + offset, length, offset)) {
            QMessageBox::information(this, kUploadTitle, QStringLiteral("upload failed"));
            return false;
        }
    }
    if (!_setControl(true)) {
        QMessageBox::information(this, kUploadTitle, QStringLiteral("upload failed: correction not switched on"));
        return false;
    }
    emit actionViewerUpdateProcessBar(true, 100);
    return true;
}

void ZebNUShadingCorrection::on_btnUploadMapToCam_clicked()
{
    // Asked again because the button's state dates from the generation and streaming may have
    // started since. upload_shading_map does not test the lock itself, so its other callers have
    // to.
    if (_isTLParamsLocked()) {
        QMessageBox::critical(this, QStringLiteral("Upload Map"),
                              QStringLiteral("stop streaming before uploading map to camera"));
        return;
    }
    // The result can be dropped: each failure path in there shows its own message box.
    upload_shading_map();
}
