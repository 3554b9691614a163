/*
 * Loads the camera SDK at run time, fills g_zkEntries with its functions, and starts and stops it.
 * zkInitSdk loads the library if no handle is held, then calls ZKLibInit; zkCloseSdk calls
 * ZKLibClose, unloads the library and empties the table. The handle and the table are shared by
 * the whole process, while the started state sits in the ZebSdkLibrary holder.
 */
#include "ZebSdkLibrary.h"
#include "ZebSdkEntries.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace {

void* g_libraryHandle = nullptr;

void clearEntries()
{
    g_zkEntries = ZebSdkEntries();
}

template <typename Pfn>
void resolve(Pfn& entry, const char* name)
{
    entry = reinterpret_cast<Pfn>(dlsym(g_libraryHandle, name));
}

// Resolves every entry in load order; true when all required ones are present.
bool resolveEntries()
{
    // A missing function does not stop the pass, and ZKStreamGetInfo may be absent without making
    // the result false.
    bool complete = true;
#define ZEB_SDK_RESOLVE(number, name, params, args) \
    resolve(g_zkEntries.name, #name); \
    if (!g_zkEntries.name && std::strcmp(#name, "ZKStreamGetInfo") != 0) \
        complete = false;
    ZKAPI_FUNCTIONS_1_66(ZEB_SDK_RESOLVE)
    resolve(g_zkEntries.ZKLogTraceA, "ZKLogTraceA");
    if (!g_zkEntries.ZKLogTraceA)
        complete = false;
    ZKAPI_FUNCTIONS_68_91(ZEB_SDK_RESOLVE)
#undef ZEB_SDK_RESOLVE
    return complete;
}

QString environmentFolder(const char* variable, const char* defaultSubFolder)
{
    const QByteArray value = qgetenv(variable);
    // Null means the variable is unset; one that is set but empty gives an empty path, not the
    // default folder.
    if (!value.isNull())
        return QString::fromLocal8Bit(value);
    return QCoreApplication::applicationDirPath() + QLatin1String(defaultSubFolder);
}

} // namespace

ZebSdkLibrary& ZebSdkLibrary::instance()
{
    static ZebSdkLibrary holder;
    return holder;
}

int zkLoadLibrary()
{
    char path[PATH_MAX];
    std::memset(path, 0, sizeof path);
    const char* folder = std::getenv("KRV_SDK_BIN_64");
    if (!folder)
        return -1001;
    const int written = std::snprintf(path, sizeof path, "%s/libZkapi64.so", folder);
    // snprintf returns the length it needed, so a result equal to the buffer size already means a
    // truncated path.
    if (written < 0 || written >= static_cast<int>(sizeof path))
        return -1001;

    // RTLD_NOW makes unresolved function references fail here rather than at a later call.
    g_libraryHandle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!g_libraryHandle)
        return -1001;

    if (!resolveEntries()) {
        dlclose(g_libraryHandle);
        g_libraryHandle = nullptr;
        // Some entries may already point into the unloaded library; emptied ones make the guarded
        // functions return -1003.
        clearEntries();
        return -1001;
    }
    return 0;
}

bool zkIsLibraryLoaded()
{
    return g_libraryHandle != nullptr;
}

QString zkInitFailureText(int result)
{
    switch (result) {
    case -2008:
        return QStringLiteral("Failed to load Genicam !   ");
    case -2009:
        return QStringLiteral("Invalid Genicam cache dir !   ");
    case -1004:
        return QStringLiteral("Failed to load SDK: Resource in use !    ");
    default:
        return QStringLiteral("Failed to load SDK !     ");
    }
}

bool zkInitSdk(ZebSdkLibrary& holder, const QString& genTLSearchPath)
{
    // A second call also gives false, without a message, so false alone does not mean that the SDK
    // is stopped.
    if (holder.initialised)
        return false;

    // These named arrays keep the memory behind constData() alive during ZKLibInit.
    const QByteArray searchPath = genTLSearchPath.toUtf8();
    const QByteArray root = environmentFolder("KRV_GENICAM_ROOT", "/GeniCam").toUtf8();
    const QByteArray cache = environmentFolder("KRV_GENICAM_CACHE", "/cache").toUtf8();
    const QByteArray clProtocol = environmentFolder("KRV_GENICAM_CLPROTOCOL", "/CLProtocol").toUtf8();

    int result = 0;
    if (!g_libraryHandle)
        result = zkLoadLibrary();
    // After a failed load the handle is null and result keeps -1001. After a failed ZKLibInit the
    // library stays loaded, so a retry skips loading.
    if (g_libraryHandle) {
        result = g_zkEntries.ZKLibInit
            ? g_zkEntries.ZKLibInit(searchPath.constData(), root.constData(), cache.constData(),
                                    clProtocol.constData())
            : -1003;
    }

    if (result == 0) {
        holder.initialised = true;
        return true;
    }

    QMessageBox::information(nullptr, QString(), zkInitFailureText(result), QMessageBox::Ok);
    holder.initialised = false;
    return false;
}

void zkCloseSdk(ZebSdkLibrary& holder)
{
    if (!holder.initialised)
        return;
    if (g_zkEntries.ZKLibClose) {
        // This has to run before dlclose, which can unmap the code the pointer leads to.
        g_zkEntries.ZKLibClose();
        if (g_libraryHandle) {
            dlclose(g_libraryHandle);
            g_libraryHandle = nullptr;
            clearEntries();
        }
    }
    holder.initialised = false;
}
