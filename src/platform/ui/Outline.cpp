/*
 * Registers the outline component and exposes its settings; Graphic::Draw reads the values and
 * does the drawing.
 */
#include "platform/ui/Outline.h"

#include "platform/Settings.h"

namespace eng {

static const bool kRegistered = RegisterComponent<Outline>("Outline");

void Outline::Settings(SettingsVisitor& s) {
    s("effectColor", effectColor);
    s("effectDistance", effectDistance);
    s("useGraphicAlpha", useGraphicAlpha);
}

}  // namespace eng
