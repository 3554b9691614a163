// The correction tools' image series against plain image loading, one line
// per tool (one function each, called from main). Each line prints its
// reference and measured times (the fastest of three runs) and their ratio.
// Exits 1 when a target is missed or a result is wrong.
//
// Defect pixel: 16 dark and 16 bright 8-bit BMPs of 2448 x 2048 written to a
// temporary folder. Reference: loading all 32 once with QImage. Measured:
// loading and adding them to the dark and bright means, detecting both and
// generating the revision-4 map with its codes. Target ratio <= 3.
//
// Block shading: 16 vignetted 8-bit BMPs of 2448 x 2048. Reference: loading
// them once. Measured: loading and adding them to the mean, generating the
// 16 x 16 block map and packing its camera words. Target ratio <= 3.
//
// NU shading: 8 dark and 8 bright 8-bit BMPs of 2448 x 2048. Reference:
// loading all 16 once. Measured: loading and adding them to the dark and
// bright inputs, making the offset and gain maps and encoding the camera's
// 16-bit words. Target ratio <= 3.
//
//   bench_corrections

#include "ZebDefectMatchTemplate.h"
#include "ZebDefectPixelDetector.h"
#include "ZebDefectPixelMap.h"
#include "ZebNUShadingInput.h"
#include "ZebShadingAccumulator.h"
#include "ZebShadingMap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kWidth = 2448;
constexpr int kHeight = 2048;
constexpr int kImages = 16;

// One line of the report.
struct Line {
    QString name;
    double reference = 0; // ms
    double measured = 0;  // ms
    double target = 0;    // largest ratio measured / reference
    QString referenceText;
    QString measuredText;
    QString note; // printed after the measured time
    bool correct = false;
    QString wrong; // what a wrong result lacks
};

// Prints the line; false when its target is missed or its result is wrong.
bool report(const Line& line)
{
    const double ratio = line.measured / line.reference;
    std::printf("%s\n", qPrintable(line.name));
    std::printf("  %-38s %8.1f ms\n", qPrintable(line.referenceText + QLatin1Char(':')), line.reference);
    std::printf("  %-38s %8.1f ms  %s\n", qPrintable(line.measuredText + QLatin1Char(':')), line.measured,
                qPrintable(line.note));
    std::printf("  ratio %.2f (target <= %.1f): %s\n", ratio, line.target, ratio <= line.target ? "met" : "MISSED");
    if (!line.correct)
        std::printf("  WRONG RESULT: %s\n", qPrintable(line.wrong));
    return line.correct && ratio <= line.target;
}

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

// Series images planted as in series(), saved as prefix + "dark_i.bmp" and
// prefix + "bright_i.bmp" (count of each) into dir; false when a write failed.
struct SeriesLook {
    int level, defects, defectLevel, offset;
};
bool writeDarkBright(const QTemporaryDir& dir, QRandomGenerator& rng, const QString& prefix, int count,
                     const SeriesLook& darkLook, const SeriesLook& brightLook, QStringList& dark, QStringList& bright)
{
    for (int i = 0; i < count; ++i) {
        dark << dir.filePath(prefix + QStringLiteral("dark_%1.bmp").arg(i));
        bright << dir.filePath(prefix + QStringLiteral("bright_%1.bmp").arg(i));
        if (!series(rng, darkLook.level, darkLook.defects, darkLook.defectLevel, darkLook.offset).save(dark.last(), "BMP")
            || !series(rng, brightLook.level, brightLook.defects, brightLook.defectLevel, brightLook.offset)
                    .save(bright.last(), "BMP"))
            return false;
    }
    return true;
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
    ZebDefectPixelDetector::forEachFlagged(darkDetector.mask(), brightDetector.mask(), kWidth * kHeight,
                                           [&](int i) { map.add(i % kWidth, i / kWidth, 0); });
    map.computeCodes(templates, 1280, 1024);
    Result result;
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    result.entries = int(map.count());
    for (const ZebDefectPixelEntry& e : map.entries())
        result.coded += e.value >= 100;
    return result;
}

Line defectPixel(const QTemporaryDir& dir)
{
    Line line;
    line.name = QStringLiteral("defect pixel, 2 x %1 images of %2 x %3 (8-bit BMP)").arg(kImages).arg(kWidth).arg(kHeight);
    line.referenceText = QStringLiteral("load with QImage");
    line.measuredText = QStringLiteral("load, means, detect, map with codes");
    line.wrong = QStringLiteral("could not write the images");
    QRandomGenerator rng(2448);
    QStringList dark;
    QStringList bright;
    if (!writeDarkBright(dir, rng, QString(), kImages, {10, 300, 200, 0}, {128, 200, 0, 1000}, dark, bright))
        return line;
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

    line.target = 3.0;
    line.reference = 1e300;
    Result best;
    best.ms = 1e300;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        qint64 bytes = 0;
        for (const QString& path : dark + bright)
            bytes += QImage(path).sizeInBytes();
        line.reference = qMin(line.reference, double(timer.nsecsElapsed()) / 1e6);
        if (bytes != qint64(2 * kImages) * kWidth * kHeight) {
            line.wrong = QStringLiteral("could not load the images");
            return line;
        }
        const Result r = generate(dark, bright, templates);
        if (r.ms < best.ms)
            best = r;
    }
    line.measured = best.ms;
    line.note = QStringLiteral("(%1 entries, %2 coded)").arg(best.entries).arg(best.coded);
    line.correct = best.entries == 500 && best.coded > 400;
    line.wrong = QStringLiteral("expected 500 entries, most of them coded");
    return line;
}

// A flat scene darker towards the corners, with a little noise.
QImage vignetted(QRandomGenerator& rng)
{
    QImage image(kWidth, kHeight, QImage::Format_Indexed8);
    QVector<QRgb> grey;
    for (int i = 0; i < 256; ++i)
        grey << qRgb(i, i, i);
    image.setColorTable(grey);
    const double cx = (kWidth - 1) / 2.0;
    const double cy = (kHeight - 1) / 2.0;
    const double r2 = cx * cx + cy * cy;
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = image.scanLine(y);
        const double dy = (y - cy) * (y - cy);
        for (int x = 0; x < kWidth; ++x)
            row[x] = uchar(200.0 * (1.0 - 0.5 * ((x - cx) * (x - cx) + dy) / r2) + rng.bounded(4));
    }
    return image;
}

Line blockShading(const QTemporaryDir& dir)
{
    Line line;
    line.name = QStringLiteral("block shading, %1 images of %2 x %3 (8-bit BMP)").arg(kImages).arg(kWidth).arg(kHeight);
    line.referenceText = QStringLiteral("load with QImage");
    line.measuredText = QStringLiteral("load, mean, block map, camera words");
    line.wrong = QStringLiteral("could not write the images");
    QRandomGenerator rng(16);
    QStringList paths;
    for (int i = 0; i < kImages; ++i) {
        paths << dir.filePath(QStringLiteral("flat_%1.bmp").arg(i));
        if (!vignetted(rng).save(paths.last(), "BMP"))
            return line;
    }
    line.target = 3.0;
    line.reference = 1e300;
    line.measured = 1e300;
    ZebShadingMap map;
    qint64 words = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        qint64 bytes = 0;
        for (const QString& path : paths)
            bytes += QImage(path).sizeInBytes();
        line.reference = qMin(line.reference, double(timer.nsecsElapsed()) / 1e6);
        if (bytes != qint64(kImages) * kWidth * kHeight) {
            line.wrong = QStringLiteral("could not load the images");
            return line;
        }
        timer.restart();
        ZebShadingAccumulator accumulator;
        QImage mean;
        for (const QString& path : paths) {
            const QImage image(path);
            if (mean.isNull())
                mean = QImage(image.size(), QImage::Format_Grayscale8);
            if (!accumulator.accumulate(mean, image, 1)) {
                line.wrong = QStringLiteral("an image did not go into the mean");
                return line;
            }
        }
        map = ZebShadingMap::generate(mean, 0, 0);
        words = map.pack(true).size() / 4;
        line.measured = qMin(line.measured, double(timer.nsecsElapsed()) / 1e6);
    }
    const auto& v = map.values();
    const float largest = v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
    const float smallest = v.isEmpty() ? 0 : *std::min_element(v.begin(), v.end());
    line.note = QStringLiteral("(%1 x %2 blocks, gains %3 ... %4)")
                    .arg(map.cols())
                    .arg(map.rows())
                    .arg(double(smallest), 0, 'f', 3)
                    .arg(double(largest), 0, 'f', 3);
    // The centre block is the brightest; a corner block needs about twice the gain.
    line.correct = map.cols() == 153 && map.rows() == 128 && words == 153 * 128 / 2 && smallest == 1.0f
        && largest > 1.7f && largest < 2.2f && map.value(0, 0) > 1.7f;
    line.wrong = QStringLiteral("expected 153 x 128 blocks, 1.0 in the centre, about 2 in the corners");
    return line;
}
Line nuShading(const QTemporaryDir& dir)
{
    constexpr int kNuImages = 8;
    Line line;
    line.name = QStringLiteral("NU shading, 2 x %1 images of %2 x %3 (8-bit BMP)").arg(kNuImages).arg(kWidth).arg(kHeight);
    line.referenceText = QStringLiteral("load with QImage");
    line.measuredText = QStringLiteral("load, means, offset and gain maps, words");
    line.wrong = QStringLiteral("could not write the images");
    QRandomGenerator rng(4);
    QStringList dark;
    QStringList bright;
    if (!writeDarkBright(dir, rng, QStringLiteral("nu_"), kNuImages, {10, 0, 0, 0}, {140, 0, 0, 0}, dark, bright))
        return line;
    line.target = 3.0;
    line.reference = 1e300;
    line.measured = 1e300;
    ZebNUShadingInput::Words words;
    ZebNUShadingInput::Map offsets;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        qint64 bytes = 0;
        for (const QString& path : dark + bright)
            bytes += QImage(path).sizeInBytes();
        line.reference = qMin(line.reference, double(timer.nsecsElapsed()) / 1e6);
        if (bytes != qint64(2 * kNuImages) * kWidth * kHeight) {
            line.wrong = QStringLiteral("could not load the images");
            return line;
        }
        timer.restart();
        ZebNUShadingInput darkInput;
        ZebNUShadingInput brightInput;
        const auto add = [](ZebNUShadingInput& input, QImage& mean, const QString& path) {
            const QImage image(path);
            if (mean.isNull())
                mean = QImage(image.size(), QImage::Format_Grayscale8);
            return input.accumulate(mean, image, 1);
        };
        QImage darkMean;
        QImage brightMean;
        bool added = true;
        for (const QString& path : dark)
            added = add(darkInput, darkMean, path) && added;
        for (const QString& path : bright)
            added = add(brightInput, brightMean, path) && added;
        const bool made = added && darkInput.makeOffsetMap() && brightInput.makeGainMap(&darkInput.map());
        words = made ? ZebNUShadingInput::encodeWords(darkInput.map(), brightInput.map(), true)
                     : ZebNUShadingInput::Words();
        line.measured = qMin(line.measured, double(timer.nsecsElapsed()) / 1e6);
        offsets = darkInput.map();
    }
    // Dark level 10 +- 2 averaged over 8 images: offsets near 6.0 (bits 15-10 near 24).
    qint64 nearSix = 0;
    for (qint64 i = 0; i < offsets.size(); ++i)
        nearSix += offsets[i] >= 5.0f && offsets[i] <= 7.0f;
    line.note = QStringLiteral("(%1 words)").arg(words.size());
    line.correct = words.size() == qint64(kWidth) * kHeight && nearSix > offsets.size() * 9 / 10;
    line.wrong = QStringLiteral("expected a word per pixel and offsets near 6.0");
    return line;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QList<Line> lines = {
        defectPixel(dir),
        blockShading(dir),
        nuShading(dir),
    };
    bool met = true;
    for (const Line& line : lines)
        met = report(line) && met;
    return met ? 0 : 1;
}
