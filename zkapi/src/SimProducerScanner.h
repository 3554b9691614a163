#pragma once

#include "SimProducer.h"

#include <memory>
#include <string>
#include <vector>

// Finds the simulated producers on a GenTL search path.
class SimProducerScanner
{
public:
    // Folders separated by ';' or ':'; in each, the regular *.cti files (any
    // case) in name order. Foreign or broken files are skipped with a log line.
    static std::vector<std::shared_ptr<SimProducer>> scan(const std::string& searchPath);

    static std::vector<std::string> folders(const std::string& searchPath);
};
