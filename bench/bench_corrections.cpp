// The correction tools' image series against plain image loading.
//
// Defect pixel: 16 dark and 16 bright 8-bit BMPs of 2448 x 2048 written to a
// temporary folder. Reference: loading all 32 once with QImage. Measured:
// loading and adding them to the dark and bright means, detecting both and
// generating the revision-4 map with its codes. Prints both times (the
// fastest of three runs) and their ratio; target ratio <= 3.
// Exits 1 when a target is missed or the result is wrong.
//
//   bench_corrections

#include "ZebDefectMatchTemplate.h"
#include "ZebDefectPixelDetector.h"
#include "ZebDefectPixelMap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {
constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr int kImages = 16;
constexpr double kTarget = 3.0;

QImage series(QRandomGenerator& rng, int level, int defects, int defectLevel, int offset)
{
    QImage image(kWidth, kHeight, QImage::Format_Indexed8);
    QVector<QRgb> grey;
    for (int i = 0; i < 256; ++i)
        grey << qRgb(i, i, i);
    image.setColorTable(grey);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < kWidth; ++x)
            row[x] = uchar(level - 2 + int(rng.bounded(5)));
    }
    // Defects on a fixed grid, the same in every image of the series.
    for (int k = 0; k < defects; ++k)
        image.scanLine((k * 97 + offset) % kHeight)[(k * 389 + offset) % kWidth] = uchar(defectLevel);
    return image;
}

struct Result {
    double ms = 0;
    int entries = 0;
    int coded = 0;
};

Result generate(const QStringList& dark, const QStringList& bright, const QList<ZebDefectMatchTemplate>& templates)
{
    QElapsedTimer timer;
    timer.start();
    ZebDefectPixelDetector darkDetector;
    ZebDefectPixelDetector brightDetector;
    QImage darkMean;
    QImage brightMean;
    const auto add = [](ZebDefectPixelDetector& detector, QImage& mean, const QString& path) {
        const QImage image(path);
        if (mean.isNull())
            mean = QImage(image.size(), QImage::Format_Grayscale8);
        return detector.accumulate(mean, image, 1);
    };
    for (const QString& path : dark)
        if (!add(darkDetector, darkMean, path))
            return {};
    for (const QString& path : bright)
        if (!add(brightDetector, brightMean, path))
            return {};
    darkDetector.detect(darkMean, true);
    brightDetector.detect(brightMean, false);
    ZebDefectPixelMap map;
    map.reset(ZebDefectPixelMap::kDefaultCapacity);
    for (int y = 0, i = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x, ++i)
            if (darkDetector.isFlagged(i) || brightDetector.isFlagged(i))
                map.add(x, y, 0);
    map.computeCodes(templates, 1280, 1024);
    Result result;
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    result.entries = int(map.count());
    for (const ZebDefectPixelEntry& e : map.entries())
        result.coded += e.value >= 100;
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QRandomGenerator rng(2448);
    QStringList dark;
    QStringList bright;
    for (int i = 0; i < kImages; ++i) {
        dark << dir.filePath(QStringLiteral("dark_%1.bmp").arg(i));
        bright << dir.filePath(QStringLiteral("bright_%1.bmp").arg(i));
        if (!series(rng, 10, 300, 200, 0).save(dark.last(), "BMP") || !series(rng, 128, 200, 0, 1000).save(bright.last(), "BMP"))
            return 1;
    }
    // Templates: an isolated pixel, and any pixel with a right neighbour.
    QSettings ini(dir.filePath("deffmatch.ini"), QSettings::IniFormat);
    const QStringList any = {"-1", "-1", "-1", "-1", "-1"};
    ini.beginGroup("DefMatch00");
    ini.setValue("a", QStringList{"0", "0", "0", "0", "0"});
    ini.setValue("b", QStringList{"0", "0", "0", "0", "0"});
    ini.setValue("c", QStringList{"0", "0", "1", "0", "0"});
    ini.setValue("d", QStringList{"0", "0", "0", "0", "0"});
    ini.setValue("e", QStringList{"0", "0", "0", "0", "0"});
    ini.setValue("f", QStringList{"101"});
    ini.endGroup();
    ini.beginGroup("DefMatch01");
    for (const char* key : {"a", "b", "d", "e"})
        ini.setValue(key, any);
    ini.setValue("c", QStringList{"-1", "-1", "1", "1", "-1"});
    ini.setValue("f", QStringList{"102"});
    ini.endGroup();
    ini.sync();
    const QList<ZebDefectMatchTemplate> templates = ZebDefectMatchTemplate::load(&ini);

    double load = 1e300;
    Result best;
    best.ms = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        qint64 bytes = 0;
        for (const QString& path : dark + bright)
            bytes += QImage(path).sizeInBytes();
        load = qMin(load, double(timer.nsecsElapsed()) / 1e6);
        if (bytes != qint64(2 * kImages) * kWidth * kHeight)
            return 1;
        const Result r = generate(dark, bright, templates);
        if (r.ms < best.ms)
            best = r;
    }
    const double ratio = best.ms / load;
    std::printf("defect pixel, 2 x %d images of %d x %d (8-bit BMP)\n", kImages, kWidth, kHeight);
    std::printf("  load with QImage:                     %8.1f ms\n", load);
    std::printf("  load, means, detect, map with codes:  %8.1f ms  (%d entries, %d coded)\n", best.ms, best.entries,
                best.coded);
    std::printf("  ratio %.2f (target <= %.1f): %s\n", ratio, kTarget, ratio <= kTarget ? "met" : "MISSED");
    const bool correct = best.entries == 500 && best.coded > 400;
    if (!correct)
        std::printf("  WRONG RESULT: expected 500 entries, most of them coded\n");
    return correct && ratio <= kTarget ? 0 : 1;
}
