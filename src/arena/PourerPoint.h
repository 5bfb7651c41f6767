#pragma once
// A place where a pourer stands to pour molten lead. The pourer takes it (SetIsFree(false)) and
// gives it back when it dies.
#include "platform/Component.h"

class PourerPoint : public eng::Component {
public:
    bool isFree = true;

    void Start() override { isFree = true; }

    bool GetIsFree() const { return isFree; }
    void SetIsFree(bool value) { isFree = value; }
};
