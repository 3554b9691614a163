#include "SimLibrary.h"

#include "SimLogger.h"
#include "SimProducerScanner.h"
#include "SimText.h"

#include <cstdlib>
#include <mutex>

namespace {

struct Holder {
    std::mutex lifecycle; // init and close
    std::mutex pointer;   // the current library
    std::shared_ptr<SimLibrary> library;
    uint32_t generation = 0;
};

Holder& holder()
{
    static Holder* h = new Holder; // never destroyed: threads may outlive exit handlers
    return *h;
}

} // namespace

int SimLibrary::init(const char* searchPath, const char* genicamRoot, const char* genicamCache,
                     const char* clProtocol)
{
    (void)genicamRoot;
    (void)genicamCache;
    (void)clProtocol;
    Holder& h = holder();
    std::lock_guard<std::mutex> lifecycle(h.lifecycle);
    {
        std::lock_guard<std::mutex> lock(h.pointer);
        if (h.library)
            return ZK_ERR_RESOURCE_IN_USE;
    }
    const char* env = std::getenv("ZKSIM_FAULTS");
    std::string switchError;
    std::vector<SimFaultTable::Entry> envFaults = SimFaultTable::parseSwitches(env != nullptr ? env : "", &switchError);
    if (!switchError.empty())
        SimLogger::instance().sdk(ZK_LOG_WARNING, "ZKSIM_FAULTS: " + switchError);

    // The init fault is checked before anything is built.
    std::optional<int> initFault = SimFaultTable::runtime().take("ZKLibInit", "");
    if (!initFault) {
        SimFaultTable envTable;
        envTable.add(envFaults);
        initFault = envTable.take("ZKLibInit", "");
        // A fired once-switch must not fire again from this library's table.
        envFaults = SimFaultTable::parseSwitches(env != nullptr ? env : "", nullptr);
    }
    if (initFault && *initFault != ZK_SUCCESS) {
        SimLogger::instance().sdk(ZK_LOG_ERROR, SimText::format("ZKLibInit failed by fault switch: %d", *initFault));
        return *initFault;
    }
    std::string path = searchPath != nullptr ? searchPath : "";
    std::vector<std::shared_ptr<SimProducer>> producers = SimProducerScanner::scan(path);
    SimLogger::instance().sdk(ZK_LOG_INFO, SimText::format("ZKLibInit: %zu producer(s) on %s", producers.size(), path.c_str()));
    auto lib = std::make_shared<SimLibrary>(++h.generation, path, std::move(producers), envFaults);
    std::lock_guard<std::mutex> lock(h.pointer);
    h.library = lib;
    return ZK_SUCCESS;
}

int SimLibrary::close()
{
    Holder& h = holder();
    std::lock_guard<std::mutex> lifecycle(h.lifecycle);
    std::shared_ptr<SimLibrary> lib;
    {
        std::lock_guard<std::mutex> lock(h.pointer);
        lib.swap(h.library);
    }
    if (!lib)
        return ZK_ERR_NOT_INITIALIZED;
    lib->closeAll();
    return ZK_SUCCESS;
}

std::shared_ptr<SimLibrary> SimLibrary::current()
{
    Holder& h = holder();
    std::lock_guard<std::mutex> lock(h.pointer);
    return h.library;
}

SimLibrary::SimLibrary(uint32_t generation, std::string searchPath,
                       std::vector<std::shared_ptr<SimProducer>> producers, std::vector<SimFaultTable::Entry> faults)
    : m_searchPath(std::move(searchPath))
    , m_producers(std::move(producers))
    , m_registry(generation)
{
    m_faults.add(faults);
}

SimLibrary::~SimLibrary()
{
    closeAll();
}

std::optional<int> SimLibrary::fault(const char* function, const std::string& key, SimProducer* producer)
{
    if (std::optional<int> c = SimFaultTable::runtime().take(function, key))
        return c;
    if (std::optional<int> c = m_faults.take(function, key))
        return c;
    if (producer != nullptr)
        return producer->faults().take(function, key);
    return std::nullopt;
}

ZK_HANDLE SimLibrary::addModule(const std::shared_ptr<SimModule>& module)
{
    ZK_HANDLE h = m_registry.add(module);
    if (module->parent() != 0) {
        std::shared_ptr<SimModule> parent = findModule(module->parent());
        if (!parent || !parent->addChild(h)) {
            m_registry.remove(h);
            module->beginClose();
            module->onClose();
            return 0;
        }
    }
    return h;
}

void SimLibrary::closeModule(ZK_HANDLE handle)
{
    std::shared_ptr<SimModule> module = findModule(handle);
    if (!module)
        return;
    m_registry.remove(handle);
    for (ZK_HANDLE child : module->beginClose())
        closeModule(child);
    module->onClose();
    if (module->parent() != 0)
        if (std::shared_ptr<SimModule> parent = findModule(module->parent()))
            parent->removeChild(handle);
}

std::shared_ptr<SimModule> SimLibrary::findModule(ZK_HANDLE handle) const
{
    std::shared_ptr<SimObject> o = m_registry.find(handle);
    if (!o || !o->isModule())
        return nullptr;
    return std::static_pointer_cast<SimModule>(o);
}

void SimLibrary::closeAll()
{
    std::vector<std::shared_ptr<SimObject>> all = m_registry.takeAll();
    for (const auto& o : all) {
        if (!o->isModule())
            continue;
        auto m = std::static_pointer_cast<SimModule>(o);
        m->beginClose();
        m->onClose();
    }
}
