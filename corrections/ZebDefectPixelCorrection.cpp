/*
 * Builds a defect pixel map and moves it between image series, text files and the camera. Loaded
 * images are accumulated into a dark and a bright mean, which the two mean labels hold; generating
 * runs the detectors on these means and collects the flagged pixels in m_map, which can then be
 * saved or encoded into words and uploaded. Import and download build a map aside and install it
 * through _replaceMap(), which also disables saving and uploading. Camera settings are read and
 * written either as named features or as registers, depending on m_useRegisters, while the map
 * words themselves always go through the device module.
 */
#include "ZebDefectPixelCorrection.h"

#include "ZebFeatureManager.h"
#include "ZebFileDialog.h"
#include "ZebPixmapLabel.h"
#include "ZebSettings.h"
#include "ZebWaitCursor.h"
#include "ui_ZebDefectPixelCorrection.h"

#include <QFile>
#include <QMessageBox>
#include <QSaveFile>
#include <QtEndian>

namespace {
const char* const kEnableFeature = "DefectPixelCorrectionEnable_Control";
const char* const kSelectFeature = "DefectPixelCorrection_MapSelect";
const char* const kSizeFeature = "DefectPixelCorrection_MapSize";
const char* const kMaxSizeFeature = "DefectPixelCorrection_MapMaxSize";
constexpr quint64 kControlRegister = 0x10004000;
constexpr quint64 kSelectRegister = 0x10004014;
constexpr quint64 kClearRegister = 0x10004018;
constexpr quint64 kSizeRegister = 0x1000401C;
constexpr quint64 kMaxSizeRegister = 0x10004020;
constexpr quint64 kMapRegister = 0x10025000;
// Stands in when the camera does not give a usable sensor size.
const QSize kDefaultFrame(1280, 1024);
// No camera map holds more words; a larger capacity read from a camera is cut
// to it, so that no buffer grows past reason.
constexpr quint32 kMaxMapWords = 1u << 22;

// The same key serves for reading the start folder of the dialogs and for remembering the last one
// used.
const QString kFolderKey = QStringLiteral("PDCSettingsFileDir");
const QString kMapFilter = QStringLiteral("txt (*.txt *.TXT)");
const QString kUploadTitle = QStringLiteral(" Upload Defect Pixel Map ");

// A missing manager counts as a failed read, so the callers need no check of their own.
bool readFeature(ZebFeatureManager* manager, const char* name, QVariant& value)
{
    return manager && manager->GetValue(QString::fromLatin1(name), value);
}
} // namespace

ZebDefectPixelCorrection::ZebDefectPixelCorrection(ZebFeatureManager* deviceModule, ZebFeatureManager* remoteDevice,
                                                   const QString& cameraName, bool useRegisters, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(new Ui::ZebDefectPixelCorrection)
    , m_deviceModule(deviceModule)
    , m_remoteDevice(remoteDevice)
    , m_useRegisters(useRegisters)
{
    m_ui->setupUi(this);
    // The lists work on widgets of the form, so setupUi() has to come first.
    m_darkImages.reset(new ZebImageSeriesList(m_ui->listDarkImagePath, m_ui->btnDeleteDarkImage, m_ui->lblMeanImageDark));
    m_brightImages.reset(new ZebImageSeriesList(m_ui->listBrightImagePath, m_ui->btnDeleteBrightImage, m_ui->lblMeanImageBright));
    setWindowTitle(QStringLiteral("Defect Pixel Correction (") + cameraName + QLatin1Char(')'));
    // Closing the window deletes it. It must therefore be created with new, and no plain pointer
    // to it may be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    m_lastFolder = ZebImageSeriesList::folder(kFolderKey);

    // A colour camera's map comes from dark images alone.
    QVariant filter(0);
    if (readFeature(m_remoteDevice, "PixelColorFilter", filter) && filter.isValid() && filter.toLongLong() != 0) {
        m_colour = true;
        // Without the bright tab no bright series can be added; m_colour later sends generation
        // down the dark-only path.
        m_ui->tabWidget->removeTab(1);
    }

    _loadPatterns(ZebSettings::instance().defectMatch());

    QVariant revision(3);
    // The revision decides how map words are encoded and decoded; revision 4 also has a pattern
    // code computed for the entries. If it cannot be read, m_revision keeps its initial value.
    if (readFeature(m_remoteDevice, "DefectPixelCorrection_Revision", revision) && revision.isValid())
        m_revision = revision.toInt();

    // Whole tab texts and buttons, also where the fonts are wider than the form's.
    m_ui->tabWidget->setUsesScrollButtons(false);
    setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    resize(size().expandedTo(sizeHint()));
}

ZebDefectPixelCorrection::~ZebDefectPixelCorrection() = default;

// ---- Camera settings --------------------------------------------------------

bool ZebDefectPixelCorrection::_readRegister(quint64 address, quint32* value)
{
    // *value is written only after a successful read, so on failure the caller keeps what it had.
    uchar bytes[4] = {};
    if (!m_deviceModule || !m_deviceModule->DeviceRead(address, bytes, sizeof bytes))
        return false;
    *value = _wordAt(bytes);
    return true;
}

bool ZebDefectPixelCorrection::_writeRegister(quint64 address, quint32 value)
{
    const QByteArray bytes = _wordBytes(value);
    return m_deviceModule && m_deviceModule->DeviceWrite(address, bytes.constData(), quint64(bytes.size()));
}

// Lays out a word in the camera's byte order, for single registers and map words alike. 0x10004000
// becomes 10 00 40 00 with m_swapBytes set and 00 40 00 10 without.
QByteArray ZebDefectPixelCorrection::_wordBytes(quint32 word) const
{
    QByteArray bytes(4, Qt::Uninitialized);
    if (m_swapBytes)
        qToBigEndian(word, bytes.data());
    else
        qToLittleEndian(word, bytes.data());
    return bytes;
}

// The inverse of _wordBytes(). Both must follow the same flag, or a downloaded word would be read
// with its bytes reversed.
quint32 ZebDefectPixelCorrection::_wordAt(const uchar* bytes) const
{
    return m_swapBytes ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
}

// The one place where a read chooses between feature and register. A register word is wrapped in a
// QVariant, so that callers convert both kinds in the same way.
bool ZebDefectPixelCorrection::_readSetting(const char* feature, quint64 address, QVariant& value)
{
    if (!m_useRegisters)
        return readFeature(m_remoteDevice, feature, value);
    quint32 word = 0;
    if (!_readRegister(address, &word))
        return false;
    value = QVariant::fromValue(word);
    return true;
}

bool ZebDefectPixelCorrection::_getMapSelect(QVariant& value)
{
    return _readSetting(kSelectFeature, kSelectRegister, value);
}

bool ZebDefectPixelCorrection::_getMapSize(QVariant& value)
{
    return _readSetting(kSizeFeature, kSizeRegister, value);
}

bool ZebDefectPixelCorrection::_getMapMaxSize(QVariant& value)
{
    return _readSetting(kMaxSizeFeature, kMaxSizeRegister, value);
}

bool ZebDefectPixelCorrection::_setMapSelect(const QVariant& value)
{
    if (!m_useRegisters)
        return m_remoteDevice && m_remoteDevice->SetValue(QString::fromLatin1(kSelectFeature), value);
    return _writeRegister(kSelectRegister, quint32(value.toInt()));
}

// If the state cannot be read, on stays untouched; the caller has to preset it.
void ZebDefectPixelCorrection::_getCorrectionEnable(bool& on)
{
    if (!m_useRegisters) {
        QVariant value;
        if (readFeature(m_remoteDevice, kEnableFeature, value) && value.isValid())
            on = value.toLongLong() != 0;
        return;
    }
    quint32 word = 0;
    // Only bit 0 of the control register is the switch.
    if (_readRegister(kControlRegister, &word))
        on = (word & 1u) != 0;
}

bool ZebDefectPixelCorrection::_setCorrectionEnable(bool on)
{
    if (!m_useRegisters)
        return m_remoteDevice && m_remoteDevice->SetValue(QString::fromLatin1(kEnableFeature), on ? 1 : 0);
    // The register is read first because its other bits must survive the write: 0x6 becomes 0x7
    // when switching on, and 0x7 becomes 0x6 when switching off. If the read fails nothing is
    // written, since the other bits would be unknown.
    quint32 word = 0;
    if (!_readRegister(kControlRegister, &word))
        return false;
    word = on ? word | 1u : word & ~1u;
    return _writeRegister(kControlRegister, word);
}

bool ZebDefectPixelCorrection::_isTLParamsLocked()
{
    QVariant value(0);
    // Only a value of exactly 1 counts as locked; one that cannot be read counts as not locked.
    return readFeature(m_remoteDevice, "TLParamsLocked", value) && value.isValid() && value.toLongLong() == 1;
}

bool ZebDefectPixelCorrection::_readCapacity(quint32* capacity)
{
    QVariant value;
    bool ok = false;
    // ok stays false when the read fails, so a failed read, a value that is no number and a
    // negative one all end in false. 0 is a valid answer, and callers that need room must test for
    // it themselves. A camera reporting 5000000 words gives 4194304.
    const qint64 n = _getMapMaxSize(value) && value.isValid() ? value.toLongLong(&ok) : -1;
    if (!ok || n < 0)
        return false;
    *capacity = quint32(qMin<qint64>(n, kMaxMapWords));
    return true;
}

// ---- The map -------------------------------------------------------------------

void ZebDefectPixelCorrection::_resetMap()
{
    // The capacity is asked from the camera again on each reset. If it cannot be read, the map is
    // reset to a capacity of 0.
    quint32 capacity = 0;
    if (!_readCapacity(&capacity))
        capacity = 0;
    ZebDefectPixelMap empty;
    empty.reset(capacity);
    _replaceMap(empty);
}

// Each change of the whole map passes through here. Both buttons go off with it, and
// on_btnGenerateMap_clicked() switches them on again once it has filled the new map.
void ZebDefectPixelCorrection::_replaceMap(const ZebDefectPixelMap& map)
{
    m_map = map;
    m_ui->btnUploadMapToCam->setEnabled(false);
    m_ui->btnSaveMapToFile->setEnabled(false);
}

void ZebDefectPixelCorrection::_loadPatterns(QSettings* settings)
{
    // Without settings the present templates stay. With them the list is replaced as a whole, also
    // by an empty one if load() rejects the file.
    if (settings)
        m_templates = ZebDefectMatchTemplate::load(settings);
}

QSize ZebDefectPixelCorrection::_sensorFrame()
{
    QVariant width;
    QVariant height;
    // Both sides must be readable and positive; otherwise the default replaces both, so that a
    // read width is never paired with a default height.
    if (readFeature(m_remoteDevice, "SensorWidth", width) && readFeature(m_remoteDevice, "SensorHeight", height)
        && width.toLongLong() > 0 && height.toLongLong() > 0)
        return QSize(width.toInt(), height.toInt());
    return kDefaultFrame;
}

void ZebDefectPixelCorrection::_computePatternCodes()
{
    // Works on m_map in place, whereas _importMap() computes the codes on its own map before
    // installing it.
    const QSize frame = _sensorFrame();
    m_map.computeCodes(m_templates, frame.width(), frame.height());
}

// ---- Files ------------------------------------------------------------------------

void ZebDefectPixelCorrection::_rememberFolder(const QString& filePath)
{
    ZebImageSeriesList::rememberFolder(kFolderKey, filePath, &m_lastFolder);
}

bool ZebDefectPixelCorrection::_importMap()
{
    const QString path = ZebFileDialog::getOpenFileName(nullptr, QStringLiteral("Import Map"),
                                                        ZebImageSeriesList::folder(kFolderKey), kMapFilter);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The new map is built aside: the window's map stays unless all went well.
    quint32 capacity = 0;
    if (!_readCapacity(&capacity)) {
        QMessageBox::information(this, QStringLiteral("Import Map"),
                                 QStringLiteral("Import Map Failed: map capacity unreadable"));
        return false;
    }
    ZebDefectPixelMap imported;
    // The capacity must be set before reading, because it decides how many entries fit and how
    // many are counted as dropped.
    imported.reset(capacity);
    const ZebDefectPixelMap::ReadResult read = imported.read(file);
    // The file's own error state is tested too, so that a read error is not taken for the end of
    // the map.
    if (!read.complete || file.error() != QFileDevice::NoError)
        return false;
    // Remembered only now, so that a file that could not be read does not change the start folder.
    _rememberFolder(path);
    if (m_revision == 4) {
        const QSize frame = _sensorFrame();
        // Computed before _replaceMap(), so that the window never holds a revision 4 map whose
        // codes are still to come.
        imported.computeCodes(m_templates, frame.width(), frame.height());
    }
    _replaceMap(imported);
    // A map that does not fit is still imported as far as it goes. With 5000 entries and 904 of
    // them dropped, the user reads "904 of 5000 entries dropped: map capacity 4096".
    if (read.dropped > 0)
        QMessageBox::information(this, QStringLiteral("Import Map"),
                                 QStringLiteral("%1 of %2 entries dropped: map capacity %3")
                                     .arg(read.dropped)
                                     .arg(read.offered)
                                     .arg(capacity));
    return true;
}

bool ZebDefectPixelCorrection::_exportMap()
{
    const QString path = ZebFileDialog::getSaveFileName(nullptr, QStringLiteral("Export Map "),
                                                        ZebImageSeriesList::folder(kFolderKey), kMapFilter);
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed
    // write therefore leaves an existing map file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    if (!m_map.write(file) || !file.commit())
        return false;
    _rememberFolder(path);
    return true;
}

void ZebDefectPixelCorrection::on_btnSaveMapToFile_clicked()
{
    if (_exportMap())
        QMessageBox::information(this, QStringLiteral("Save Map"), QStringLiteral("save to file  successful!"));
    else
        QMessageBox::critical(this, QStringLiteral("Save Map"), QStringLiteral("save to file failed!"));
}

// ---- Camera transfer -------------------------------------------------------------

bool ZebDefectPixelCorrection::_downloadMap()
{
    quint32 capacity = 0;
    if (!_readCapacity(&capacity) || capacity == 0) {
        QMessageBox::information(this, QString(), QStringLiteral(" Download Map Failed: empty map!"));
        return false;
    }
    QVariant size;
    // A size that is unreadable or negative counts as 0, which leads to an empty map and not to a
    // failure.
    const quint32 stored = _getMapSize(size) && size.isValid() ? quint32(qMax<qint64>(size.toLongLong(), 0)) : 0;
    // Never more words than the map can hold, whatever the camera claims.
    const quint32 words = qMin(stored, capacity);
    // words is at most 4194304 here, thanks to the limit in _readCapacity(), so the 16777216 bytes
    // still fit an int.
    QByteArray bytes(int(words) * 4, '\0');
    // With no words stored the device is not asked at all.
    if (words > 0
        && (!m_deviceModule || !m_deviceModule->DeviceRead(kMapRegister, bytes.data(), quint64(bytes.size()))))
        return false;

    ZebDefectPixelMap downloaded;
    downloaded.reset(capacity);
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (quint32 i = 0; i < words; ++i) {
        // Word 3 is taken from bytes 12 to 15, in the byte order that _wordAt() applies.
        const quint32 word = _wordAt(data + 4 * i);
        // The end word closes the map early; what follows it in the buffer is not decoded.
        if (word == ZebDefectPixelMap::kEndWord)
            break;
        const ZebDefectPixelEntry entry = ZebDefectPixelMap::decode(word, m_revision);
        downloaded.add(entry.x, entry.y, entry.value);
    }
    // Reached only after the whole read went well; until then the window keeps its old map.
    _replaceMap(downloaded);
    return true;
}

// The order matters: check the selected map, encode, clear, write, then switch the correction on.
// Everything that can be refused without touching the camera is tested before the clear register
// is written.
bool ZebDefectPixelCorrection::_uploadMapToCamera()
{
    QVariant selected;
    if (!_getMapSelect(selected) || !selected.isValid()) {
        QMessageBox::information(this, QString(), QStringLiteral("get selected map failed!"));
        return false;
    }
    const qint64 map = selected.toLongLong();
    // Map 0 is the factory map and is refused here, before any register is written.
    if (map == 0) {
        QMessageBox::information(this, kUploadTitle,
                                 QStringLiteral(" Upload Failed:  upload to factory map protected !"));
        return false;
    }
    // The words first, so that nothing is sent for a map without one.
    const QVector<ZebDefectPixelEntry>& entries = m_map.entries();
    QByteArray words;
    int outOfRange = 0;
    for (int j = 0; j < entries.size(); ++j) {
        // Progress in percent: entry 50 of 200 reports 25. The product is formed in 64 bits, and
        // the division cannot meet a zero because the loop does not run for an empty map.
        emit actionViewerUpdateProcessBar(false, int(qint64(j) * 100 / entries.size()));
        quint32 word = 0;
        switch (ZebDefectPixelMap::encode(entries[j], m_revision, &word)) {
        case ZebDefectPixelMap::Encoding::Word:
            words += _wordBytes(word);
            break;
        // Counted and reported after the upload; such an entry does not keep the others from being
        // sent. A NotSent entry is left out without being counted.
        case ZebDefectPixelMap::Encoding::OutOfRange:
            ++outOfRange;
            break;
        case ZebDefectPixelMap::Encoding::NotSent:
            break;
        }
    }
    if (!m_map.hasStorage() || words.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Upload Defect Pixel Map "),
                                 QStringLiteral("upload failed: empty map"));
        return false;
    }
    // The number of the selected map is the value written, so exactly that map is cleared. If the
    // write fails, the upload ends before any map word is sent.
    if (!_writeRegister(kClearRegister, quint32(map))) {
        QMessageBox::information(this, QStringLiteral(" Clear map failed         "), QStringLiteral("Protected map"));
        return false;
    }
    // All words go out in one block of 4 bytes each, so three entries make a write of 12 bytes.
    if (!m_deviceModule || !m_deviceModule->DeviceWrite(kMapRegister, words.constData(), quint64(words.size()))) {
        QMessageBox::information(this, kUploadTitle, QStringLiteral(" Upload Failed"));
        return false;
    }
    // Empties the window's map and disables both buttons, so the same map is not sent twice.
    // entries refers into m_map and must not be used for the old entries after this.
    _resetMap();
    // The words are already in the camera at this point; a failure here concerns only the switch,
    // which is why the message says that the map was uploaded.
    if (!_setCorrectionEnable(true)) {
        QMessageBox::information(this, kUploadTitle, QStringLiteral("map uploaded, correction not switched on"));
        return false;
    }
    if (outOfRange > 0)
        QMessageBox::information(this, kUploadTitle,
                                 QStringLiteral("%1 entries not uploaded: position or code out of range")
                                     .arg(outOfRange));
    emit actionViewerUpdateProcessBar(true, 100);
    return true;
}

void ZebDefectPixelCorrection::on_btnUploadMapToCam_clicked()
{
    // Tested before anything else, so that a running stream is not disturbed by clearing or
    // writing a map.
    if (_isTLParamsLocked()) {
        QMessageBox::critical(this, QStringLiteral("Upload Map"),
                              QStringLiteral("stop streaming before uploading map to camera"));
        return;
    }
    // The result is not needed here, as _uploadMapToCamera() tells the user about its failures
    // itself.
    _uploadMapToCamera();
}

// ---- Image series ---------------------------------------------------------------

ZebImageSeriesList& ZebDefectPixelCorrection::_list(int list) const
{
    // Any value other than DarkList selects the bright series.
    return list == DarkList ? *m_darkImages : *m_brightImages;
}

void ZebDefectPixelCorrection::_addImages(int list)
{
    const QStringList paths =
        _list(list).addImages(m_lastFolder, [this, list](const QString& path, quint64* checksum) {
            // _addImage() leaves the checksum in m_lastChecksum. It is handed to the list at once,
            // before the next image overwrites it, and comes back in _removeImage().
            if (!_addImage(path, list))
                return false;
            *checksum = m_lastChecksum;
            return true;
        });
    if (!paths.isEmpty())
        _rememberFolder(paths.first());
}

bool ZebDefectPixelCorrection::_addImage(const QString& path, int list)
{
    QImage image;
    // Both series share m_width and m_height, because their masks are later combined pixel by
    // pixel.
    if (!ZebImageSeriesList::loadImage(this, path, QSize(m_width, m_height), QStringLiteral(": incompatible image!"),
                                       &image))
        return false;
    m_width = image.width();
    m_height = image.height();
    ZebPixmapLabel* label = _list(list).meanLabel();
    QImage mean = label->image();
    // No mean yet means that this is the first image of the series. QImage reports a failed
    // allocation as a null image, hence the second test.
    if (mean.isNull()) {
        mean = QImage(image.size(), QImage::Format_Grayscale8);
        if (mean.isNull()) {
            QMessageBox::critical(this, QStringLiteral("Load Image"), QStringLiteral("Out of memory!"));
            return false;
        }
    }
    // The mean is changed in a local image and goes to the label only after success, so a failed
    // step leaves the shown mean as it was.
    if (!_detector(list).accumulate(mean, image, 1)) {
        QMessageBox::critical(this, QStringLiteral("Load Image"), QStringLiteral("Out of memory!"));
        return false;
    }
    m_lastChecksum = ZebRunningMean::checksum(image);
    label->setImage(mean);
    return true;
}

bool ZebDefectPixelCorrection::_removeImage(const QString& path, int list, quint64 checksum)
{
    QImage image;
    // The pixels are not kept in memory, so the file is loaded again to take it out of the mean.
    // Size and checksum must be those of the image once added, since subtracting other pixels
    // would spoil the mean.
    if (!image.load(path) || image.size() != QSize(m_width, m_height) || ZebRunningMean::checksum(image) != checksum)
        return false;
    ZebPixmapLabel* label = _list(list).meanLabel();
    QImage mean = label->image();
    // The weight -1 undoes the +1 of _addImage().
    if (!_detector(list).accumulate(mean, image, -1))
        return false;
    label->setImage(mean);
    return true;
}

void ZebDefectPixelCorrection::_deleteSelectedImages(int list)
{
    // Paths whose removal returned false come back in kept and are named to the user, because they
    // still count in the mean.
    const QStringList kept = _list(list).removeSelected([this, list](const QString& path, quint64 checksum) {
        return _removeImage(path, list, checksum);
    });
    ZebImageSeriesList::showKept(this, kept, QStringLiteral(": changed or unreadable, still in the mean"));
}

void ZebDefectPixelCorrection::_afterDelete(int list)
{
    _list(list).deleteButton()->setEnabled(false);
    ZebDefectPixelDetector& detector = _detector(list);
    // With its last image gone, the series starts afresh: detector and shown mean are both
    // cleared.
    if (detector.imageCount() == 0) {
        detector.reset();
        _list(list).clearMean();
        // The common size is given up only when the other series is empty too. If two bright
        // images of 1280 x 1024 remain, new dark images still have to match them.
        if (_detector(list == DarkList ? BrightList : DarkList).imageCount() == 0) {
            m_width = 0;
            m_height = 0;
        }
    }
}

void ZebDefectPixelCorrection::on_listDarkImagePath_itemPressed(QListWidgetItem* item)
{
    m_darkImages->itemPressed(item);
}

void ZebDefectPixelCorrection::on_listBrightImagePath_itemPressed(QListWidgetItem* item)
{
    m_brightImages->itemPressed(item);
}

void ZebDefectPixelCorrection::on_btnAddBrightImage_clicked()
{
    ZebWaitCursor cursor;
    _addImages(BrightList);
}

void ZebDefectPixelCorrection::on_btnDeleteBrightImage_clicked()
{
    // The removal must come first, because _afterDelete() judges by the number of images left in
    // the detector.
    _deleteSelectedImages(BrightList);
    _afterDelete(BrightList);
}

void ZebDefectPixelCorrection::on_btnAddDarkImage_clicked()
{
    ZebWaitCursor cursor;
    _addImages(DarkList);
}

void ZebDefectPixelCorrection::on_btnDeleteDarkImage_clicked()
{
    _deleteSelectedImages(DarkList);
    _afterDelete(DarkList);
}

// ---- Generation -----------------------------------------------------------------

int ZebDefectPixelCorrection::_collectMap(bool dark, bool bright)
{
    // Row order; a mask of another size (never expected) takes no part.
    const int width = m_width;
    int leftOut = 0;
    // A series that gave no detection takes part with an empty mask.
    ZebDefectPixelDetector::forEachFlagged(dark ? m_dark.mask() : QByteArray(), bright ? m_bright.mask() : QByteArray(),
                                           m_width * m_height, [&](int i) {
                                               // The index runs row by row: with a width of 1280, i
                                               // = 2565 is x = 5, y = 2. The code starts as 0 and
                                               // is computed later for revision 4. A refused entry
                                               // is only counted, so the scan goes on and the
                                               // message can give the full number left out.
                                               if (!m_map.add(i % width, i / width, 0))
                                                   ++leftOut;
                                           });
    return leftOut;
}

bool ZebDefectPixelCorrection::_generateMapDarkBright()
{
    ZebWaitCursor cursor;
    const QImage darkMean = m_ui->lblMeanImageDark->image();
    const QImage brightMean = m_ui->lblMeanImageBright->image();
    // One mean is enough; generation is refused only when both are missing.
    if (darkMean.isNull() && brightMean.isNull()) {
        // The normal cursor returns before the message box opens, as the user has to click in it.
        cursor.restore();
        QMessageBox::information(this, QStringLiteral(" Generate Map  "),
                                 QStringLiteral(" generate map failed: missing image parameters"));
        return false;
    }
    // The reset comes before detection, so that pixels of an earlier run do not stay in the map.
    _resetMap();
    const bool dark = m_dark.detect(darkMean, true);
    const bool bright = m_bright.detect(brightMean, false);
    m_leftOut = _collectMap(dark, bright);
    return true;
}

bool ZebDefectPixelCorrection::_generateMapDarkOnly()
{
    ZebWaitCursor cursor;
    const QImage darkMean = m_ui->lblMeanImageDark->image();
    if (darkMean.isNull()) {
        cursor.restore();
        QMessageBox::information(this, QStringLiteral(" Generate Map  "),
                                 QStringLiteral(" generate map failed: missing image parameters"));
        return false;
    }
    _resetMap();
    // The bright mask is left out whatever m_bright still holds.
    m_leftOut = _collectMap(m_dark.detect(darkMean, true), false);
    return true;
}

void ZebDefectPixelCorrection::on_btnGenerateMap_clicked()
{
    ZebWaitCursor cursor;
    // Buttons, count and m_leftOut are cleared first, so that a run that fails leaves no result of
    // the previous one on offer.
    m_ui->btnSaveMapToFile->setEnabled(false);
    m_ui->btnUploadMapToCam->setEnabled(false);
    m_ui->txtDefectPixelCount->clear();
    m_leftOut = 0;
    // The chosen function has already told the user why it failed.
    if (!(m_colour ? _generateMapDarkOnly() : _generateMapDarkBright()))
        return;
    // The codes depend on the neighbours of a pixel, so they can be computed only after the whole
    // map has been collected.
    if (m_revision == 4)
        _computePatternCodes();
    cursor.restore();
    QString text = QStringLiteral("Map successfully generated ");
    // If 5000 pixels were flagged and 4096 fitted, the text names 4096 entries and 904 pixels left
    // out.
    if (m_leftOut > 0)
        text += QStringLiteral(" (map full: %1 entries, %2 pixels left out)").arg(m_map.count()).arg(m_leftOut);
    QMessageBox::information(this, QStringLiteral("Generate Map"), text);
    m_ui->btnSaveMapToFile->setEnabled(true);
    m_ui->txtDefectPixelCount->setText(QString::number(m_map.count()));
    // Has to follow generation, because _resetMap() disables the button on the way.
    m_ui->btnUploadMapToCam->setEnabled(true);
}

// ---- Thresholds -----------------------------------------------------------------

bool ZebDefectPixelCorrection::_takeThreshold(QLineEdit* edit, int maximum, int* value)
{
    bool ok = false;
    // Decimal digits only, with blanks around them allowed. 0 and maximum themselves are accepted.
    const int number = edit->text().trimmed().toInt(&ok, 10);
    if (!ok || number < 0 || number > maximum) {
        // A refused text is replaced by the value still in force, so the field never shows a
        // number that is not used: with a maximum of 100 and 20 in force, "120" turns back into
        // 20.
        edit->setText(QString::number(*value));
        return false;
    }
    *value = number;
    return true;
}

void ZebDefectPixelCorrection::on_txtRelativeThreshold_editingFinished()
{
    // Starts from the present percentage, which _takeThreshold() needs for restoring the field.
    // The map is not rebuilt here; that takes another generation.
    int value = m_bright.relativeThresholdPercent();
    if (_takeThreshold(m_ui->txtRelativeThreshold, 100, &value))
        m_bright.setRelativeThresholdPercent(value);
}

void ZebDefectPixelCorrection::on_txtAbsoluteThreshold_editingFinished()
{
    // The same for the dark series, but in grey levels of the 8-bit mean image, hence the maximum
    // of 255.
    int value = m_dark.absoluteThreshold();
    if (_takeThreshold(m_ui->txtAbsoluteThreshold, 255, &value))
        m_dark.setAbsoluteThreshold(value);
}
