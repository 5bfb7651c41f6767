#pragma once
// What the browser build's page (web/shell.html) and its tests call in the game: the back
// gesture, the phone turned upright, and read-only state for the test script. Debug hooks that
// change the game answer only on a page opened with ?debug in its address.
namespace eng {
class World;
}

namespace browser {

/// The world the page's calls act on; the frame loop sets it once before the first frame.
void Attach(eng::World& world);
/// One frame's work and the time since the previous frame started, in milliseconds.
void RecordFrame(double workMs, double intervalMs);

}  // namespace browser
