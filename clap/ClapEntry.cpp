// The module's one export, `clap_entry`: the plug-in factory and Corvane's descriptor.

#include "clap/ClapAbi.h"
#include "clap/ClapPlugin.h"

#include <atomic>
#include <cstring>

namespace corvane::clap
{
namespace
{
    // Null-terminated, as PluginDescriptor::features requires.
    const char* const features[] = { "instrument", "synthesizer", "bass", "phase distortion", nullptr };

    const PluginDescriptor descriptor {
        abiVersion,
        "com.parvell.corvane",
        "Corvane",
        "Parvell",
        "",
        "",
        "",
        "0.4.0",
        "Monophonic phase-distortion bass synthesizer",
        features,
    };

    // Counts entry init calls that no deinit has yet matched.
    std::atomic<int> entryUsers { 0 };

    // A single plug-in, so index 0 is the only valid descriptor index.
    std::uint32_t pluginCount (const PluginFactory* factory) { return factory != nullptr ? 1u : 0u; }

    const PluginDescriptor* pluginDescriptor (const PluginFactory* factory, std::uint32_t index)
    {
        return factory != nullptr && index == 0 ? &descriptor : nullptr;
    }

    // Returns a new instance that lives until the host calls Plugin::destroy, which deletes it.
    // Null arguments, unknown ids and hosts that isCompatible rejects get null.
    const Plugin* createPlugin (const PluginFactory* factory, const Host* host, const char* pluginId)
    {
        if (factory == nullptr || host == nullptr || pluginId == nullptr || ! isCompatible (host->abiVersion)
            || std::strcmp (pluginId, descriptor.id) != 0)
            return nullptr;

        return (new ClapPlugin (*host, descriptor))->plugin();
    }

    const PluginFactory factory { pluginCount, pluginDescriptor, createPlugin };

    bool entryInit (const char*)
    {
        ++entryUsers;
        return true;
    }

    void entryDeinit()
    {
        // Tolerates a deinit without init; the framework itself lives as long as an instance does.
        auto users = entryUsers.load();
        // Compare-and-swap loop that decrements only while the count is positive. A failed
        // exchange reloads users and retries, so surplus deinit calls leave the count at zero
        // instead of negative.
        while (users > 0 && ! entryUsers.compare_exchange_weak (users, users - 1))
        {
        }
    }

    const void* entryFactory (const char* factoryId)
    {
        return factoryId != nullptr && std::strcmp (factoryId, pluginFactoryId) == 0 ? &factory : nullptr;
    }
} // namespace
} // namespace corvane::clap

// C linkage and default visibility let the host find this symbol by name.
extern "C" __attribute__ ((visibility ("default"))) const corvane::clap::PluginEntry clap_entry {
    corvane::clap::abiVersion,
    corvane::clap::entryInit,
    corvane::clap::entryDeinit,
    corvane::clap::entryFactory,
};
