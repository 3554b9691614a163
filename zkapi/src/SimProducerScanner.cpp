/*
 * Turns a search path into parsed producers, folder by folder. Each candidate passes a name
 * filter, a file type test, a duplicate check, a size-limited read and then the parser. A failure
 * at one step drops that file or folder only, so the result may be empty but the scan still
 * completes.
 */
#include "SimProducerScanner.h"

#include "SimIni.h"
#include "SimLogger.h"
#include "SimText.h"

#include <algorithm>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace {
const size_t kMaxDescriptionBytes = 1 << 20;
}

std::vector<std::string> SimProducerScanner::folders(const std::string& searchPath)
{
    return SimText::split(searchPath, ";:");
}

std::vector<std::shared_ptr<SimProducer>> SimProducerScanner::scan(const std::string& searchPath)
{
    std::vector<std::shared_ptr<SimProducer>> out;
    std::set<std::string> seen;
    SimLogger& log = SimLogger::instance();
    for (const std::string& folder : folders(searchPath)) {
        DIR* dir = opendir(folder.c_str());
        if (dir == nullptr) {
            log.sdk(ZK_LOG_INFO, "Producer folder not readable: " + folder);
            continue;
        }
        std::vector<std::string> names;
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            // The length test drops a file named just ".cti", which has no stem.
            if (name.size() <= 4 || !SimText::endsWithIgnoreCase(name, ".cti"))
                continue;
            names.push_back(name);
        }
        closedir(dir);
        // readdir gives no defined order; sorting makes the result repeatable. The comparison is
        // bytewise, so "B.cti" comes before "a.cti".
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const std::string path = folder + "/" + name;
            struct stat st {};
            // stat follows symbolic links, so a link to a regular file counts too.
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                continue;
            // A folder listed twice on the path gives its producers once.
            if (!seen.insert(path).second)
                continue;
            std::string text;
            if (!SimIni::readFile(path, &text, kMaxDescriptionBytes)) {
                log.sdk(ZK_LOG_INFO, "Producer skipped (unreadable or too large): " + path);
                continue;
            }
            std::string error;
            std::shared_ptr<SimProducer> p = SimProducer::parse(text, folder, name, &error);
            if (!p) {
                log.sdk(ZK_LOG_INFO, "Producer skipped (" + error + "): " + path);
                continue;
            }
            for (const std::string& w : p->warnings())
                log.sdk(ZK_LOG_WARNING, path + ": " + w);
            out.push_back(p);
        }
    }
    return out;
}
