// Compiled with the engine's include root only (see tests/CMakeLists.txt): engine headers resolve.
#include "platform/World.h"

int main() {
    return 0;
}
