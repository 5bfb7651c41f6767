#include "app/Backends.h"

#include "app/GameMain.h"
#include "platform/World.h"

bool InstallBackends(eng::World&, const GameOptions& options, std::string& why) {
    if (!options.headless) why = "this build has no window backend yet";
    return false;
}

int RunWindowLoop(eng::World&, const GameOptions&) { return 0; }
