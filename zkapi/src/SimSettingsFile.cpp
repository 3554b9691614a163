/*
 * Converts a camera's writable values to text and back, and moves that text to and from a file.
 * save writes what compose builds; load reads a file of limited size and hands it to apply. apply
 * works in two phases: it first parses and checks the whole text, collecting name and value pairs,
 * and only then touches the camera with a single setValues call.
 */
#include "SimSettingsFile.h"

#include "SimIni.h"
#include "SimLocalFile.h"
#include "SimLogger.h"
#include "SimText.h"

#include <utility>
#include <vector>

namespace {
const char* const kMagic = "#ZKSettings 1";
const size_t kMaxSettingsBytes = 4 << 20;
}

std::string SimSettingsFile::compose(SimCamera& camera)
{
    const SimCamera::Description& d = camera.description();
    std::string text = std::string(kMagic) + "\n";
    text += "#Model=" + d.model + "\n";
    text += "#Serial=" + d.serial + "\n";
    text += "#Version=" + d.version + "\n";
    // The values follow the header because apply accepts nothing but blank lines before the magic
    // line.
    for (const auto& kv : camera.remoteValues().writableValues())
        text += kv.first + "=" + kv.second + "\n";
    return text;
}

int SimSettingsFile::apply(SimCamera& camera, const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> values;
    bool magic = false;
    bool model = false;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        // A last line without a newline ends at the end of the text; pos then passes the size and
        // the loop stops.
        if (nl == std::string::npos)
            nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        ++lineNo;
        // Accepts texts with CRLF line ends; otherwise the magic and model comparisons would fail
        // on the trailing '\r'.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find('\0') != std::string::npos) {
            SimLogger::instance().sdk(ZK_LOG_ERROR, SimText::format("Settings: line %d malformed (NUL byte)", lineNo));
            return ZK_ERR_INVALID_VALUE;
        }
        if (SimText::trim(line).empty())
            continue;
        // The first line that is not blank must match the magic exactly, so even a trailing space
        // is refused.
        if (!magic) {
            if (line != kMagic) {
                SimLogger::instance().sdk(ZK_LOG_ERROR, "Settings: not a camera settings text");
                return ZK_ERR_INVALID_VALUE;
            }
            magic = true;
            continue;
        }
        // Of the header lines only the model is compared. The serial and version lines are passed
        // over like any other '#' line, so settings can go to another camera of the same model.
        if (line[0] == '#') {
            if (line.rfind("#Model=", 0) == 0) {
                if (line.substr(7) != camera.description().model) {
                    SimLogger::instance().sdk(ZK_LOG_ERROR, "Settings: saved from another model: " + line.substr(7));
                    return ZK_ERR_INVALID_VALUE;
                }
                model = true;
            }
            continue;
        }
        // The first '=' splits the line, so a value may contain more of them: "A=b=c" gives "A"
        // and "b=c". "A=" gives an empty value, while "=b" has no name and is refused. Spaces are
        // kept on both sides.
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            SimLogger::instance().sdk(ZK_LOG_ERROR, SimText::format("Settings: line %d malformed", lineNo));
            return ZK_ERR_INVALID_VALUE;
        }
        values.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    // Empty text, or text of blank lines only, ends up here.
    if (!magic || !model) {
        SimLogger::instance().sdk(ZK_LOG_ERROR, "Settings: header incomplete");
        return ZK_ERR_INVALID_VALUE;
    }
    // All pairs go in one call, so the node map can accept or refuse them as a set.
    int rc = camera.remoteValues().setValues(values);
    if (rc != ZK_SUCCESS)
        SimLogger::instance().sdk(ZK_LOG_ERROR, SimText::format("Settings: a value was refused (%d)", rc));
    // Callers see one code for any refusal; the original code is only in the log.
    return rc == ZK_SUCCESS ? ZK_SUCCESS : ZK_ERR_INVALID_VALUE;
}

int SimSettingsFile::save(SimCamera& camera, const char* path)
{
    if (path == nullptr || *path == '\0')
        return ZK_ERR_INVALID_PARAMETER;
    const std::string text = compose(camera);
    // Into a new file beside the target, which replaces it only when complete:
    // a failed save (full disk, I/O error) leaves an earlier file as it was.
    SimLocalFile file(path);
    // The order matters: commit is reached only after the open and the full write have succeeded.
    if (!file.open() || !file.write(text.data(), text.size()) || !file.commit()) {
        SimLogger::instance().sdk(ZK_LOG_ERROR, std::string("Settings: could not write ") + path);
        return ZK_ERR_IO;
    }
    return ZK_SUCCESS;
}

int SimSettingsFile::load(SimCamera& camera, const char* path)
{
    if (path == nullptr || *path == '\0')
        return ZK_ERR_INVALID_PARAMETER;
    std::string text;
    if (!SimIni::readFile(path, &text, kMaxSettingsBytes))
        return ZK_ERR_IO;
    return apply(camera, text);
}
