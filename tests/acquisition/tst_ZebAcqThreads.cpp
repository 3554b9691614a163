/*
 * Drives the camera acquisition pipeline against a fake SDK: frames pushed into the fake pass
 * through the producer thread, then the consumer thread, and come out as signals of the stream
 * object, with an auto-save thread writing files on the side. Every test gets a new fake and an
 * emptied image folder; startStream() builds and starts the stream, and deliver() feeds it frame
 * by frame. The worker threads report through queued signals, so results appear only while the
 * test thread processes events; many checks therefore wait, and a few block that thread on
 * purpose. Expected values come from three sources: signal arguments, the fake's log and call
 * records, and its count of queued buffers. The stream has to be destroyed before the fake.
 */
#include "ZebAcqBuffer.h"
#include "ZebAcqEngine.h"
#include "ZebAcqThreadAutoSave.h"
#include "ZebAcqThreadConsumer.h"
#include "ZebAcqThreadProducer.h"
#include "ZebCameraDataStream.h"
#include "ZebFakeSdk.h"
#include "ZebPixelTypes.h"
#include "ZebSettings.h"
#include "ZebUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

// Lets a Frame travel in a QVariant, which addColumn and QFETCH need for the table of bad frames.
Q_DECLARE_METATYPE(ZebFakeSdk::Frame)

namespace {
// A pixel type the consumer is expected to refuse, with a log line and a null image.
constexpr quint64 kUnsupported = 0x01080099;
// Capacity of one stream buffer in bytes. It fits a 64 x 8 image at two bytes a pixel exactly (64
// * 8 * 2 = 1024), while a Mono8 image fills half of it. Frames claiming more are expected to be
// cut to this number, so the expected sizes in several tables depend on it.
constexpr qint64 kPayload = 1024;
} // namespace

class tst_ZebAcqThreads : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lostImages_data();
    void lostImages();
    void firstImageAfterARestartReportsNoLoss();
    void imagesOfAStoppedRunStayBehindARestart();
    void conversions_data();
    void conversions();
    void displayBufferFollowsTheFormat();
    void skippedFramesGoBackToTheSdk_data();
    void skippedFramesGoBackToTheSdk();
    void consumerThrottlesAndTheSdkNeverRunsDry();
    void rateTextsAtMostTenASecond();
    void snapTakesOneImage();
    void snapWithoutImageStopsTheCamera();
    void stopEndsAPausedProducer();
    void autoSavePrefix_data();
    void autoSavePrefix();
    void sanitizedPrefix_data();
    void sanitizedPrefix();
    void autoSaveSeries_data();
    void autoSaveSeries();
    void autoSaveStaysInsideTheImageFolder();
    void autoSaveSwitchedOffAfterOneFile();
    void autoSaveCopiesOnlyWhatTheBufferHolds_data();
    void autoSaveCopiesOnlyWhatTheBufferHolds();

private:
    // Must run before deliver(), which relies on the counter connected here. Features of the fake
    // are set ahead of it.
    void startStream();
    // Pushes the frames (waiting for a queued buffer each) and waits until
    // the producer has handed on each; skipped frames are only pushed.
    void deliver(const QList<ZebFakeSdk::Frame>& frames, bool handedOn = true);
    // The default size of 512 is one byte for each pixel of a 64 x 8 image. Width and height keep
    // the defaults of the fake's Frame, so another geometry has to be set by the caller.
    ZebFakeSdk::Frame frame(quint64 frameId, quint64 pixelType = kMono8, quint64 size = 512) const;

    // Declared ahead of the stream so that the stream is destroyed first, the order cleanup() also
    // follows.
    std::unique_ptr<ZebFakeSdk> m_sdk;
    std::unique_ptr<ZebCameraDataStream> m_stream;
    QTemporaryDir m_images;
    // Images the producer has handed on since init(). It is changed and read in the test thread
    // alone, so it needs no lock.
    int m_produced = 0;
};

void tst_ZebAcqThreads::initTestCase()
{
    // Queued signals and QSignalSpy look argument types up by name at run time. Without this
    // registration the image signals could not cross threads, so it has to happen before the first
    // stream starts.
    qRegisterMetaType<ZebAcqBufferPtr>("ZebAcqBufferPtr");
    QVERIFY(m_images.isValid());
}

void tst_ZebAcqThreads::init()
{
    // A new fake starts with empty logs, call records and counters, which the exact comparisons in
    // the tests depend on.
    m_sdk.reset(new ZebFakeSdk);
    m_sdk->setInt(ZebFakeSdk::kRemote, "PayloadSize", kPayload);
    m_produced = 0;
    // The settings object is shared by the whole process and keeps its values between tests.
    // autoSaveSeries() switches the format to BMP, so the format is put back here before each
    // test.
    ZebSettings::instance().setValue("Directory", "SaveImageDir", m_images.path());
    ZebSettings::instance().setValue("Settings", "AutoSaveFormat", "PNG");
    // This deletes the folder itself along with the files in it, hence the mkpath that follows.
    QDir(m_images.path()).removeRecursively();
    QDir().mkpath(m_images.path());
}

void tst_ZebAcqThreads::cleanup()
{
    // The stream goes first, while the SDK it works with still exists.
    m_stream.reset();
    m_sdk.reset();
}

void tst_ZebAcqThreads::startStream()
{
    m_stream.reset(new ZebCameraDataStream(ZebFakeSdk::kRemote, ZebFakeSdk::kStream));
    // The stream as receiver context moves the increment into the test thread, so the count rises
    // only while events are processed. The connection is made before Start() to miss no image, and
    // it stays in place over Stop() and Start(), which lets the restart tests go on using
    // deliver().
    connect(m_stream->engine()->producer(), &ZebAcqThreadProducer::imageProduced, m_stream.get(),
            [this] { ++m_produced; });
    QVERIFY(m_stream->Start(-1));
    QVERIFY(m_stream->isRunning());
}

ZebFakeSdk::Frame tst_ZebAcqThreads::frame(quint64 frameId, quint64 pixelType, quint64 size) const
{
    ZebFakeSdk::Frame f;
    f.frameId = frameId;
    f.pixelType = pixelType;
    f.size = size;
    return f;
}

void tst_ZebAcqThreads::deliver(const QList<ZebFakeSdk::Frame>& frames, bool handedOn)
{
    for (const ZebFakeSdk::Frame& f : frames) {
        // Read before the push, so the wait below looks for exactly one more image. With 4 images
        // counted so far, it waits for 5 before the next frame is pushed.
        const int before = m_produced;
        bool pushed = m_sdk->pushFrame(f);
        // A push fails while the SDK has no queued buffer. Up to 500 waits of 10 ms give the
        // threads about five seconds to return one, and qWait keeps events running meanwhile.
        for (int i = 0; !pushed && i < 500; ++i) {
            QTest::qWait(10);
            pushed = m_sdk->pushFrame(f);
        }
        QVERIFY(pushed);
        // Keeps one frame at a time on its way to the producer's signal. For frames the producer
        // itself drops this would run into the timeout, so those callers pass false.
        if (handedOn)
            QTRY_COMPARE(m_produced, before + 1);
    }
}

// The reported texts are running totals, whereas the log names the IDs missing in one gap. For 10,
// 12, 15 the totals are 1 and then 1 + 2 = 3, and the log shows 11 and then 13 - 14.
void tst_ZebAcqThreads::lostImages_data()
{
    QTest::addColumn<QList<qulonglong>>("frameIds");
    QTest::addColumn<qint64>("streamLost");
    QTest::addColumn<qint64>("frameLoss"); // -1: no FrameLoss feature
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<QStringList>("logged");

    const QString lost = QStringLiteral("8 ZebAcqThreadProducer::run Image lost! FrameID:");
    QTest::newRow("consecutive") << QList<qulonglong>{10, 11} << qint64(0) << qint64(-1)
                                 << QStringList() << QStringList();
    QTest::newRow("first image") << QList<qulonglong>{1000} << qint64(0) << qint64(-1)
                                 << QStringList() << QStringList();
    QTest::newRow("one missing") << QList<qulonglong>{10, 12} << qint64(0) << qint64(-1)
                                 << QStringList{"1"} << QStringList{lost + "11"};
    QTest::newRow("gap of four") << QList<qulonglong>{10, 15} << qint64(0) << qint64(-1)
                                 << QStringList{"4"} << QStringList{lost + "(11 - 14)"};
    QTest::newRow("running total") << QList<qulonglong>{10, 12, 15} << qint64(0) << qint64(-1)
                                   << QStringList{"1", "3"}
                                   << QStringList{lost + "11", lost + "(13 - 14)"};
    // An ID that repeats or goes backwards is no loss: 10, 10, 3, 4 reports nothing, and counting
    // simply goes on from the lower ID.
    QTest::newRow("repeat and restart of the count")
        << QList<qulonglong>{10, 10, 3, 4} << qint64(0) << qint64(-1) << QStringList() << QStringList();
    // The stream's own count is taken off the total and not off each gap: 4 - 3 = 1, then 4 + 2 -
    // 3 = 3. The log still lists all missing IDs, since it describes the gap in the numbering.
    QTest::newRow("less the stream's own losses")
        << QList<qulonglong>{10, 15, 18} << qint64(3) << qint64(-1) << QStringList{"1", "3"}
        << QStringList{lost + "(11 - 14)", lost + "(16 - 17)"};
    // When the feature exists its value replaces the computed total, so both gaps report 7 and the
    // stream's count of 3 plays no part. The gaps still decide when a report is made.
    QTest::newRow("FrameLoss is the number") << QList<qulonglong>{10, 15, 17} << qint64(3) << qint64(7)
                                             << QStringList{"7", "7"}
                                             << QStringList{lost + "(11 - 14)", lost + "16"};
}

void tst_ZebAcqThreads::lostImages()
{
    QFETCH(QList<qulonglong>, frameIds);
    QFETCH(qint64, streamLost);
    QFETCH(qint64, frameLoss);
    QFETCH(QStringList, reported);
    QFETCH(QStringList, logged);

    m_sdk->setInt(ZebFakeSdk::kStream, "StreamLostFrameCount", streamLost);
    // A negative value leaves the feature undefined in the fake, which is a different case from a
    // feature that reads 0.
    if (frameLoss >= 0)
        m_sdk->setInt(ZebFakeSdk::kStream, "FrameLoss", frameLoss);
    startStream();
    QSignalSpy lostSpy(m_stream.get(), &ZebCameraDataStream::imageLost);
    QList<ZebFakeSdk::Frame> frames;
    for (qulonglong id : frameIds)
        frames << frame(id);
    deliver(frames);
    QTRY_COMPARE(lostSpy.count(), reported.count());
    // The wait above ends as soon as the expected number is reached, at once for rows that expect
    // none. Handling the pending events here gives a surplus report the chance to show up and fail
    // the comparison.
    QCoreApplication::processEvents();
    QStringList texts;
    for (const QList<QVariant>& args : qAsConst(lostSpy))
        texts << args.at(0).toString();
    QCOMPARE(texts, reported);
    // Compares the complete list of matching lines, so an extra or reordered log entry fails as
    // well.
    QCOMPARE(m_sdk->logLines().filter("Image lost!"), logged);
}

// If the last ID of the first run were kept, going from 10 to 50 would count as 39 lost images.
// The pair 50, 51 also shows that numbering is followed normally after the restart.
void tst_ZebAcqThreads::firstImageAfterARestartReportsNoLoss()
{
    startStream();
    QSignalSpy lostSpy(m_stream.get(), &ZebCameraDataStream::imageLost);
    deliver({frame(10)});
    m_stream->Stop();
    QVERIFY(!m_stream->isRunning());
    QVERIFY(m_stream->Start(-1));
    deliver({frame(50), frame(51)});
    QCoreApplication::processEvents();
    QCOMPARE(lostSpy.count(), 0);
}

// A start revokes the buffers of the run before. Images of that run still
// queued for the GUI thread when it starts again are dropped: they would
// name deleted buffers.
void tst_ZebAcqThreads::imagesOfAStoppedRunStayBehindARestart()
{
    startStream();
    QList<quint64> ids;
    // A null buffer stands for an image that could not be shown and has no info to read.
    connect(m_stream.get(), &ZebCameraDataStream::imageReady, this, [&ids](ZebAcqBufferPtr buffer) {
        if (buffer)
            ids << buffer->getInfo().frameId;
    });
    // Counted in the consumer thread, so that the GUI thread need not run.
    QSemaphore converted;
    // The direct connection runs the lambda in the thread that emits, so the semaphore is released
    // without the test thread handling events.
    connect(m_stream->engine()->consumer(), &ZebAcqThreadConsumer::imageReady, m_stream->engine()->consumer(),
            [&converted](ZebAcqBufferPtr) { converted.release(); }, Qt::DirectConnection);
    // deliver() is avoided here because it processes events and would hand the image to the
    // stream's listeners before the restart.
    QVERIFY(m_sdk->pushFrame(frame(10)));
    // Blocks without running the event loop. The image is then converted but its signal is still
    // queued for this thread, the state this test is about; a QTRY macro here would deliver it too
    // early.
    QVERIFY(converted.tryAcquire(1, 10000));
    m_stream->Stop();
    QVERIFY(m_stream->Start(-1)); // the first run's buffers are gone now
    QCoreApplication::processEvents();
    // value(0) yields 0 for an empty list, so building the message is harmless in the passing
    // case, where at(0) would not be.
    QVERIFY2(ids.isEmpty(), qPrintable(QString::number(ids.value(0))));

    // The new run's images arrive as ever.
    deliver({frame(20)});
    QTRY_COMPARE(ids, QList<quint64>{20});
}

// Sizes follow from 64 * 8 = 512 pixels: 512 bytes at 8 bits, 768 packed at 12 bits, 1024 at two
// bytes a pixel, 2048 as RGB32. The number after a conversion's name is its output size, and the
// display conversion is listed before the raw one. The fake's conversions leave different fill
// bytes, so a byte in the result tells which of them wrote it.
void tst_ZebAcqThreads::conversions_data()
{
    QTest::addColumn<quint64>("pixelType");
    QTest::addColumn<quint64>("size");
    QTest::addColumn<QStringList>("conversions");
    QTest::addColumn<int>("displayByte"); // every byte of the display image
    QTest::addColumn<int>("rawByte");     // every byte of the raw copy; -1 not written

    const int copied = 0x5A; // the stream image's bytes
    // Mono8 can be shown as it is: no conversion call, and no raw copy to check.
    QTest::newRow("Mono8") << kMono8 << quint64(512) << QStringList() << copied << -1;
    QTest::newRow("Mono12Packed") << kMono12Packed << quint64(768)
                                  << QStringList{"12To8 512", "12To16 1024"} << 0xC8 << 0xC6;
    QTest::newRow("Mono16") << kMono16 << quint64(1024) << QStringList{"16To8 512"} << 0x68 << copied;
    QTest::newRow("BayerRG8") << kBayerRG8 << quint64(512) << QStringList{"BayerToRGB32 2048"} << 0xB4
                              << copied;
    QTest::newRow("BayerRG12") << kBayerRG12 << quint64(1024) << QStringList{"BayerToRGB32 2048"}
                               << 0xB4 << copied;
    QTest::newRow("BayerGR12Packed") << kBayerGR12Packed << quint64(768)
                                     << QStringList{"BayerToRGB32 2048", "12To16 1024"} << 0xB4 << 0xC6;
    // A record claiming more than the buffer holds is cut to the buffer.
    QTest::newRow("Mono8 claiming too much") << kMono8 << (quint64(1) << 30) << QStringList() << copied
                                             << -1;
}

void tst_ZebAcqThreads::conversions()
{
    QFETCH(quint64, pixelType);
    QFETCH(quint64, size);
    QFETCH(QStringList, conversions);
    QFETCH(int, displayByte);
    QFETCH(int, rawByte);

    startStream();
    QSignalSpy ready(m_stream.get(), &ZebCameraDataStream::imageReady);
    deliver({frame(1, pixelType, size)});
    // deliver() returns once the producer has handed the frame on; the conversion happens later in
    // the consumer, so its signal needs a wait of its own.
    QTRY_COMPARE(ready.count(), 1);
    auto* buffer = qvariant_cast<ZebAcqBufferPtr>(ready.at(0).at(0));
    QVERIFY(buffer);
    QCOMPARE(buffer->getInfo().frameId, quint64(1));
    ZebAcqBuffer* display = buffer->displayBuffer();
    QVERIFY(display);
    // An exact comparison: a needless conversion fails just like a missing one.
    QCOMPARE(m_sdk->conversions(), conversions);

    const ZK_BUFFER_INFO info = display->getInfo();
    QCOMPARE(info.width, quint64(64));
    QCOMPARE(info.height, quint64(8));
    QCOMPARE(info.size, quint64(ZebUtil::isColor(pixelType) ? 64 * 8 * 4 : 64 * 8));
    const auto* pixels = static_cast<const unsigned char*>(info.data);
    // The first and last byte stand for the whole image; a copy or conversion that stops short
    // shows at the end.
    QCOMPARE(int(pixels[0]), displayByte);
    QCOMPARE(int(pixels[info.size - 1]), displayByte);
    if (rawByte >= 0) {
        const auto* raw = static_cast<const unsigned char*>(info.data2);
        QCOMPARE(int(raw[0]), rawByte);
        // A plain copy reaches only as far as the image data or the capacity, whichever is
        // smaller, so for BayerRG8 no byte past the first 512 may be expected to hold the fill. A
        // raw image made by a conversion fills the full capacity.
        const quint64 rawWritten = rawByte == 0x5A ? std::min<quint64>(size, display->rawCapacity())
                                                   : display->rawCapacity();
        QCOMPARE(int(raw[rawWritten - 1]), rawByte);
    }
    // The shown buffer stays out of the SDK queue; the others are back.
    QTRY_COMPARE(m_sdk->queuedCount(), ZebAcqEngine::kBufferCount - 1);
}

// Going from Mono8 to Mono12Packed leaves the display image at 512 bytes but raises the raw copy
// to 1024. A check of the display size alone would keep using the old buffer.
void tst_ZebAcqThreads::displayBufferFollowsTheFormat()
{
    startStream();
    QSignalSpy ready(m_stream.get(), &ZebCameraDataStream::imageReady);
    deliver({frame(1)});
    // Waiting for each image before the next push matters, because a frame that finds another
    // still waiting for the consumer is not converted.
    QTRY_COMPARE(ready.count(), 1);
    deliver({frame(2)});
    QTRY_COMPARE(ready.count(), 2);
    deliver({frame(3, kMono12Packed, 768)});
    QTRY_COMPARE(ready.count(), 3);
    auto* first = qvariant_cast<ZebAcqBufferPtr>(ready.at(0).at(0));
    auto* third = qvariant_cast<ZebAcqBufferPtr>(ready.at(2).at(0));
    ZebAcqBuffer* display = third->displayBuffer();
    QVERIFY(display);
    // Same display size as Mono8, but the raw copy needs two bytes a pixel.
    QCOMPARE(display->getInfo().pixelType, kMono12Packed);
    QCOMPARE(display->rawCapacity(), quint64(64 * 8 * 2));
    // The first image is still held under its own camera buffer, so the third must not arrive in
    // the same one.
    QVERIFY(first != third);
}

// The columns tell who refuses the frame. Zero width and a missing pointer stop in the producer,
// so nothing is handed on; the other rows get as far as the consumer. Only the unsupported format
// also sends a null image.
void tst_ZebAcqThreads::skippedFramesGoBackToTheSdk_data()
{
    QTest::addColumn<ZebFakeSdk::Frame>("bad");
    QTest::addColumn<bool>("nullImage");
    QTest::addColumn<bool>("handedOn");
    QTest::addColumn<QString>("message");

    ZebFakeSdk::Frame f;
    f.size = 512;
    ZebFakeSdk::Frame zeroWidth = f;
    zeroWidth.width = 0;
    QTest::newRow("zero width") << zeroWidth << false << false
                                << "2 ZebAcqThreadProducer::_waitForNewImage GetBufferInfo Failed (ignore)!";
    ZebFakeSdk::Frame noData = f;
    noData.nullData = true;
    QTest::newRow("no image pointer") << noData << false << false
                                      << "2 ZebAcqThreadProducer::_waitForNewImage GetBufferInfo Failed (ignore)!";
    ZebFakeSdk::Frame unsupported = f;
    unsupported.pixelType = kUnsupported;
    QTest::newRow("unsupported format") << unsupported << true << true
                                        << "2 ZebAcqThreadConsumer::_consumeNewImage Unusupported format (ignore)!";
    // Mono16 at 64 x 8 needs 1024 bytes and the frame brings 100, the two numbers in the message.
    ZebFakeSdk::Frame tooSmall = f;
    tooSmall.pixelType = kMono16;
    tooSmall.size = 100;
    QTest::newRow("smaller than its geometry") << tooSmall << false << true
                                               << "2 ZebAcqThreadConsumer::_consumeNewImage Invalid image size (ignore)! 100 < 1024";
    // The geometry needs 4096 * 8 = 32768 bytes. The claimed size matches it but is first cut to
    // the payload, so the message compares 1024 with 32768.
    ZebFakeSdk::Frame tooLarge = f;
    tooLarge.width = 4096; // more pixels than the payload holds
    tooLarge.size = 4096 * 8;
    QTest::newRow("larger than the payload") << tooLarge << false << true
                                             << "2 ZebAcqThreadConsumer::_consumeNewImage Invalid image size (ignore)! 1024 < 32768";
}

void tst_ZebAcqThreads::skippedFramesGoBackToTheSdk()
{
    QFETCH(ZebFakeSdk::Frame, bad);
    QFETCH(bool, nullImage);
    QFETCH(bool, handedOn);
    QFETCH(QString, message);

    startStream();
    QSignalSpy ready(m_stream.get(), &ZebCameraDataStream::imageReady);
    // More bad frames than buffers: the stream must not starve.
    QList<ZebFakeSdk::Frame> frames;
    for (int i = 0; i < 3 * ZebAcqEngine::kBufferCount; ++i) {
        // IDs stay well below 100, which marks the one good frame, so no bad image can be mistaken
        // for it.
        bad.frameId = quint64(i + 1);
        frames << bad;
    }
    deliver(frames, handedOn);
    // Every skipped buffer is back in the SDK's queue, none waits for the
    // consumer: only then is the good frame sure to be handed on (a frame that
    // finds one still waiting goes back to the SDK by design).
    QTRY_COMPARE(m_sdk->queuedCount(), ZebAcqEngine::kBufferCount);
    deliver({frame(100)});
    // Null images of earlier bad frames may still be arriving, so the wait is for a last entry
    // that carries a buffer.
    QTRY_VERIFY(!ready.isEmpty() && qvariant_cast<ZebAcqBufferPtr>(ready.last().at(0)));
    QCOMPARE(qvariant_cast<ZebAcqBufferPtr>(ready.last().at(0))->getInfo().frameId, quint64(100));
    int nullImages = 0;
    for (const QList<QVariant>& args : qAsConst(ready)) {
        if (ZebAcqBufferPtr buffer = qvariant_cast<ZebAcqBufferPtr>(args.at(0)))
            QCOMPARE(buffer->getInfo().frameId, quint64(100));
        else
            ++nullImages;
    }
    if (nullImage) {
        // The number of null images is left open: a bad frame that meets one still waiting returns
        // to the SDK without reaching the consumer. The first signal has to be null, since the bad
        // frames came first.
        QVERIFY(nullImages >= 1);
        QVERIFY(!qvariant_cast<ZebAcqBufferPtr>(ready.at(0).at(0)));
    } else {
        QCOMPARE(nullImages, 0);
    }
    QVERIFY(m_sdk->logLines().contains(message));
    // Returning a buffer by two paths would queue it twice, and the SDK could then fill it while
    // it is still in use.
    QCOMPARE(m_sdk->doubleQueues(), 0);
}

void tst_ZebAcqThreads::consumerThrottlesAndTheSdkNeverRunsDry()
{
    startStream();
    QSignalSpy ready(m_stream.get(), &ZebCameraDataStream::imageReady);
    // The frame ID of each image as it is handed on. (A GUI thread that is
    // two images behind finds the buffer already refilled by the SDK, so
    // reading there depends on the machine's load.) Stop() ends the
    // consumer before the list is read.
    QList<quint64> ids;
    connect(
        m_stream->engine()->consumer(), &ZebAcqThreadConsumer::imageReady, this,
        [&ids](ZebAcqBufferPtr buffer) {
            if (buffer)
                ids << buffer->getInfo().frameId;
        },
        Qt::DirectConnection);
    QSignalSpy rates(m_stream.get(), &ZebCameraDataStream::frameRateReady);
    QSignalSpy dataRates(m_stream.get(), &ZebCameraDataStream::dataRateReady);
    QElapsedTimer elapsed;
    elapsed.start();
    m_sdk->startGenerator(5000, frame(1)); // 200 images a second
    QVERIFY(m_stream->startCommand());
    // At 200 images a second this takes about 0.75 s, long enough for several conversion slots and
    // rate texts.
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->generated() >= 150, 10000);
    // The clock is read after Stop(), so the measured time covers all conversions and the upper
    // limit computed from it holds.
    m_stream->Stop();
    const qint64 ms = elapsed.elapsed();
    m_sdk->stopGenerator();
    // Delivers the signals still queued at the stop. Without it the stream's count would lag
    // behind the IDs collected directly in the consumer thread.
    QCoreApplication::processEvents();

    const quint64 generated = m_sdk->generated();
    // One conversion per 15 ms at most: about a third of 200 a second.
    QVERIFY2(ready.count() <= ms / 15 + 2,
             qPrintable(QStringLiteral("%1 of %2 in %3 ms").arg(ready.count()).arg(generated).arg(ms)));
    QVERIFY(quint64(ready.count()) < generated / 2);
    QVERIFY(ready.count() >= 3);
    // The viewer never keeps all five buffers: at most one shown, one being
    // converted, one waiting and one just taken from the SDK that goes back at
    // once when another waits; one always stays with the SDK. (A generator at
    // 200 a second can still find none while the machine is too busy to run
    // the producer for a few frames; that is the SDK's lost frame.)
    QVERIFY2(m_sdk->maxHeld() <= ZebAcqEngine::kBufferCount - 1, qPrintable(QString::number(m_sdk->maxHeld())));
    QVERIFY2(m_sdk->underruns() <= int(generated / 10), qPrintable(QString::number(m_sdk->underruns())));
    QCOMPARE(m_sdk->doubleQueues(), 0);

    // Rising frame IDs.
    QCOMPARE(ids.count(), ready.count());
    for (int i = 1; i < ids.count(); ++i)
        QVERIFY2(ids.at(i) > ids.at(i - 1), qPrintable(QString::number(i)));
    QVERIFY(!rates.isEmpty());
    const QRegularExpression oneDecimal(QStringLiteral("^\\d+\\.\\d$"));
    for (const QList<QVariant>& args : qAsConst(rates))
        QVERIFY2(oneDecimal.match(args.at(0).toString()).hasMatch(), qPrintable(args.at(0).toString()));
    // Uses the last text, when the measurement has settled, with a wide band around the nominal
    // 200 for loaded machines.
    const double fps = rates.last().at(0).toString().toDouble();
    QVERIFY2(fps > 100 && fps < 300, qPrintable(rates.last().at(0).toString()));
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d{4}$"))
                .match(dataRates.last().at(0).toString())
                .hasMatch());
}

void tst_ZebAcqThreads::rateTextsAtMostTenASecond()
{
    startStream();
    QSignalSpy rates(m_stream.get(), &ZebCameraDataStream::frameRateReady);
    QSignalSpy dataRates(m_stream.get(), &ZebCameraDataStream::dataRateReady);
    QElapsedTimer elapsed;
    elapsed.start();
    m_sdk->startGenerator(250, frame(1)); // 4000 images a second
    QVERIFY(m_stream->startCommand());
    // 2000 images take about half a second at this rate. The second condition makes sure there are
    // enough texts for a median, even if the machine delays them.
    QTRY_VERIFY_WITH_TIMEOUT(m_sdk->generated() >= 2000 && rates.count() >= 3, 20000);
    m_stream->Stop();
    const qint64 ms = elapsed.elapsed();
    const quint64 generated = m_sdk->generated();
    m_sdk->stopGenerator();
    QCoreApplication::processEvents();

    // Not one text per image: at most one every 100 ms.
    const QString counts = QStringLiteral("%1 and %2 rate texts for %3 images in %4 ms")
                               .arg(rates.count())
                               .arg(dataRates.count())
                               .arg(generated)
                               .arg(ms);
    // After 500 ms the limit is 500 / 100 + 2 = 7 texts for some 2000 images. The 2 allows for the
    // texts at either end of the run.
    QVERIFY2(rates.count() <= ms / 100 + 2, qPrintable(counts));
    QVERIFY2(dataRates.count() <= ms / 100 + 2, qPrintable(counts));
    QVERIFY2(!dataRates.isEmpty(), qPrintable(counts));
    // Still the rate of the window, about what the camera delivered.
    QVector<double> fps;
    for (const QList<QVariant>& args : qAsConst(rates)) {
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d$")).match(args.at(0).toString()).hasMatch());
        fps << args.at(0).toString().toDouble();
    }
    // Sorting gives the median, so a single odd window cannot fail the test. It is compared with
    // the rate really delivered, for example 1000 * 2000 / 500 = 4000, within a factor of three.
    std::sort(fps.begin(), fps.end());
    const double delivered = 1000.0 * double(generated) / double(ms);
    QVERIFY2(fps.at(fps.size() / 2) > delivered / 3 && fps.at(fps.size() / 2) < delivered * 3,
             qPrintable(QStringLiteral("median %1, delivered %2 a second").arg(fps.at(fps.size() / 2)).arg(delivered)));
}

void tst_ZebAcqThreads::snapTakesOneImage()
{
    startStream();
    QCOMPARE(m_stream->snapTimeout(), 5000);
    // Runs before Snap(), which does not return until it has an image or gives up.
    m_sdk->startGenerator(2000, frame(1));
    // Drops the calls made while starting, so the comparison sees the commands of the snap alone.
    m_sdk->clearCalls();
    QVERIFY(m_stream->Snap());
    QCOMPARE(m_sdk->calls().filter("execute"),
             QStringList({"execute AcquisitionStart", "execute AcquisitionStop"}));
    QVERIFY(!m_sdk->cameraAcquiring());
    // A finished snap leaves the producer paused, although the stream as a whole has not been
    // stopped.
    QVERIFY(m_stream->engine()->producer()->isPaused());
    m_sdk->stopGenerator();
}

void tst_ZebAcqThreads::snapWithoutImageStopsTheCamera()
{
    startStream();
    // No generator runs, so the snap can only end by its timeout; a short one keeps the test
    // quick. The camera must receive its stop command on this path too.
    m_stream->setSnapTimeout(100);
    m_sdk->clearCalls();
    QVERIFY(!m_stream->Snap());
    QCOMPARE(m_sdk->calls().filter("execute"),
             QStringList({"execute AcquisitionStart", "execute AcquisitionStop"}));
}

void tst_ZebAcqThreads::stopEndsAPausedProducer()
{
    startStream();
    m_stream->engine()->pauseProducer();
    // One frame is still handed on after the request, and the producer counts as paused once that
    // has happened.
    deliver({frame(1)});
    QVERIFY(m_stream->engine()->producer()->isPaused());
    // Has to end a thread that is waiting in its pause, and to clear the paused state so that it
    // does not carry over.
    m_stream->Stop();
    QVERIFY(!m_stream->engine()->producer()->isRunning());
    QVERIFY(!m_stream->engine()->producer()->isPaused());
}

// Each part present is followed by an underscore. An empty part brings none, so two empty parts
// give an empty prefix and not a lone underscore.
void tst_ZebAcqThreads::autoSavePrefix_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("both") << "KX-500" << "SN42" << "KX-500_SN42_";
    QTest::newRow("no model") << "" << "SN42" << "SN42_";
    QTest::newRow("no serial") << "KX-500" << "" << "KX-500_";
    QTest::newRow("neither") << "" << "" << "";
}

void tst_ZebAcqThreads::autoSavePrefix()
{
    QFETCH(QString, model);
    QFETCH(QString, id);
    QFETCH(QString, prefix);
    QCOMPARE(ZebCameraDataStream::autoSavePrefix(model, id), prefix);
}

// A run of dots shrinks to one, and separators, colons and spaces become underscores. In "../x_"
// the dots turn into "." and the slash into "_", giving "._x_", which no longer names a parent
// folder.
void tst_ZebAcqThreads::sanitizedPrefix_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("sanitized");
    QTest::newRow("plain") << "KX-500_SN.1_" << "KX-500_SN.1_";
    QTest::newRow("parent folder") << "../x_" << "._x_";
    QTest::newRow("dots") << "a....b" << "a.b";
    QTest::newRow("separators") << "a/b\\c:d e_" << "a_b_c_d_e_";
    // The two escaped bytes form one UTF-8 letter outside ASCII, which has to be kept unchanged.
    QTest::newRow("letters of any script") << QString::fromUtf8("Kamera\xC3\x84_") << QString::fromUtf8("Kamera\xC3\x84_");
    QTest::newRow("empty") << "" << "";
}

void tst_ZebAcqThreads::sanitizedPrefix()
{
    QFETCH(QString, given);
    QFETCH(QString, sanitized);
    QCOMPARE(ZebAcqThreadAutoSave::sanitizePrefix(given), sanitized);
}

// The results are handed out one per save, 0 meaning success; once the list is used up, saves
// succeed. In the second row file 0 is written, file 1 fails and is tried again under its number,
// then file 2 follows: four tries, three files. Three failures in a row end the series with no
// file written.
void tst_ZebAcqThreads::autoSaveSeries_data()
{
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QStringList>("files"); // names tried, in order
    QTest::addColumn<int>("written");
    QTest::addColumn<bool>("ended");
    QTest::newRow("three files") << QList<int>() << QStringList{"Model_SN1_0.BMP", "Model_SN1_1.BMP", "Model_SN1_2.BMP"}
                                 << 3 << false;
    QTest::newRow("a failed write is retried under its number")
        << QList<int>{0, -1010} << QStringList{"Model_SN1_0.BMP", "Model_SN1_1.BMP", "Model_SN1_1.BMP", "Model_SN1_2.BMP"}
        << 3 << false;
    QTest::newRow("three failures end the series")
        << QList<int>{-1010, -1010, -1010} << QStringList{"Model_SN1_0.BMP", "Model_SN1_0.BMP", "Model_SN1_0.BMP"}
        << 0 << true;
}

void tst_ZebAcqThreads::autoSaveSeries()
{
    QFETCH(QList<int>, results);
    QFETCH(QStringList, files);
    QFETCH(int, written);
    QFETCH(bool, ended);

    ZebSettings::instance().setValue("Settings", "AutoSaveFormat", "BMP");
    // Set before the stream starts, so the first save already takes its result from the list.
    m_sdk->saveResults = results;
    startStream();
    QSignalSpy saved(m_stream.get(), &ZebCameraDataStream::imageSaved);
    m_stream->onEnableAutoSave(true, 3);
    ZebAcqThreadAutoSave* autoSave = m_stream->engine()->producer()->autoSaveThread();
    // More frames are offered than files wanted, because failed writes need further images and the
    // saver may be busy when one arrives. The loop ends as soon as the thread does, with 12 as the
    // limit.
    for (quint64 id = 1; id <= 12 && autoSave->isRunning(); ++id) {
        deliver({frame(id)});
        QTest::qWait(5);
    }
    QTRY_VERIFY(!autoSave->isRunning());
    // Sent after the series has ended: neither frame may add a file or a saved signal.
    deliver({frame(100), frame(101)});
    QTRY_COMPARE(saved.count(), written);

    QStringList tried;
    for (const auto& entry : m_sdk->saved()) {
        QCOMPARE(QFileInfo(entry.first).absolutePath(), QDir(m_images.path()).absolutePath());
        QCOMPARE(entry.second, 1);
        tried << QFileInfo(entry.first).fileName();
    }
    QCOMPARE(tried, files);
    // Tries minus files written is the number of failures, here 4 - 3 = 1 for the retried write
    // and 3 - 0 = 3 for the series given up.
    QCOMPARE(m_sdk->logLines().filter("SaveImageToFile Failed!").count(), files.count() - written);
    QCOMPARE(m_sdk->logLines().contains("2 ZebAcqThreadAutoSave::run Auto-save ended after 3 failed writes!"),
             ended);
    // Files hold the camera's image, not the display's.
    for (const auto& image : m_sdk->savedImages())
        QCOMPARE(image.second, 0x5A);
}

void tst_ZebAcqThreads::autoSaveStaysInsideTheImageFolder()
{
    // The camera supplies both names, so they are set before the stream starts. Joined they read
    // "../../evil/.._a/../b_"; shrinking the dots and replacing the slashes gives the prefix
    // expected below.
    m_sdk->setString(ZebFakeSdk::kRemote, "DeviceModelName", "../../evil/..");
    m_sdk->setString(ZebFakeSdk::kRemote, "DeviceID", "a/../b");
    startStream();
    m_stream->onEnableAutoSave(true, 1);
    QCOMPARE(m_stream->engine()->producer()->autoSaveThread()->prefix(), QString("._._evil_._a_._b_"));
    deliver({frame(1)});
    QTRY_COMPARE(m_sdk->saved().count(), 1);
    const QString path = m_sdk->saved().constFirst().first;
    // The folder and the name are checked apart: a separator left in the prefix would change the
    // folder even if the last part looked right.
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_images.path()).absolutePath());
    QCOMPARE(QFileInfo(path).fileName(), QString("._._evil_._a_._b_0.PNG"));
}

void tst_ZebAcqThreads::autoSaveSwitchedOffAfterOneFile()
{
    startStream();
    QSignalSpy saved(m_stream.get(), &ZebCameraDataStream::imageSaved);
    m_stream->onEnableAutoSave(true, 5);
    deliver({frame(1)});
    QTRY_COMPARE(saved.count(), 1);
    m_stream->onEnableAutoSave(false, 5);
    // The frames below must not be sent until the thread has ended, or one of them could still be
    // saved. Four of the five files are outstanding at this point.
    QTRY_VERIFY(!m_stream->engine()->producer()->autoSaveThread()->isRunning());
    deliver({frame(2), frame(3)});
    QCoreApplication::processEvents();
    QCOMPARE(m_sdk->saved().count(), 1);
}

// A claim of 2^30 bytes is cut to the payload of 1024, and 100 bytes are too few for 512 pixels,
// so nothing is saved. An empty list stands for no file.
void tst_ZebAcqThreads::autoSaveCopiesOnlyWhatTheBufferHolds_data()
{
    QTest::addColumn<quint64>("claimed");
    QTest::addColumn<QList<quint64>>("savedSizes");
    QTest::newRow("exact") << quint64(512) << QList<quint64>{512};
    QTest::newRow("claiming more than the buffer") << (quint64(1) << 30) << QList<quint64>{kPayload};
    QTest::newRow("less than the geometry needs") << quint64(100) << QList<quint64>();
}

void tst_ZebAcqThreads::autoSaveCopiesOnlyWhatTheBufferHolds()
{
    QFETCH(quint64, claimed);
    QFETCH(QList<quint64>, savedSizes);
    startStream();
    m_stream->onEnableAutoSave(true, 1);
    deliver({frame(1, kMono8, claimed)});
    // A file can be waited for, its absence cannot; the other branch gives the saver 50 ms to
    // write one by mistake.
    if (!savedSizes.isEmpty())
        QTRY_COMPARE(m_sdk->savedSizes().count(), savedSizes.count());
    else
        QTest::qWait(50);
    QCOMPARE(m_sdk->savedSizes(), savedSizes);
}

// Creates a QCoreApplication, which supplies the event loop for queued signals without needing a
// display. The moc include after it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(tst_ZebAcqThreads)
#include "tst_ZebAcqThreads.moc"
