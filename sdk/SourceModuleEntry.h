// SPDX-FileCopyrightText: 2026 The DiagnosisPlugin developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What a source module exports: one C function that names its kind and gives its factory. The
// library and its modules are built together; the version in the name changes with
// ProfileSource and ProfileSink, so that a stale module is refused instead of called.

#include "ProfileSource.h"

namespace ZemoSim {

struct SourceModule
{
    const char *kind;
    SourceFactory factory;
};

} // namespace ZemoSim

#define ZEMO_SOURCE_MODULE_ENTRY "zemo_source_module_v2"
using ZemoSourceModuleEntry = const ZemoSim::SourceModule *(*)();

// In exactly one file of a module.
#define ZEMO_DECLARE_SOURCE_MODULE(kindName, factoryFunction)                                                          \
    extern "C" __attribute__((visibility("default"))) const ZemoSim::SourceModule *zemo_source_module_v2()             \
    {                                                                                                                  \
        static const ZemoSim::SourceModule module{kindName, &factoryFunction};                                         \
        return &module;                                                                                                \
    }
