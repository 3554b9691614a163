#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// The files a simulated camera keeps: the user files of the FileSelector
// entry "Userfile" (a list of named files), one file for every other entry
// but "Firmware", and the last firmware image the camera took. It lives
// with the camera, so closing and reopening a device keeps it; restore()
// brings back the described state. Thread-safe. A file's content is an
// immutable snapshot: a transfer reads or replaces a whole file without
// holding the store's lock while it moves.
class SimFileStore
{
public:
    using Content = std::shared_ptr<const std::string>;
    using FileList = std::vector<std::pair<std::string, int64_t>>; // (name, size)

    enum class Kind { UserFiles, Firmware, SingleFile, Unknown };

    static constexpr int64_t kChunkBytes = 64 * 1024;
    static constexpr int64_t kMaxFirmwareBytes = 64 << 20;

    // What the camera's description keys say (see zkapi/README.md, "Files").
    struct Description {
        std::vector<std::string> selectors {"Userfile", "Firmware", "UserSet1", "UserSet2"};
        FileList files {{"userfile.dat", 4096}, {"notes.txt", 1536}};
        int64_t capacity = 8 << 20;   // fileStoreSize
        uint32_t chunkDelayMs = 0;    // fileChunkDelayMs
        bool hasSelector = true;      // fileSelector = none: no FileSelector feature
        bool hasFreeSize = true;      // filesystemFreeSize = none: no FilesystemFreeSize feature
    };

    // The description from the camera's keys; remarks on values not taken go to warnings.
    static Description describe(const std::vector<std::pair<std::string, std::string>>& keys,
                                std::vector<std::string>* warnings);
    // "name:size, name:size, ...": the name runs up to the last ':' and is
    // taken as given (trimmed); malformed items are skipped with a remark.
    static FileList parseFiles(const std::string& text, std::vector<std::string>* warnings);
    // The described content of a file: its name's bytes repeated up to size.
    static std::string pattern(const std::string& name, int64_t size);
    // Whether the camera takes a firmware image under this name.
    static bool acceptsFirmware(const std::string& cameraFile, const std::string& image);

    explicit SimFileStore(Description description);

    const Description& description() const { return m_description; }
    Kind kind(const std::string& selector) const;
    // The largest file a selector takes.
    int64_t limit(const std::string& selector) const;
    // The file a call under this selector works on: the given name for
    // "Userfile" and "Firmware", the entry's own file otherwise.
    std::string fileName(const std::string& selector, const std::string& cameraFile) const;

    // Back to the described files; no firmware taken.
    void restore();

    // The content of a file: -1007 when "Userfile" has no such name, -1014
    // for "Firmware", -1009 for an unknown selector.
    int read(const std::string& selector, const std::string& cameraFile, Content* content) const;
    // 0 when a file of that size may be stored: -1020 when it does not fit
    // (user files share the store's capacity, an entry's file may not exceed
    // it, a firmware image not kMaxFirmwareBytes).
    int fits(const std::string& selector, const std::string& cameraFile, int64_t size) const;
    // Adds or replaces a user file, replaces an entry's file, or takes a
    // firmware image; -1020 when it does not fit (nothing changes).
    int write(const std::string& selector, const std::string& cameraFile, Content content);
    // Deletes a user file: -1007 when absent, -1014 under other entries.
    int remove(const std::string& selector, const std::string& cameraFile);

    // The user-file list and the free space, as the features show them.
    int64_t count() const;
    std::string nameAt(int64_t index) const; // "" past the end
    int64_t sizeAt(int64_t index) const;     // 0 past the end
    int64_t freeSize() const;
    // The last firmware image taken (null when none since the restore).
    Content firmware(std::string* cameraFile) const;

private:
    int64_t usedLocked() const;

    const Description m_description;
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, Content>> m_userFiles;  // in list order
    std::vector<std::pair<std::string, Content>> m_entryFiles; // per single-file entry
    std::pair<std::string, Content> m_firmware;
};
