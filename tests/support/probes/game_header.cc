// Compiled with the engine's include root only (see tests/CMakeLists.txt): this must not build,
// since the engine layer may not know the game.
#include "core/GameController.h"

int main() {
    return 0;
}
