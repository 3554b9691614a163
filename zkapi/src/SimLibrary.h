#pragma once

#include "SimFaultTable.h"
#include "SimHandleRegistry.h"
#include "SimModule.h"
#include "SimProducer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Everything one ZKLibInit builds and ZKLibClose tears down: the producers
// found on the search path, the handle registry and the library's faults.
class SimLibrary
{
public:
    // ZKLibInit / ZKLibClose; serialised against each other.
    static int init(const char* searchPath, const char* genicamRoot, const char* genicamCache,
                    const char* clProtocol);
    static int close();
    // The initialised library, or null. Callers keep the pointer for the
    // duration of one call, so a concurrent close never frees it under them.
    static std::shared_ptr<SimLibrary> current();

    SimLibrary(uint32_t generation, std::string searchPath,
               std::vector<std::shared_ptr<SimProducer>> producers, std::vector<SimFaultTable::Entry> faults);
    ~SimLibrary();

    const std::string& searchPath() const { return m_searchPath; }
    const std::vector<std::shared_ptr<SimProducer>>& producers() const { return m_producers; }
    SimHandleRegistry& registry() { return m_registry; }

    // The code a fault switch imposes on this call, checking the run-time
    // switches, then ZKSIM_FAULTS, then the producer's [Faults].
    std::optional<int> fault(const char* function, const std::string& key, SimProducer* producer = nullptr);

    // Registers a module below a parent (0: none). 0 when the parent closed meanwhile.
    ZK_HANDLE addModule(const std::shared_ptr<SimModule>& module);
    // Closes a module and everything opened below it.
    void closeModule(ZK_HANDLE handle);

    template <class T>
    std::shared_ptr<T> find(ZK_HANDLE handle, SimKind kind) const
    {
        return m_registry.template findAs<T>(handle, kind);
    }
    std::shared_ptr<SimModule> findModule(ZK_HANDLE handle) const;

private:
    void closeAll();

    const std::string m_searchPath;
    const std::vector<std::shared_ptr<SimProducer>> m_producers;
    SimHandleRegistry m_registry;
    SimFaultTable m_faults;
};
