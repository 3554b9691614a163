// The pixel histogram's cost on a 5-megapixel frame, then in a camera window.
//
// Part 1, per format (Mono8, Mono12Packed as 16-bit raw words, BayerRG8) on
// a 2448 x 2048 frame: ms per frame for the copy that setImage makes in the
// GUI thread, for the count of the whole frame, and for a plain single pass
// over the same samples (a sum), with the count/plain ratio: the fastest
// of repeated runs.
//
// Part 2: a camera window over the ZKG-500C at its default rate, 10 s
// without and 10 s with the histogram open: images displayed, images fed to
// the histogram, counts emitted.
//
// Targets: count within 4 x the plain pass; copy + count below half the
// frame interval at the camera's rate; counts emitted within 5 % of images
// fed; the displayed rate with the histogram within 5 % of the rate without.
// Exits 1 when a target is missed or the camera cannot be run.
//
//   bench_pixel_histogram [--seconds S]

#include "ZebCamera.h"
#include "ZebCameraDataStream.h"
#include "ZebCameraInfo.h"
#include "ZebCameraManager.h"
#include "ZebCameraWindow.h"
#include "ZebPixelExtractionThread.h"
#include "ZebPixelHistogramWidget.h"
#include "ZebPropertyWidget.h"
#include "ZebSdk.h"
#include "ZebSdkLibrary.h"
#include "ZebSdkMetaTypes.h"
#include "ZebApplicationSetup.h"
#include "ZebUtil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr int kRuns = 25;
const char kCamera[] = "ZKG500C-21B0042";


template <typename F>
double msPerRun(F&& run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The fastest run: on a shared machine the others measure the neighbours.
    return *std::min_element(times.begin(), times.end());
}

template <typename T>
quint64 plainSum(const T* p, size_t n)
{
    quint64 sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += p[i];
    return sum;
}

volatile quint64 g_sink = 0;

struct Frame
{
    const char* name;
    quint64 format;
    std::vector<uchar> converted;
    std::vector<uchar> raw;
};

// Smooth gradients with noise, like a lit scene; 12-bit samples shifted up.
Frame makeFrame(const char* name, quint64 format)
{
    Frame f{name, format, {}, {}};
    const size_t pixels = size_t(kWidth) * kHeight;
    const quint32 bits = ZebUtil::bitsPerPixel(format);
    f.converted.resize(pixels * (ZebUtil::isColor(format) ? 4 : 1));
    f.raw.resize(bits == 8 ? pixels : pixels * 2);
    quint32 seed = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const quint32 noise = (seed >> 24) & 0x1F;
            const quint32 v12 = (quint32(x) * 4095 / kWidth + quint32(y) * 1000 / kHeight + noise * 8) & 0xFFF;
            const size_t i = size_t(y) * kWidth + x;
            if (bits == 8) {
                f.raw[i] = uchar(v12 >> 4);
                if (!ZebUtil::isColor(format))
                    f.converted[i] = uchar(v12 >> 4);
            } else {
                const quint16 word = quint16(v12 << 4);
                std::memcpy(&f.raw[2 * i], &word, 2);
                f.converted[i] = uchar(v12 >> 4);
            }
        }
    }
    return f;
}

ZK_BUFFER_INFO recordOf(Frame& f)
{
    ZK_BUFFER_INFO info;
    std::memset(&info, 0, sizeof info);
    info.data = f.converted.data();
    info.data2 = f.raw.data();
    info.width = kWidth;
    info.height = kHeight;
    info.size = f.converted.size();
    info.pixelType = f.format;
    return info;
}

bool frameFigures(double frameIntervalMs)
{
    bool ok = true;
    std::printf("%-13s %10s %10s %10s %8s %12s\n", "format", "copy ms", "count ms", "plain ms", "ratio",
                "copy+count");
    const struct { const char* name; quint64 format; } formats[] = {
        {"Mono8", 0x01080001}, {"Mono12Packed", 0x010C0006}, {"BayerRG8", 0x01080009}};
    for (const auto& entry : formats) {
        Frame frame = makeFrame(entry.name, entry.format);
        const ZK_BUFFER_INFO record = recordOf(frame);
        // setImage on a thread that is not running: the GUI thread's copy alone.
        ZebPixelExtractionThread thread;
        const double copyMs = msPerRun([&] { thread.setImage(record, QRect(0, 0, kWidth, kHeight)); });

        ZebPixelExtractionThread::Plane plane;
        ZebPixelExtractionThread::copyPlane(record, plane);
        const int bins = ZebPixelExtractionThread::binCount(entry.format);
        std::vector<quint64> bands[3] = {std::vector<quint64>(size_t(bins)), std::vector<quint64>(size_t(bins)),
                                         std::vector<quint64>(size_t(bins))};
        bool counted = true;
        const double countMs = msPerRun([&] {
            for (auto& band : bands)
                std::fill(band.begin(), band.end(), 0);
            counted = ZebPixelExtractionThread::countPixels(plane, QRect(0, 0, kWidth, kHeight), bands[0].data(),
                                                            bands[1].data(), bands[2].data())
                && counted;
        });
        const bool words = ZebUtil::bitsPerPixel(entry.format) != 8;
        const size_t samples = size_t(kWidth) * kHeight;
        // The counts against a plain recount (BayerRG: R at even, B at odd rows and columns).
        const bool color = ZebUtil::isColor(entry.format);
        std::vector<quint64> reference[3] = {std::vector<quint64>(size_t(bins)), std::vector<quint64>(size_t(bins)),
                                             std::vector<quint64>(size_t(bins))};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y) * kWidth + x;
                const int band = !color ? 0 : (x % 2 == 0 && y % 2 == 0) ? 0 : (x % 2 && y % 2) ? 2 : 1;
                ++reference[band][words ? plane.words()[i] >> 4 : plane.bytes()[i]];
            }
        }
        bool same = true;
        for (int b = 0; b < 3; ++b)
            same = same && reference[b] == bands[b];
        const double plainMs = msPerRun([&] {
            g_sink = words ? plainSum(plane.words(), samples) : plainSum(plane.bytes(), samples);
        });
        const double ratio = countMs / plainMs;
        const bool pass = counted && same && ratio <= 4.0 && copyMs + countMs < frameIntervalMs / 2;
        ok = ok && pass;
        std::printf("%-13s %10.3f %10.3f %10.3f %8.2f %12.3f  %s\n", entry.name, copyMs, countMs, plainMs, ratio,
                    copyMs + countMs, pass ? "ok" : "MISSED");
    }
    std::printf("targets: counts equal a plain recount; count/plain <= 4; copy+count < %.1f ms (half the frame interval)\n\n",
                frameIntervalMs / 2);
    return ok;
}

ZebCamera* openCamera(ZebCameraManager*& owner, QString& key, std::vector<std::unique_ptr<ZebCameraManager>>& managers)
{
    uint32_t systems = 0;
    ZKLibSystemGetCount(&systems);
    for (uint32_t i = 0; i < systems; ++i) {
        managers.emplace_back(new ZebCameraManager(i));
        ZebCameraManager* manager = managers.back().get();
        ZebInterfaceInfoList interfaces;
        manager->DiscoverInterfaces(interfaces, 500);
        ZebCameraInfoList cameras;
        for (const ZK_INTERFACE_INFO& info : qAsConst(interfaces))
            manager->DiscoverCameras(info, cameras, 500);
        for (const ZebCameraInfo& info : qAsConst(cameras)) {
            if (QByteArray(info.deviceInfo.id) != kCamera)
                continue;
            if (ZebCamera* camera = manager->OpenCamera(info, 3)) {
                owner = manager;
                key = info.key();
                return camera;
            }
        }
    }
    return nullptr;
}

struct StreamFigures
{
    quint64 displayed = 0;
    quint64 fed = 0;
    quint64 counts = 0;
};

StreamFigures stream(ZebCamera* camera, bool withHistogram, int seconds)
{
    StreamFigures figures;
    auto* window = new ZebCameraWindow(camera, 3);
    window->resize(1280, 900);
    window->show();
    std::atomic<quint64> counts{0};
    QPointer<ZebPixelHistogramWidget> histogram;
    if (withHistogram) {
        window->onShowPixelHistogramWidget();
        histogram = window->findChild<ZebPixelHistogramWidget*>();
        if (histogram)
            QObject::connect(histogram->extractionThread(), &ZebPixelExtractionThread::pixelCountReady,
                             [&counts] { ++counts; });
    }
    // Images that reach the window's GUI thread, as its own slot takes them.
    QObject::connect(window->dataStream(), &ZebCameraDataStream::imageReady, window,
                     [&figures] { ++figures.displayed; });
    QMetaObject::invokeMethod(window->propertyWidget(), "startButtonClicked");
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    QMetaObject::invokeMethod(window->propertyWidget(), "stopButtonClicked");
    if (histogram) {
        figures.fed = histogram->imagesFed();
        // The last image fed is counted once the thread is through.
        QElapsedTimer settle;
        settle.start();
        while (counts.load() < figures.fed && settle.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    figures.counts = counts.load();
    delete window;
    return figures;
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
    ZebApplicationSetup::registerMetaTypes();
    QApplication app(argc, argv);
    int seconds = 10;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--seconds") && i + 1 < args.size()) {
            seconds = std::max(1, args.at(++i).toInt());
        } else {
            std::printf("usage: bench_pixel_histogram [--seconds S]\n");
            return 2;
        }
    }

    if (!zkInitSdk(ZebSdkLibrary::instance(), ZebUtil::getGenTLSearchPath())) {
        std::fprintf(stderr, "SDK not loaded\n");
        return 1;
    }
    ZebCameraManager* owner = nullptr;
    std::vector<std::unique_ptr<ZebCameraManager>> managers;
    QString key;
    ZebCamera* camera = openCamera(owner, key, managers);
    if (!camera) {
        std::fprintf(stderr, "camera %s not opened\n", kCamera);
        return 1;
    }
    QVariant rate;
    ZebUtil::GetFeatureValue(camera->remoteDeviceHandle(), "AcquisitionFrameRate", rate, false, false);
    const double hz = rate.toDouble() > 0 ? rate.toDouble() : 30.0;

    std::printf("pixel histogram, %d x %d frame, fastest of %d runs\n", kWidth, kHeight, kRuns);
    bool ok = frameFigures(1000.0 / hz);

    std::printf("camera window over the ZKG-500C at %.1f Hz, %d s each\n", hz, seconds);
    const StreamFigures without = stream(camera, false, seconds);
    const StreamFigures with = stream(camera, true, seconds);
    std::printf("%-18s %10s %10s %10s\n", "", "displayed", "fed", "counts");
    std::printf("%-18s %10llu %10s %10s\n", "without histogram", (unsigned long long)without.displayed, "-", "-");
    std::printf("%-18s %10llu %10llu %10llu\n", "with histogram", (unsigned long long)with.displayed,
                (unsigned long long)with.fed, (unsigned long long)with.counts);
    const double countShare = with.fed ? double(with.counts) / double(with.fed) : 0.0;
    const double rateShare = without.displayed ? double(with.displayed) / double(without.displayed) : 0.0;
    const bool countsOk = with.fed > 0 && countShare >= 0.95;
    const bool rateOk = without.displayed > 0 && rateShare >= 0.95;
    std::printf("counts / fed %.3f (target >= 0.95) %s; displayed with / without %.3f (target >= 0.95) %s\n",
                countShare, countsOk ? "ok" : "MISSED", rateShare, rateOk ? "ok" : "MISSED");
    ok = ok && countsOk && rateOk;

    owner->CloseCamera(key);
    managers.clear();
    zkCloseSdk(ZebSdkLibrary::instance());
    return ok ? 0 : 1;
}
