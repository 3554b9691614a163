// The acquisition pipeline without windows: a simulated camera generating
// flat out through the data stream's engine, producer and consumer, with a
// GUI thread that takes the stream's signals as the camera window does
// (status texts into labels, the image record read on arrival).
//
// First a few converted frames are checked against a plain reference of
// the conversion; then the stream starts again and runs for the number of
// frames asked for. Prints frames generated, converted (consumer passes
// that converted), displayed (images that reached the GUI thread) and
// dropped (no queued buffer), the consumer's CPU per converted frame (its
// thread and the SDK's conversion workers), the GUI thread's CPU, the
// signals it received, and the resident memory sampled every second.
//
//   bench_acquisition_pipeline [--camera 1.3|5|20|<device id>] [--format Mono8|BayerRG8|BayerRG12|...]
//                              [--frames N] [--seconds S] [--without-gui]
//
// --without-gui leaves the stream's signals to the GUI thread unconnected,
// so that a run beside one with them shows which drops are the GUI's.
//
// Defaults: the 1.3-megapixel mono camera, its first format, 20000 frames
// and at least 5 s (at most 200 s). Exits 1 when a check fails or a target is missed.

#include "ZebAcqBuffer.h"
#include "ZebAcqEngine.h"
#include "ZebAcqThreadConsumer.h"
#include "ZebCameraDataStream.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebUtil.h"
#include "ZkbReference.h"
#include "zksim.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// A run goes on this long even if its frames are done sooner, so that the one-second sampler gets
// several values. A --seconds below 5 still ends it earlier.
constexpr qint64 kMinimumMs = 5000;

// key is the short name --camera takes, device the ID that is opened.
struct Camera {
    const char* key;
    const char* device;
    const char* format; // default format
};

// The first entry is the camera used without --camera.
const Camera kCameras[] = {
    {"1.3", "ZKG130M-21A0011", "Mono8"},
    {"5", "ZKG500C-21B0042", "BayerRG8"},
    {"20", "ZKG2000C-21C0020", "BayerRG8"},
};

// The second field of statm counts resident pages: 2560 pages of 4096 bytes give 10240 KiB.
// Returns -1 when it cannot be read.
long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// CPU seconds of every thread of this process by thread ID, with its name.
struct ThreadCpu {
    QByteArray name;
    double seconds = 0;
};

std::map<int, ThreadCpu> threadCpu()
{
    // Keyed by thread ID, not name, so that two snapshots can be subtracted thread by thread even
    // where several threads share a name.
    std::map<int, ThreadCpu> threads;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& tid : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        QFile sched(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
        // A thread may end between the listing and the open; it is then left out.
        if (!comm.open(QIODevice::ReadOnly) || !sched.open(QIODevice::ReadOnly))
            continue;
        ThreadCpu t;
        t.name = comm.readAll().trimmed();
        // The first field of schedstat is the time spent on a CPU in nanoseconds: 2500000000 gives
        // 2.5 s.
        t.seconds = sched.readAll().split(' ').value(0).toDouble() / 1e9;
        threads[tid.toInt()] = t;
    }
    return threads;
}

// Opens the device with this ID on whichever system and interface lists it.
bool openDevice(const QByteArray& id, ZK_HANDLE* system, ZK_HANDLE* device, ZK_HANDLE* remote, ZK_HANDLE* stream)
{
    uint32_t systems = 0;
    // If this fails, systems stays 0, the loop does not run and the result is false.
    ZKLibSystemGetCount(&systems);
    for (uint32_t s = 0; s < systems; ++s) {
        ZK_HANDLE sys = 0;
        if (ZKLibSystemOpen(s, &sys) != 0)
            continue;
        uint32_t interfaces = 0;
        if (ZKSystemUpdateInterfaceList(sys, nullptr, 1000) == 0 && ZKSystemGetNumInterfaces(sys, &interfaces) == 0) {
            for (uint32_t i = 0; i < interfaces; ++i) {
                char ifaceId[512] = {};
                // Set again for each interface, because the call takes it by address and may
                // change it.
                size_t size = sizeof ifaceId;
                ZK_HANDLE iface = 0;
                if (ZKSystemGetInterfaceId(sys, i, ifaceId, &size) != 0
                    || ZKSystemInterfaceOpen(sys, ifaceId, &iface) != 0)
                    continue;
                // Each step needs the one before it, and && stops at the first failure. device and
                // remote may be written even when the stream does not open, so callers must go by
                // the return value.
                if (ZKInterfaceUpdateDeviceList(iface, nullptr, 1000) == 0
                    && ZKInterfaceDeviceOpen(iface, id.constData(), ZK_ACCESS_CONTROL, device, remote) == 0
                    && ZKDeviceStreamOpen(*device, "Stream0", stream) == 0) {
                    *system = sys;
                    return true;
                }
            }
        }
        // Reached when no interface of this system gave a stream. On success the system stays open
        // and main closes it at the end.
        ZKSystemClose(sys);
    }
    return false;
}

// The display image and raw copy the consumer should have made of a
// stream image; empty when the format is not one the bench knows.
bool checkDisplay(const ZK_BUFFER_INFO& in, const ZK_BUFFER_INFO& display, QString* problem)
{
    const uint64_t n = in.width * in.height;
    const auto* src = static_cast<const uint8_t*>(in.data);
    const uint64_t type = in.pixelType;
    // Four bytes a pixel (B, G, R, 255) for color and one for mono: 1000 pixels make 4000 or 1000
    // bytes.
    std::vector<uint8_t> expected;
    if (ZebUtil::isColor(type)) {
        expected.resize(size_t(n * 4));
        zkb::referenceBayer(src, type, int64_t(in.width), int64_t(in.height), expected.data());
    } else {
        expected.resize(size_t(n));
        zkb::referenceMono8(src, type, n, expected.data());
    }
    // The size is tested first so that memcmp cannot read past the image. A larger display buffer
    // passes; the bytes beyond the expected ones are not compared.
    if (display.size < expected.size() || !display.data
        || std::memcmp(display.data, expected.data(), expected.size()) != 0) {
        *problem = QStringLiteral("display image of frame %1 differs from the reference").arg(in.frameId);
        return false;
    }
    // The raw copy of deep formats: 16-bit words as the stream had them (packed: << 4).
    const uint32_t bits = ZebUtil::bitsPerPixel(type);
    // Formats of 16 bits a pixel must have a raw copy. Those of 12 bits are compared only if there
    // is one, and 8-bit formats end here.
    if (bits == 16 || (bits == 12 && display.data2)) {
        // Packed bytes AB CD EF hold two pixels and become the words ABD0 and EFC0, the 12 bits
        // moved to the top; 16-bit formats are copied unchanged.
        std::vector<uint16_t> words(static_cast<size_t>(n));
        if (bits == 12)
            zkb::referencePacked16(src, n, words.data());
        else
            std::memcpy(words.data(), src, size_t(n * 2));
        if (!display.data2 || std::memcmp(display.data2, words.data(), size_t(n * 2)) != 0) {
            *problem = QStringLiteral("raw copy of frame %1 differs from the stream image").arg(in.frameId);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen in the QApplication constructor, so this must come before it.
    // Variables the user has set are kept, here and below.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString binDir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    if (!qEnvironmentVariableIsSet("KRV_SDK_BIN_64"))
        qputenv("KRV_SDK_BIN_64", QFile::encodeName(binDir));
    if (!qEnvironmentVariableIsSet("GENICAM_GENTL64_PATH"))
        qputenv("GENICAM_GENTL64_PATH", QFile::encodeName(binDir + QStringLiteral("/cti;") + binDir
                                                          + QStringLiteral("/bench-cti")));
    QApplication app(argc, argv);
    // A queued connection between threads can carry this type only once it is registered under
    // this name.
    qRegisterMetaType<ZebAcqBufferPtr>("ZebAcqBufferPtr");

    QByteArray deviceId = kCameras[0].device;
    // Stays empty unless --format is given; the default depends on the camera and is filled in
    // after all options are read.
    QByteArray format;
    quint64 frames = 20000;
    int seconds = 200;
    bool withGui = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        // Empty for the last argument, so an option without its value falls through to the usage
        // text.
        const QString v = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("--camera") && !v.isEmpty()) {
            // Text that matches no key is taken as a device ID: "5" becomes the second camera's
            // ID, and an ID passes through as it is.
            deviceId = v.toLatin1();
            for (const Camera& c : kCameras)
                if (v == QLatin1String(c.key))
                    deviceId = c.device;
            ++i;
        } else if (a == QLatin1String("--format") && !v.isEmpty()) {
            format = v.toLatin1();
            ++i;
        } else if (a == QLatin1String("--frames") && !v.isEmpty()) {
            // Text that is no number converts to 0 and so becomes 100 frames; in the same way
            // --seconds becomes 1.
            frames = qMax<quint64>(100, v.toULongLong());
            ++i;
        } else if (a == QLatin1String("--seconds") && !v.isEmpty()) {
            seconds = qMax(1, v.toInt());
            ++i;
        } else if (a == QLatin1String("--without-gui")) {
            withGui = false;
        } else {
            std::printf("usage: bench_acquisition_pipeline [--camera 1.3|5|20|<device id>] [--format NAME]"
                        " [--frames N] [--seconds S] [--without-gui]\n");
            return 2;
        }
    }
    if (format.isEmpty()) {
        // Used when the device is not in the table.
        format = "Mono8";
        for (const Camera& c : kCameras)
            if (deviceId == c.device)
                format = c.format;
    }

    if (!zkInitSdk(ZebSdkLibrary::instance(), ZebUtil::getGenTLSearchPath())) {
        std::fprintf(stderr, "SDK not loaded\n");
        return 1;
    }
    // RTLD_NOLOAD does not load anything: it returns a handle only if the library is already in
    // the process, so zkInitSdk must have run first. The handle counts as a reference, given back
    // by dlclose at the end.
    void* library = dlopen((qgetenv("KRV_SDK_BIN_64") + "/libZkapi64.so").constData(), RTLD_NOW | RTLD_NOLOAD);
    // Without a library both pointers are null, so the one test below covers a missing library and
    // a missing function.
    auto setFrameFault = library ? reinterpret_cast<PFN_ZKSimSetFrameFault>(dlsym(library, "ZKSimSetFrameFault")) : nullptr;
    auto counters = library ? reinterpret_cast<PFN_ZKSimGetFrameCounters>(dlsym(library, "ZKSimGetFrameCounters")) : nullptr;
    if (!setFrameFault || !counters) {
        std::fprintf(stderr, "SDK test controls missing\n");
        return 1;
    }

    ZK_HANDLE system = 0, device = 0, remote = 0, stream = 0;
    if (!openDevice(deviceId, &system, &device, &remote, &stream)) {
        std::fprintf(stderr, "camera %s not opened\n", deviceId.constData());
        return 1;
    }
    ZK_HANDLE pixelFormat = 0;
    ZKFeatureGetByName(remote, "PixelFormat", &pixelFormat);
    // Must come before the payload size is read and the stream starts, since both depend on the
    // format.
    if (ZKFeatureSetValueEnum(remote, pixelFormat, format.constData(), false) != 0) {
        std::fprintf(stderr, "camera %s does not take %s\n", deviceId.constData(), format.constData());
        return 1;
    }
    QVariant width, height;
    ZebUtil::GetFeatureValue(remote, "Width", width, false, false);
    ZebUtil::GetFeatureValue(remote, "Height", height, false, false);
    QVariant payload;
    ZebUtil::GetFeatureValue(remote, "PayloadSize", payload, false, false);
    setFrameFault(deviceId.constData(), ZKSIM_FRAME_FLAT_OUT, 1, 0);

    bool ok = true;
    int result = 0;
    {
        // Has a block of its own so that it is destroyed before ZKSystemClose closes the system
        // its handles came from.
        ZebCameraDataStream dataStream(remote, stream);
        ZebAcqThreadConsumer* consumer = dataStream.engine()->consumer();

        // Check: a few converted frames against the reference, in the
        // consumer thread while the stream buffer is still held.
        std::atomic<int> checked {0};
        // Not atomic: the consumer thread writes it before it sets failed, and the main thread
        // reads it only after it has seen failed.
        QString problem;
        std::atomic<bool> failed {false};
        {
            // The connection is kept so that it can be cut before the timed run; the slow
            // reference conversion would otherwise remain attached to the consumer.
            QMetaObject::Connection c = QObject::connect(
                consumer, &ZebAcqThreadConsumer::imageReady, consumer,
                [&](ZebAcqBufferPtr buffer) {
                    // After three frames or the first failure further images pass unchecked, so
                    // problem is not written again.
                    if (!buffer || checked.load() >= 3 || failed.load())
                        return;
                    ZebAcqBuffer* display = buffer->displayBuffer();
                    QString why;
                    if (!display || !checkDisplay(buffer->getInfo(), display->getInfo(), &why)) {
                        problem = display ? why : QStringLiteral("no display buffer");
                        failed = true;
                    }
                    // A frame that failed is counted as well, which is why failed is tested on its
                    // own below.
                    ++checked;
                },
                Qt::DirectConnection);
            if (!dataStream.Start(-1) || !dataStream.startCommand()) {
                std::fprintf(stderr, "start failed\n");
                return 1;
            }
            QElapsedTimer wait;
            wait.start();
            // Waits at most 60 s, and keeps this thread's events running so that signals queued
            // for it are delivered meanwhile.
            while (checked.load() < 3 && !failed.load() && wait.elapsed() < 60000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            dataStream.Stop();
            QObject::disconnect(c);
            // Delivers what the first run left queued, so that it does not spill into the timed
            // one.
            QCoreApplication::processEvents();
        }
        // Running out of time with fewer than three frames is a failure too, not a check that
        // passed.
        if (failed.load() || checked.load() < 3) {
            std::printf("CHECK FAILED  %s\n", failed.load() ? qPrintable(problem) : "no converted frame to check");
            return 1;
        }

        // The timed run. The GUI side does what the camera window does with the signals.
        std::atomic<quint64> converted {0};
        QObject::connect(
            consumer, &ZebAcqThreadConsumer::imageReady, consumer,
            [&converted](ZebAcqBufferPtr buffer) {
                if (buffer)
                    ++converted;
            },
            Qt::DirectConnection);
        QLabel fpsLabel, rateLabel, lostLabel, idLabel;
        quint64 displayed = 0, frameRates = 0, dataRates = 0, lostTexts = 0;
        ZebAcqBufferPtr current = nullptr;
        if (withGui) {
            // With app as the context the lambdas run in the main thread, so the counters they
            // change can be plain integers.
            QObject::connect(&dataStream, &ZebCameraDataStream::imageReady, &app, [&](ZebAcqBufferPtr buffer) {
                // A null buffer also replaces the current one, but does not count as a displayed
                // image.
                current = buffer;
                if (!buffer)
                    return;
                ++displayed;
                idLabel.setText(QStringLiteral("Image ID: ") + QString::number(buffer->getInfo().frameId));
            });
            QObject::connect(&dataStream, &ZebCameraDataStream::frameRateReady, &app, [&](QString fps) {
                ++frameRates;
                fpsLabel.setText(QStringLiteral("Camera FPS: ") + fps);
            });
            QObject::connect(&dataStream, &ZebCameraDataStream::dataRateReady, &app, [&](QString rate) {
                ++dataRates;
                rateLabel.setText(QStringLiteral("Data Rate(MB/s): ") + rate);
            });
            QObject::connect(&dataStream, &ZebCameraDataStream::imageLost, &app, [&](QString lost) {
                ++lostTexts;
                lostLabel.setText(QStringLiteral("Image Lost: ") + lost);
            });
        }

        std::vector<long> resident;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&resident] { resident.push_back(residentKiB()); });
        QTimer poll;
        QElapsedTimer wall;
        // With the defaults, 20000 frames done after 3 s still run on to 5 s. If they are not done
        // after 200 s the run ends anyway, and the last target is missed.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            uint64_t generated = 0, delivered = 0, lost = 0, frameLoss = 0;
            counters(deviceId.constData(), &generated, &delivered, &lost, &frameLoss);
            // Enough frames over at least a few memory samples, or the time is up.
            if ((generated >= frames && wall.elapsed() >= kMinimumMs) || wall.elapsed() >= seconds * 1000LL)
                app.quit();
        });

        // Taken before the start, so that CPU spent on setup and on the check is subtracted from
        // the threads that already exist.
        const std::map<int, ThreadCpu> cpuBefore = threadCpu();
        wall.start();
        if (!dataStream.Start(-1) || !dataStream.startCommand()) {
            std::fprintf(stderr, "start failed\n");
            return 1;
        }
        // The first sample comes one second into the run, so memory taken while starting up does
        // not count as growth.
        sampler.start(1000);
        poll.start(20);
        app.exec();
        sampler.stop();
        poll.stop();
        // The poll timer quits no sooner than after 1 s, the least --seconds allows, so the
        // divisions by elapsed below do not meet zero.
        const double elapsed = double(wall.elapsed()) / 1000.0;
        const std::map<int, ThreadCpu> cpuAfter = threadCpu(); // before Stop: the threads still exist
        uint64_t generated = 0, delivered = 0, lost = 0, frameLoss = 0;
        // Read before Stop, so that the counts belong to the measured time.
        counters(deviceId.constData(), &generated, &delivered, &lost, &frameLoss);
        dataStream.Stop();
        QCoreApplication::processEvents();

        // CPU by thread: the consumer with the SDK's conversion workers, the GUI (main) thread.
        double consumerCpu = 0, guiCpu = 0, total = 0;
        QByteArray consumerName = consumer->objectName().isEmpty() ? QByteArray(consumer->metaObject()->className())
                                                                   : consumer->objectName().toLatin1();
        // Qt names a thread after its object name or else its class, and Linux keeps 15
        // characters: ZebAcqThreadConsumer shows up as ZebAcqThreadCon. Without the cut the names
        // would not match and the consumer's CPU would read too low.
        consumerName = consumerName.left(15);
        std::map<QByteArray, double> byName;
        for (const auto& entry : cpuAfter) {
            const auto before = cpuBefore.find(entry.first);
            // A thread that was not there before counts with all its time.
            const double s = entry.second.seconds - (before != cpuBefore.end() ? before->second.seconds : 0.0);
            total += s;
            byName[entry.second.name] += s;
            // On Linux the main thread's ID equals the process ID.
            if (entry.first == getpid())
                guiCpu += s;
            else if (entry.second.name == consumerName || entry.second.name == "zk-convert")
                consumerCpu += s;
        }

        std::printf("camera     %s, %lld x %lld %s (%.1f MB a frame), flat out, %.1f s\n", deviceId.constData(),
                    width.toLongLong(), height.toLongLong(), format.constData(), double(payload.toLongLong()) / 1e6,
                    elapsed);
        std::printf("checked    3 converted frames equal the reference\n");
        if (!withGui)
            std::printf("GUI        the stream's signals to the GUI thread left unconnected\n");
        std::printf("generated  %llu (%.0f /s)\n", static_cast<unsigned long long>(generated),
                    double(generated) / elapsed);
        std::printf("delivered  %llu (into queued buffers)\n", static_cast<unsigned long long>(delivered));
        std::printf("converted  %llu (%.1f /s)\n", static_cast<unsigned long long>(converted.load()),
                    double(converted.load()) / elapsed);
        std::printf("displayed  %llu (images that reached the GUI thread)\n",
                    static_cast<unsigned long long>(displayed));
        // 50 lost of 20000 generated print as 0.250 %; with nothing generated the share is 0.
        std::printf("dropped    %llu (%.3f %% of generated: no queued buffer)\n", static_cast<unsigned long long>(lost),
                    generated ? 100.0 * double(lost) / double(generated) : 0.0);
        // 2.5 s of CPU over 5000 converted frames give 0.5 ms each.
        std::printf("consumer   %.3f ms CPU per converted frame (its thread and the SDK's conversion workers)\n",
                    converted.load() ? 1000.0 * consumerCpu / double(converted.load()) : 0.0);
        // Cores are CPU seconds per second of wall time: 0.1 s used in a 5 s run is 0.02, within
        // the target of 0.05.
        std::printf("GUI thread %.4f cores; received %.1f frame-rate, %.1f data-rate, %.1f lost-image texts and"
                    " %.1f images a second\n",
                    guiCpu / elapsed, double(frameRates) / elapsed, double(dataRates) / elapsed,
                    double(lostTexts) / elapsed, double(displayed) / elapsed);
        std::printf("process    %.2f cores in all:", total / elapsed);
        // Threads of the same name are added together. Names below 0.005 cores would print as 0.00
        // and are left out here, but the total includes them.
        for (const auto& entry : byName)
            if (entry.second / elapsed >= 0.005)
                std::printf(" %s %.2f;", entry.first.constData(), entry.second / elapsed);
        std::printf("\n");
        long first = 0, peak = 0;
        if (!resident.empty()) {
            first = resident.front();
            // The first sample takes part, so growth is never negative: 50000, 50600 and 50200 KiB
            // give 600.
            peak = *std::max_element(resident.begin(), resident.end());
        }
        std::printf("memory     resident KiB, every second:");
        for (long r : resident)
            std::printf(" %ld", r);
        std::printf("\n");
        const long growth = peak - first;

        // Prints each target, met or not; one miss keeps ok false, whatever follows.
        auto target = [&ok](bool met, const char* text) {
            std::printf("%s%s\n", met ? "  met     " : "  MISSED  ", text);
            ok = ok && met;
        };
        std::printf("Targets:\n");
        char line[200];
        std::snprintf(line, sizeof line, "no frame dropped: %llu", static_cast<unsigned long long>(lost));
        target(lost == 0, line);
        std::snprintf(line, sizeof line, "GUI thread below 0.05 cores: %.4f", guiCpu / elapsed);
        target(guiCpu / elapsed < 0.05, line);
        std::snprintf(line, sizeof line, "memory flat, growth below 1 MB after the first second: %ld KiB", growth);
        // Fewer than two samples show no growth at all, so a run that short misses the target
        // instead of passing it untested.
        target(resident.size() >= 2 && growth < 1024, line);
        std::snprintf(line, sizeof line, "at least %llu frames generated: %llu", static_cast<unsigned long long>(frames),
                      static_cast<unsigned long long>(generated));
        // Missed when the time limit ended the run first.
        target(generated >= frames, line);
        // Puts the whole report out before the SDK is shut down.
        std::fflush(stdout);
    }
    ZKSystemClose(system);
    // Gives back the reference from dlopen; setFrameFault and counters must not be called after
    // this.
    dlclose(library);
    zkCloseSdk(ZebSdkLibrary::instance());
    // A missed target gives 1, as do the failures above; 2 is kept for wrong usage.
    return ok ? result : 1;
}
