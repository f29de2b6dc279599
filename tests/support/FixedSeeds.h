#pragma once

#include "support/ProcessorRig.h"
#include "engines/sequencer/DarkEngine.h"
#include "engines/sequencer/HexaEngine.h"

namespace vyktest
{
// Seeds the modulation units' and the mode engines' random sources with fixed values, so
// renders that draw from them repeat. Renders that must also repeat the rack's draws and
// the M5816 shuffle seed those on top.
inline void fixEngineSeeds (Proc& p)
{
    auto& engine = *p.mainEngine;
    for (int k = 0; k < 4; ++k)
        for (int type = 0; type < 5; ++type)
            engine.modHandler->getUnit (k).getEngine (type).setRandomSeed (100 + 10 * k + type);
    engine.modHandler->setRandomSeed (7);
    for (auto& e : engine.engines)
        e->random.setSeed (11);
    if (auto* dark = dynamic_cast<VykMarq2_DarkEngine*> (engine.engines[1].get()))
        dark->setRandomSeed (13);
    if (auto* hexa = dynamic_cast<VykMarq2_HexaEngine*> (engine.engines[4].get()))
        hexa->setRandomSeed (17);
}
} // namespace vyktest
