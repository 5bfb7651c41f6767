#pragma once
// Marks an object as the one that takes the finger's events for the elements under it: a press
// on a button's label goes to the button. Derive a finger-down receiver from this (instead of
// Component) when its object has no Button; the object's components all get the events.
#include "platform/Component.h"

namespace eng {

class PointerReceiver : public Component {};

}  // namespace eng
