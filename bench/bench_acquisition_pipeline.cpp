// Pipeline benchmark without windows: a simulated 5-megapixel Mono8 camera
// generating flat out through engine, producer and consumer. Prints the
// generated, handled, displayed and dropped frame counts, the CPU time per
// frame and the memory use.
//
//   bench_acquisition_pipeline [seconds]     (default 10)

#include "ZebAcqBuffer.h"
#include "ZebAcqEngine.h"
#include "ZebAcqThreadProducer.h"
#include "ZebCameraDataStream.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebUtil.h"
#include "zksim.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr const char* kInterface = "ZK_GEV_IF_1";
constexpr const char* kDevice = "ZKG500C-21B0042"; // 2448 x 2048

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString binDir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    if (!qEnvironmentVariableIsSet("KRV_SDK_BIN_64"))
        qputenv("KRV_SDK_BIN_64", QFile::encodeName(binDir));
    if (!qEnvironmentVariableIsSet("GENICAM_GENTL64_PATH"))
        qputenv("GENICAM_GENTL64_PATH", QFile::encodeName(binDir + QStringLiteral("/cti")));
    QApplication app(argc, argv);
    qRegisterMetaType<ZebAcqBufferPtr>("ZebAcqBufferPtr");
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    if (!zkInitSdk(ZebSdkLibrary::instance(), ZebUtil::getGenTLSearchPath())) {
        std::fprintf(stderr, "SDK not loaded\n");
        return 1;
    }
    void* library = dlopen((qgetenv("KRV_SDK_BIN_64") + "/libZkapi64.so").constData(), RTLD_NOW | RTLD_NOLOAD);
    auto setFrameFault = library ? reinterpret_cast<PFN_ZKSimSetFrameFault>(dlsym(library, "ZKSimSetFrameFault")) : nullptr;
    auto counters = library ? reinterpret_cast<PFN_ZKSimGetFrameCounters>(dlsym(library, "ZKSimGetFrameCounters")) : nullptr;
    if (!setFrameFault || !counters) {
        std::fprintf(stderr, "SDK test controls missing\n");
        return 1;
    }

    // Open the 5-megapixel camera.
    ZK_HANDLE system = 0, iface = 0, device = 0, remote = 0, stream = 0;
    uint32_t count = 0;
    ZKLibSystemGetCount(&count);
    for (uint32_t i = 0; i < count && !system; ++i) {
        ZK_TL_INFO info;
        std::memset(&info, 0, sizeof info);
        if (ZKLibSystemGetInfo(i, &info) == 0 && QByteArray(info.tlType) == "GEV")
            ZKLibSystemOpen(i, &system);
    }
    if (!system || ZKSystemUpdateInterfaceList(system, nullptr, 1000) != 0
        || ZKSystemInterfaceOpen(system, kInterface, &iface) != 0
        || ZKInterfaceUpdateDeviceList(iface, nullptr, 1000) != 0
        || ZKInterfaceDeviceOpen(iface, kDevice, ZK_ACCESS_CONTROL, &device, &remote) != 0
        || ZKDeviceStreamOpen(device, "Stream0", &stream) != 0) {
        std::fprintf(stderr, "camera %s not opened\n", kDevice);
        return 1;
    }
    ZK_HANDLE pixelFormat = 0;
    ZKFeatureGetByName(remote, "PixelFormat", &pixelFormat);
    ZKFeatureSetValueEnum(remote, pixelFormat, "Mono8", false);
    setFrameFault(kDevice, ZKSIM_FRAME_FLAT_OUT, 1, 0);

    quint64 handled = 0;
    quint64 displayed = 0;
    long residentAfterOneSecond = 0;
    {
        ZebCameraDataStream dataStream(remote, stream);
        QObject::connect(dataStream.engine()->producer(), &ZebAcqThreadProducer::imageProduced, &app,
                         [&handled] { ++handled; });
        QObject::connect(&dataStream, &ZebCameraDataStream::imageReady, &app,
                         [&displayed](ZebAcqBufferPtr buffer) { displayed += buffer != nullptr; });

        const long residentBefore = residentKiB();
        const double cpuBefore = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        if (!dataStream.Start(-1) || !dataStream.startCommand()) {
            std::fprintf(stderr, "start failed\n");
            return 1;
        }
        QTimer::singleShot(1000, &app, [&residentAfterOneSecond] { residentAfterOneSecond = residentKiB(); });
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
        app.exec();
        dataStream.Stop();
        QCoreApplication::processEvents();
        const double cpu = cpuSeconds() - cpuBefore;
        const double elapsed = double(wall.elapsed()) / 1000.0;
        const long residentAfter = residentKiB();

        uint64_t generated = 0, delivered = 0, lost = 0, frameLoss = 0;
        counters(kDevice, &generated, &delivered, &lost, &frameLoss);
        const double handledShare = generated ? 100.0 * double(handled) / double(generated) : 0.0;
        std::printf("camera            %s, 2448 x 2048 Mono8 (%.1f MB a frame), flat out, %.1f s\n", kDevice,
                    2448.0 * 2048.0 / 1e6, elapsed);
        std::printf("generated         %llu (%.1f /s)\n", static_cast<unsigned long long>(generated),
                    double(generated) / elapsed);
        std::printf("delivered         %llu (into queued buffers)\n", static_cast<unsigned long long>(delivered));
        std::printf("handled           %llu (%.1f %% of generated, %.1f %% of delivered)\n",
                    static_cast<unsigned long long>(handled), handledShare,
                    delivered ? 100.0 * double(handled) / double(delivered) : 0.0);
        std::printf("displayed         %llu (%.1f /s)\n", static_cast<unsigned long long>(displayed),
                    double(displayed) / elapsed);
        std::printf("dropped           %llu (no queued buffer)\n", static_cast<unsigned long long>(lost));
        std::printf("cpu per frame     %.3f ms (all threads of this process, SDK generator included)\n",
                    handled ? 1000.0 * cpu / double(handled) : 0.0);
        std::printf("memory            resident %ld KiB before, %ld KiB after 1 s, %ld KiB at the end; peak %ld KiB\n",
                    residentBefore, residentAfterOneSecond, residentAfter, peakKiB());
        std::printf("goal              handled >= 95 %%: %s; memory flat: %s\n", handledShare >= 95.0 ? "yes" : "NO",
                    residentAfter - residentAfterOneSecond < 20 * 1024 ? "yes" : "NO");
        std::fflush(stdout);
    }
    ZKSystemClose(system);
    dlclose(library);
    zkCloseSdk(ZebSdkLibrary::instance());
    return 0;
}
