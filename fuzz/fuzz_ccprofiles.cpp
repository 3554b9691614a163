// The colour-profile file as the colour correction reads it: any bytes give
// parallel colour and weight lists, one pair per profile, finite weights.

#include "ZebColorCorrection.h"

#include <QSettings>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ccprofiles.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QSettings ini(path, QSettings::IniFormat);
    QStringList names;
    QList<QList<QColor>> colours;
    QList<QList<double>> weights;
    ZebColorCorrection::readProfiles(&ini, names, colours, weights);
    if (colours.size() != names.size() || weights.size() != names.size())
        std::abort();
    for (int p = 0; p < names.size(); ++p) {
        if (colours.at(p).size() != weights.at(p).size())
            std::abort();
        for (double w : weights.at(p))
            if (!std::isfinite(w))
                std::abort();
    }
    return 0;
}
