/*
 * Runs the image writer thread against a fake SDK object that records what is saved, so no image
 * file is needed to judge the result. A test queues images with addImage(), releases a write with
 * setFileName(), and waits for imageWriteComplete, whose arguments are a result (0 or -1) and the
 * path. Then it compares the fake's records and the number of images still queued. The thread has
 * to run before images are added, and an image and a file name are both needed for a write. A new
 * fake is made for each test and dropped after the test's local writer is gone.
 */
#include "ZebFakeSdk.h"
#include "ZebThreadImageWriter.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

class tst_ZebThreadImageWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void addImageNeedsARunningThread();
    void oneWritePerFileName();
    void frontImageIsWrittenFirst();
    void formatFollowsTheSuffix_data();
    void formatFollowsTheSuffix();
    void failedWriteReportsMinusOne();
    void wakeWithoutImageReportsAndKeepsServing();
    void spuriousWakeWritesNothing();
    void idleWriterEndsAtOnce();

private:
    ZK_BUFFER_INFO image(unsigned char fill, quint64 frameId);
    std::unique_ptr<ZebFakeSdk> m_sdk;
    // Two 4 x 4 images of one byte per pixel. They belong to the test object, so a queued image
    // that still pointed here would show later changes.
    unsigned char m_pixels[2][16];
};

void tst_ZebThreadImageWriter::initTestCase()
{
    qRegisterMetaType<QString>();
}

void tst_ZebThreadImageWriter::init()
{
    m_sdk.reset(new ZebFakeSdk);
}

void tst_ZebThreadImageWriter::cleanup()
{
    m_sdk.reset();
}

ZK_BUFFER_INFO tst_ZebThreadImageWriter::image(unsigned char fill, quint64 frameId)
{
    // The lowest bit of the fill value picks the slot: 1 goes to slot 1 and 2 to slot 0, so the
    // two images of one test do not share memory. Fills 1 and 3 would.
    unsigned char* pixels = m_pixels[fill & 1];
    std::memset(pixels, fill, 16);
    ZK_BUFFER_INFO info = {};
    info.data = pixels;
    info.width = 4;
    info.height = 4;
    info.size = 16;
    info.pixelType = 0x01080001;
    info.frameId = frameId;
    return info;
}

void tst_ZebThreadImageWriter::addImageNeedsARunningThread()
{
    ZebThreadImageWriter writer;
    // Without a running thread the image is dropped and not kept for later, hence the count of 0.
    writer.addImage(image(1, 1), false);
    QCOMPARE(writer.queuedCount(), 0);
    QVERIFY(writer.startThread(QThread::InheritPriority));
    // A second start while the thread runs is refused, and the first run goes on taking images.
    QVERIFY(!writer.startThread(QThread::InheritPriority));
    writer.addImage(image(1, 1), false);
    QCOMPARE(writer.queuedCount(), 1);
    writer.clearImages();
    QCOMPARE(writer.queuedCount(), 0);
}

void tst_ZebThreadImageWriter::oneWritePerFileName()
{
    ZebThreadImageWriter writer;
    QSignalSpy done(&writer, &ZebThreadImageWriter::imageWriteComplete);
    QVERIFY(writer.startThread(QThread::InheritPriority));
    writer.addImage(image(1, 1), false);
    writer.addImage(image(2, 2), false);
    // That nothing happens cannot be polled for, so the thread gets a fixed 20 ms in which a
    // premature write would show.
    QTest::qWait(20);
    QVERIFY(m_sdk->saved().isEmpty()); // queuing does not write

    writer.setFileName("/tmp/a.png");
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 0);
    QCOMPARE(done.at(0).at(1).toString(), QString("/tmp/a.png"));
    // Two images went in and one name was given, so one image is left waiting for the next name.
    QCOMPARE(writer.queuedCount(), 1);
    QCOMPARE(m_sdk->saved().count(), 1);
}

void tst_ZebThreadImageWriter::frontImageIsWrittenFirst()
{
    ZebThreadImageWriter writer;
    QSignalSpy done(&writer, &ZebThreadImageWriter::imageWriteComplete);
    QVERIFY(writer.startThread(QThread::InheritPriority));
    writer.addImage(image(1, 1), false);
    // The flag true puts this image ahead of the one queued before it.
    writer.addImage(image(2, 2), true);
    // The copy is private: later changes of the source do not reach it.
    std::memset(m_pixels, 0xEE, sizeof m_pixels);
    writer.setFileName("/tmp/first.bmp");
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(writer.queuedCount(), 1);
    QCOMPARE(m_sdk->saved().constFirst(), qMakePair(QString("/tmp/first.bmp"), 1));
    // Both numbers come from image(2, 2). A writer that read the source late would meet 0xEE
    // instead of the fill value 2.
    QCOMPARE(m_sdk->savedImages().constFirst(), qMakePair(quint64(2), 2));
}

void tst_ZebThreadImageWriter::formatFollowsTheSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format");
    QTest::newRow("png") << "/tmp/x.png" << 0;
    // The mixed case checks that the suffix is matched regardless of letter case.
    QTest::newRow("Bmp") << "/tmp/x.Bmp" << 1;
    QTest::newRow("raw") << "/tmp/x.raw" << 2;
    // An unlisted suffix and a missing one both end in format 0, the same as png, while the path
    // is passed on unchanged.
    QTest::newRow("jpg") << "/tmp/x.jpg" << 0;
    QTest::newRow("no suffix") << "/tmp/x" << 0;
}

void tst_ZebThreadImageWriter::formatFollowsTheSuffix()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    ZebThreadImageWriter writer;
    QSignalSpy done(&writer, &ZebThreadImageWriter::imageWriteComplete);
    QVERIFY(writer.startThread(QThread::InheritPriority));
    writer.addImage(image(1, 1), false);
    writer.setFileName(path);
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(m_sdk->saved().constFirst(), qMakePair(path, format));
}

void tst_ZebThreadImageWriter::failedWriteReportsMinusOne()
{
    // One failing result is prepared, so the first save fails and the second one below succeeds.
    // The signal turns the SDK's -1010 into -1.
    m_sdk->saveResults = {-1010};
    ZebThreadImageWriter writer;
    QSignalSpy done(&writer, &ZebThreadImageWriter::imageWriteComplete);
    QVERIFY(writer.startThread(QThread::InheritPriority));
    writer.addImage(image(1, 1), false);
    writer.setFileName("/tmp/fails.png");
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1);
    QCOMPARE(done.at(0).at(1).toString(), QString("/tmp/fails.png"));

    // The thread still serves.
    writer.addImage(image(1, 2), false);
    writer.setFileName("/tmp/next.png");
    QTRY_COMPARE(done.count(), 2);
    QCOMPARE(done.at(1).at(0).toInt(), 0);
}

void tst_ZebThreadImageWriter::wakeWithoutImageReportsAndKeepsServing()
{
    ZebThreadImageWriter writer;
    QSignalSpy done(&writer, &ZebThreadImageWriter::imageWriteComplete);
    QVERIFY(writer.startThread(QThread::InheritPriority));
    writer.setFileName("/tmp/nothing.png");
    // A name that finds the queue empty is answered with -1 and used up. It does not wait for the
    // next image, which is why just one save is recorded at the end.
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1);
    QVERIFY(m_sdk->saved().isEmpty());
    QVERIFY(writer.isRunning());

    writer.addImage(image(1, 1), false);
    writer.setFileName("/tmp/later.png");
    QTRY_COMPARE(done.count(), 2);
    QCOMPARE(done.at(1).at(0).toInt(), 0);
    QCOMPARE(m_sdk->saved().count(), 1);
}

void tst_ZebThreadImageWriter::spuriousWakeWritesNothing()
{
    ZebThreadImageWriter writer;
    QSignalSpy done(&writer, &ZebThreadImageWriter::imageWriteComplete);
    QVERIFY(writer.startThread(QThread::InheritPriority));
    writer.addImage(image(1, 1), false);
    writer.setFileName("/tmp/once.png");
    QTRY_COMPARE(done.count(), 1);
    writer.addImage(image(2, 2), false);
    // A second image is queued, but no file name: nothing may overwrite the file.
    QTest::qWait(50);
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_sdk->saved().count(), 1);
    QCOMPARE(writer.queuedCount(), 1);
}

void tst_ZebThreadImageWriter::idleWriterEndsAtOnce()
{
    // Created on the heap so that the writer can be destroyed in the middle of the test and its
    // last log line checked afterwards.
    auto* writer = new ZebThreadImageWriter;
    QSignalSpy done(writer, &ZebThreadImageWriter::imageWriteComplete);
    QVERIFY(writer->startThread(QThread::InheritPriority));
    // Waits until the thread is inside run(). Deleting earlier could end it before there was an
    // idle wait to leave.
    QTRY_VERIFY(m_sdk->logged(32, "ZebThreadImageWriter::run Entry!"));
    writer->addImage(image(1, 1), false); // discarded with the writer
    delete writer;
    QVERIFY(m_sdk->logged(32, "ZebThreadImageWriter::run Exit!"));
    QCOMPARE(done.count(), 0);
    QVERIFY(m_sdk->saved().isEmpty());
}

QTEST_GUILESS_MAIN(tst_ZebThreadImageWriter)
#include "tst_ZebThreadImageWriter.moc"
