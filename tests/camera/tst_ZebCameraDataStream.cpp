/*
 * Runs a camera data stream against the simulated SDK and checks what comes out of it: images,
 * loss reports, rate texts, saved files and the transport lock. A test opens a device through
 * open(), which parks it in m_camera and returns a stream on its handles, then calls Start() to
 * prepare and startCommand() or Snap() to get images. Faults are injected through m_sim for SDK
 * calls and through frameFault() for the frames themselves. The simulator is reset before and
 * after a test, so a fault doesn't reach the next one.
 */
#include <algorithm>
#include "ZebAcqBuffer.h"
#include "ZebAcqEngine.h"
#include "ZebAcqThreadAutoSave.h"
#include "ZebAcqThreadProducer.h"
#include "ZebAcqThreadConsumer.h"
#include "ZebCameraDataStream.h"
#include "ZebSdk.h"
#include "ZebSettings.h"
#include "ZebSimSdk.h"
#include "ZebTestDevice.h"
#include "ZebUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QMutex>
#include <QtTest>

#include <dlfcn.h>
#include <memory>

namespace {

constexpr const char* kMonoInterface = "ZK_GEV_IF_0";
constexpr const char* kMono = "ZKG130M-21A0011";
constexpr const char* kColourInterface = "ZK_GEV_IF_1";
constexpr const char* kColour = "ZKG500C-21B0042";

// The set is tried only after the lookup returned 0, so an unknown feature name gives false
// without using the zero handle.
bool setEnum(ZK_HANDLE module, const char* name, const char* entry)
{
    ZK_HANDLE feature = 0;
    return ZKFeatureGetByName(module, name, &feature) == 0
           && ZKFeatureSetValueEnum(module, feature, entry, false) == 0;
}

// Gives -1 when the feature can't be read, so a check of TLParamsLocked against 0 or 1 fails then,
// too.
qint64 intFeature(ZK_HANDLE module, const char* name)
{
    QVariant value;
    return ZebUtil::GetFeatureValue(module, name, value, false, true) ? value.toLongLong() : -1;
}

} // namespace

class tst_ZebCameraDataStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startDeliversRisingFrameIds();
    void stopUnlocksAndRestartWorks();
    void withoutPayloadSizeStartFails();
    void frameIdGapReportsFrameLoss();
    void snap();
    void autoSaveWritesReadableFiles();
    void mono12PackedFillsDisplayAndRawCopy();
    void bayerGivesRgb32();
    void unsupportedFormatKeepsTheStreamRunning();
    void twoHundredFramesASecond();
    void failingWaitsBackOff_data();
    void failingWaitsBackOff();

private:
    bool sdkServesStreams();
    std::unique_ptr<ZebCameraDataStream> open(const char* interfaceId, const char* deviceId);
    int frameFault(const char* device, int kind, qint64 value, int count);

    ZebSimSdk m_sim;
    // Owns the device whose handles the stream under test uses. Tests keep the stream in a local
    // variable, which is gone by the time cleanup() resets this.
    std::unique_ptr<ZebTestDevice> m_camera;
    // One folder for the whole class: autoSaveWritesReadableFiles() expects exactly its own three
    // files in it, so no other test may save images there.
    QTemporaryDir m_images;
    PFN_ZKSimSetFrameFault m_setFrameFault = nullptr;
    PFN_ZKSimGetFrameCounters m_frameCounters = nullptr;
};

void tst_ZebCameraDataStream::initTestCase()
{
    // QSignalSpy and queued connections can carry the buffer pointer only as a registered type.
    qRegisterMetaType<ZebAcqBufferPtr>("ZebAcqBufferPtr");
    QVERIFY(m_images.isValid());
    QVERIFY(m_sim.load());
    QVERIFY(m_sim->isValid());
    // The library is already loaded at this point, and the dlclose() below gives back just the
    // reference taken here. The two function pointers stay usable until m_sim unloads the library
    // in cleanupTestCase().
    void* library = dlopen((qgetenv("KRV_SDK_BIN_64") + "/libZkapi64.so").constData(), RTLD_NOW | RTLD_NOLOAD);
    QVERIFY(library);
    m_setFrameFault = reinterpret_cast<PFN_ZKSimSetFrameFault>(dlsym(library, "ZKSimSetFrameFault"));
    m_frameCounters = reinterpret_cast<PFN_ZKSimGetFrameCounters>(dlsym(library, "ZKSimGetFrameCounters"));
    dlclose(library);
}

void tst_ZebCameraDataStream::cleanupTestCase()
{
    m_sim.unload();
}

void tst_ZebCameraDataStream::init()
{
    m_sim->reset();
    ZebSettings::instance().setValue("Directory", "SaveImageDir", m_images.path());
    ZebSettings::instance().setValue("Settings", "AutoSaveFormat", "PNG");
    // An SDK without streams is a regression: fail, never skip.
    QVERIFY2(sdkServesStreams(), "the SDK serves no stream or lacks its frame controls");
}

void tst_ZebCameraDataStream::cleanup()
{
    m_camera.reset();
    m_sim->reset();
}

void tst_ZebCameraDataStream::failingWaitsBackOff_data()
{
    // Three ways for a wait to come back at once with no image: two error codes, and a 0 that
    // reports success but brings no buffer.
    QTest::addColumn<int>("code");
    QTest::newRow("time-out at once") << -1011;
    QTest::newRow("error") << -1010;
    QTest::newRow("success without buffer") << 0;
}

// A wait that fails at once is retried after a pause, not flat out; the
// images come back when the fault goes.
void tst_ZebCameraDataStream::failingWaitsBackOff()
{
    QFETCH(int, code);
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    // With the default count of 0 the fault stays on until the reset() further down.
    QCOMPARE(m_sim->setFault("ZKStreamWaitForNewBuffer", kMono, code), 0);
    QSignalSpy errors(stream.get(), &ZebCameraDataStream::acquisitionError);
    QSignalSpy ready(stream.get(), &ZebCameraDataStream::imageReady);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(stream->Start(-1));
    QVERIFY(stream->startCommand());
    // Six errors have five pauses between them, hence the lower bound of 5 * 100 - 20 = 480 ms
    // below.
    QTRY_VERIFY(errors.count() >= 6);
    // At least 100 ms between failed waits (a busy machine only makes it longer).
    QVERIFY2(elapsed.elapsed() >= 5 * 100 - 20, qPrintable(QString::number(elapsed.elapsed())));
    // The upper bound catches a loop that doesn't pause: after 480 ms at most 480 / 90 + 2 = 7
    // errors are accepted.
    QVERIFY(errors.count() <= int(elapsed.elapsed() / 90) + 2);
    QVERIFY(ready.isEmpty());

    // Takes the fault away while the stream is still running, so the images have to come back
    // without a new Start().
    m_sim->reset();
    QTRY_VERIFY_WITH_TIMEOUT(ready.count() >= 3, 10000);
    stream->Stop();
    QVERIFY(!stream->isRunning());
}

bool tst_ZebCameraDataStream::sdkServesStreams()
{
    // The probe is a local device and is released on return, before the test opens its own. A null
    // control function gives false here, so the tests can call both pointers unchecked.
    ZebTestDevice probe(kMonoInterface, kMono);
    ZK_HANDLE feature = 0;
    return probe.isValid() && m_setFrameFault && m_frameCounters
           && ZKFeatureGetByName(probe.remoteDevice(), "PayloadSize", &feature) == 0;
}

std::unique_ptr<ZebCameraDataStream> tst_ZebCameraDataStream::open(const char* interfaceId,
                                                                   const char* deviceId)
{
    m_camera.reset(new ZebTestDevice(interfaceId, deviceId));
    if (!m_camera->isValid())
        return nullptr;
    // The stream gets m_camera's handles, so it has to be destroyed before m_camera is reset or
    // replaced. Callers check for the null returned above when the device didn't open.
    return std::unique_ptr<ZebCameraDataStream>(
        new ZebCameraDataStream(m_camera->remoteDevice(), m_camera->stream()));
}

int tst_ZebCameraDataStream::frameFault(const char* device, int kind, qint64 value, int count)
{
    return m_setFrameFault(device, kind, value, count);
}

void tst_ZebCameraDataStream::startDeliversRisingFrameIds()
{
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    // Read as each image is handed on: a GUI thread two images behind would
    // find the buffer already refilled by the SDK.
    QMutex lock;
    QList<quint64> ids;
    // A direct connection runs the lambda in the thread that emits the signal, so ids is shared
    // between threads and is touched only under the lock.
    connect(
        stream->engine()->consumer(), &ZebAcqThreadConsumer::imageReady, this,
        [&](ZebAcqBufferPtr buffer) {
            QMutexLocker locker(&lock);
            if (buffer)
                ids << buffer->getInfo().frameId;
        },
        Qt::DirectConnection);
    // Copies the list under the lock, so that the checks work on a snapshot while more images
    // arrive.
    const auto handedOn = [&] {
        QMutexLocker locker(&lock);
        return ids;
    };
    QSignalSpy rates(stream.get(), &ZebCameraDataStream::frameRateReady);
    QVERIFY(stream->Start(-1));
    // The lock is set by Start() itself, before startCommand() is given.
    QCOMPARE(intFeature(m_camera->remoteDevice(), "TLParamsLocked"), 1);
    QVERIFY(stream->startCommand());
    QTRY_VERIFY_WITH_TIMEOUT(handedOn().count() >= 5, 10000);
    const QList<quint64> seen = handedOn();
    for (int i = 1; i < seen.count(); ++i)
        QVERIFY(seen.at(i) > seen.at(i - 1));
    QTRY_VERIFY(!rates.isEmpty());
    // Exactly one decimal: "25.0" fits, "25" and "25.00" don't.
    QVERIFY(QRegularExpression("^\\d+\\.\\d$").match(rates.last().at(0).toString()).hasMatch());
    stream->Stop();
}

void tst_ZebCameraDataStream::stopUnlocksAndRestartWorks()
{
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    QSignalSpy ready(stream.get(), &ZebCameraDataStream::imageReady);
    QVERIFY(stream->Start(-1));
    QVERIFY(stream->startCommand());
    QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty(), 10000);
    stream->Stop();
    QVERIFY(!stream->isRunning());
    // Stop() has to end the producer thread and clear the lock on both the remote device and the
    // stream module, or the restart below would begin from a half-stopped state.
    QVERIFY(!stream->engine()->producer()->isRunning());
    QCOMPARE(intFeature(m_camera->remoteDevice(), "TLParamsLocked"), 0);
    QCOMPARE(intFeature(m_camera->stream(), "TLParamsLocked"), 0);
    // The last shown image stays readable after the stop.
    QVERIFY(qvariant_cast<ZebAcqBufferPtr>(ready.last().at(0))->displayBuffer());

    // Emptied so that the count below speaks for the second run alone.
    ready.clear();
    QVERIFY(stream->Start(-1));
    QVERIFY(stream->startCommand());
    QTRY_VERIFY_WITH_TIMEOUT(ready.count() >= 2, 10000);
    stream->Stop();
}

void tst_ZebCameraDataStream::withoutPayloadSizeStartFails()
{
    // Both lookups are made to fail, so the buffer size can be had neither from the stream nor
    // from the camera. The second fault is keyed by the feature name, which leaves the reads of
    // TLParamsLocked at the end working.
    QCOMPARE(m_sim->setFault("ZKStreamGetInfo", kMono, -1003), 0);
    QCOMPARE(m_sim->setFault("ZKFeatureGetByName", "PayloadSize", -1001), 0);
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    QVERIFY(!stream->Start(-1));
    QVERIFY(!stream->isRunning());
    QVERIFY(!stream->engine()->producer()->isRunning());
    // A failed Start() must leave no lock behind on either module.
    QCOMPARE(intFeature(m_camera->remoteDevice(), "TLParamsLocked"), 0);
    QCOMPARE(intFeature(m_camera->stream(), "TLParamsLocked"), 0);
}

void tst_ZebCameraDataStream::frameIdGapReportsFrameLoss()
{
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    QSignalSpy lost(stream.get(), &ZebCameraDataStream::imageLost);
    QSignalSpy ready(stream.get(), &ZebCameraDataStream::imageReady);
    QVERIFY(stream->Start(-1));
    QVERIFY(stream->startCommand());
    QTRY_VERIFY_WITH_TIMEOUT(ready.count() >= 2, 10000);
    QCOMPARE(lost.count(), 0); // the first image never reports a loss
    // One jump of 4 in the frame IDs, made once, has to give one signal with the text "4".
    QCOMPARE(frameFault(kMono, ZKSIM_FRAME_ID_GAP, 4, 1), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!lost.isEmpty(), 10000);
    stream->Stop();
    // Counted after Stop(), so a loss reported again for a later frame would show up here.
    QCOMPARE(lost.count(), 1);
    QCOMPARE(lost.at(0).at(0).toString(), QString("4"));
}

void tst_ZebCameraDataStream::snap()
{
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    QVERIFY(stream->Start(-1));
    // Snap() works without startCommand(). Afterwards the producer is paused but not ended, and
    // the lock stays at 1 until Stop().
    QVERIFY(stream->Snap());
    QVERIFY(stream->engine()->producer()->isPaused());
    QCOMPARE(intFeature(m_camera->remoteDevice(), "TLParamsLocked"), 1);

    QCOMPARE(m_sim->setFault("ZKStreamWaitForNewBuffer", kMono, -1011), 0);
    // With the waits failing from here on, Snap() has to give up and return false.
    stream->setSnapTimeout(300);
    QVERIFY(!stream->Snap());
    stream->Stop();
}

void tst_ZebCameraDataStream::autoSaveWritesReadableFiles()
{
    // A model name and serial that try to leave the image folder.
    QCOMPARE(m_sim->addCamera(kMonoInterface, "id=ZEBAUTOSAVE;model=../up;serial=../../x/y;profile=mono"), 0);
    auto stream = open(kMonoInterface, "ZEBAUTOSAVE");
    QVERIFY(stream);
    QSignalSpy saved(stream.get(), &ZebCameraDataStream::imageSaved);
    QVERIFY(stream->Start(-1));
    // Enabled after Start() but before startCommand(), so that saving is already on when the first
    // frame comes. The limit of 3 must end the save thread by itself, which is checked before
    // Stop().
    stream->onEnableAutoSave(true, 3);
    QVERIFY(stream->startCommand());
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 3, 20000);
    QTRY_VERIFY(!stream->engine()->producer()->autoSaveThread()->isRunning());
    stream->Stop();

    const QString prefix = stream->engine()->producer()->autoSaveThread()->prefix();
    // Here ".." has become "." and "/" has become "_": "../up" gives "._up" and "../../x/y" gives
    // "._._x_y", each followed by "_".
    QCOMPARE(prefix, QString("._up_._._x_y_"));
    // The names begin with a dot, so without QDir::Hidden the listing would miss them.
    const QStringList files = QDir(m_images.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(files, QStringList({prefix + "0.PNG", prefix + "1.PNG", prefix + "2.PNG"}));
    // A slash left in the prefix could have led to a subfolder, so there must be none.
    QVERIFY(QDir(m_images.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QImage image(QDir(m_images.path()).filePath(files.first()), "PNG");
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), int(stream->width()));
    QCOMPARE(image.height(), int(stream->height()));
}

void tst_ZebCameraDataStream::mono12PackedFillsDisplayAndRawCopy()
{
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    // Set before Start(), because by GenICam convention the format can't be changed while
    // TLParamsLocked is 1.
    QVERIFY(setEnum(m_camera->remoteDevice(), "PixelFormat", "Mono12Packed"));
    QSignalSpy ready(stream.get(), &ZebCameraDataStream::imageReady);
    QVERIFY(stream->Start(-1));
    QVERIFY(stream->Snap());
    QTRY_VERIFY(!ready.isEmpty());
    stream->Stop();
    auto* buffer = qvariant_cast<ZebAcqBufferPtr>(ready.last().at(0));
    QVERIFY(buffer);
    // The acquired buffer keeps the camera's packed type, while its display buffer holds the
    // unpacked results.
    QCOMPARE(buffer->getInfo().pixelType, quint64(0x010C0006));
    const ZK_BUFFER_INFO display = buffer->displayBuffer()->getInfo();
    const quint64 pixels = display.width * display.height;
    // One byte a pixel for display and two for the raw copy: 640 x 480 would give 307200 and
    // 614400 bytes.
    QCOMPARE(display.size, pixels);
    QCOMPARE(buffer->displayBuffer()->rawCapacity(), pixels * 2);
    const auto* grey = static_cast<const quint8*>(display.data);
    const auto* raw = static_cast<const quint16*>(display.data2);
    int varying = 0;
    // A step of 997 samples the image sparsely. Each grey value must be the high byte of its
    // 16-bit raw value, so raw 0xABC0 goes with grey 0xAB.
    for (quint64 i = 0; i < pixels; i += 997) {
        QCOMPARE(int(grey[i]), int(raw[i] >> 8));
        varying += grey[i] != grey[0];
    }
    QVERIFY(varying > 0); // a test pattern, not a blank image
}

void tst_ZebCameraDataStream::bayerGivesRgb32()
{
    auto stream = open(kColourInterface, kColour);
    QVERIFY(stream);
    QVERIFY(setEnum(m_camera->remoteDevice(), "PixelFormat", "BayerRG8"));
    QSignalSpy ready(stream.get(), &ZebCameraDataStream::imageReady);
    QVERIFY(stream->Start(-1));
    QVERIFY(stream->Snap());
    QTRY_VERIFY(!ready.isEmpty());
    stream->Stop();
    auto* buffer = qvariant_cast<ZebAcqBufferPtr>(ready.last().at(0));
    QVERIFY(buffer && buffer->displayBuffer());
    const ZK_BUFFER_INFO display = buffer->displayBuffer()->getInfo();
    // Four bytes a pixel, so 640 x 480 would take 1228800 bytes.
    QCOMPARE(display.size, display.width * display.height * 4);
    QCOMPARE(display.width, quint64(stream->width()));
}

void tst_ZebCameraDataStream::unsupportedFormatKeepsTheStreamRunning()
{
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    QList<bool> shown;
    // Notes for each signal whether it carried a buffer. With this as context and the default
    // connection type the lambda runs in the test's own thread, so the list needs no lock.
    connect(stream.get(), &ZebCameraDataStream::imageReady, this,
            [&shown](ZebAcqBufferPtr buffer) { shown << (buffer != nullptr); });
    QCOMPARE(frameFault(kMono, ZKSIM_FRAME_PIXEL_TYPE, 0x010C0004, 0), 0); // Mono10Packed
    QVERIFY(stream->Start(-1));
    QVERIFY(stream->startCommand());
    // A frame that can't be converted is still announced, with a null buffer. Eight of them show
    // that the stream doesn't stop at the first.
    QTRY_VERIFY_WITH_TIMEOUT(shown.count() >= 8, 20000);
    QVERIFY(!shown.contains(true));
    // The value -1 ends the override, and real images have to follow in the same run.
    QCOMPARE(frameFault(kMono, ZKSIM_FRAME_PIXEL_TYPE, -1, 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(shown.contains(true), 10000);
    stream->Stop();
}

void tst_ZebCameraDataStream::twoHundredFramesASecond()
{
    auto stream = open(kMonoInterface, kMono);
    QVERIFY(stream);
    QVERIFY(ZebUtil::SetFeatureValue(m_camera->remoteDevice(), "Width", QVariant(qint64(640)), false));
    QVERIFY(ZebUtil::SetFeatureValue(m_camera->remoteDevice(), "Height", QVariant(qint64(480)), false));
    // An exposure of 1000 microseconds fits well into the 5 ms that a frame has at 200 a second.
    QVERIFY(ZebUtil::SetFeatureValue(m_camera->remoteDevice(), "ExposureTime", QVariant(QStringLiteral("1000")), false));
    QVERIFY(ZebUtil::SetFeatureValue(m_camera->remoteDevice(), "AcquisitionFrameRateEnable", QVariant(true), false));
    QVERIFY(ZebUtil::SetFeatureValue(m_camera->remoteDevice(), "AcquisitionFrameRate", QVariant(QStringLiteral("200")), false));
    QSignalSpy ready(stream.get(), &ZebCameraDataStream::imageReady);
    QSignalSpy rates(stream.get(), &ZebCameraDataStream::frameRateReady);
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(stream->Start(-1));
    QVERIFY(stream->startCommand());
    uint64_t generated = 0, delivered = 0, lost = 0, frameLoss = 0;
    // Each retry reads the counters afresh. At 200 frames a second, 300 delivered frames take
    // about 1.5 s.
    QTRY_VERIFY_WITH_TIMEOUT(m_frameCounters(kMono, &generated, &delivered, &lost, &frameLoss) == 0
                                 && delivered >= 300 && rates.count() >= 5,
                             20000);
    stream->Stop();
    // Taken after Stop(), so the time covers the whole run and the limits derived from it are on
    // the generous side. For 2000 ms they are 22 rate texts and 135 conversions.
    const qint64 ms = elapsed.elapsed();
    QCOMPARE(m_frameCounters(kMono, &generated, &delivered, &lost, &frameLoss), 0);
    // The rate texts come at most ten times a second, not with every frame.
    QVERIFY2(rates.count() <= ms / 100 + 2,
             qPrintable(QStringLiteral("%1 rate texts in %2 ms").arg(rates.count()).arg(ms)));
    // Buffers go back at once: the SDK runs out of queued ones only when the
    // machine is too busy to run the producer for a few frames, and then
    // for a frame or two, never for a run of them.
    QVERIFY2(lost <= delivered / 20, qPrintable(QStringLiteral("%1 lost of %2").arg(lost).arg(delivered)));
    // At most one conversion every 15 ms, about a third of what arrives.
    QVERIFY2(ready.count() <= ms / 15 + 2,
             qPrintable(QStringLiteral("%1 converted of %2 in %3 ms").arg(ready.count()).arg(delivered).arg(ms)));
    // Frames come 5 ms apart and conversions at least 15 ms apart, so about one frame in three is
    // converted, well under half.
    QVERIFY(quint64(ready.count()) < delivered / 2);
    // The rate of a window that has just restarted rests on a few frames:
    // judge the median of the rates.
    QVector<double> last;
    for (int i = 0; i < rates.count(); ++i)
        last << rates.at(i).at(0).toString().toDouble();
    std::sort(last.begin(), last.end());
    // The wait above asked for at least five rates, so the list isn't empty. With five the index
    // is 2, with six it is 3, the upper of the two middle ones.
    const double fps = last.at(last.size() / 2);
    QVERIFY2(fps > 150 && fps < 250, qPrintable(QString::number(fps)));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d$")).match(rates.last().at(0).toString()).hasMatch());
}

// Gives the test a QCoreApplication without a GUI, whose event loop the QTRY checks run while they
// wait.
QTEST_GUILESS_MAIN(tst_ZebCameraDataStream)
#include "tst_ZebCameraDataStream.moc"
