#pragma once
// A place where a pourer stands to pour molten lead. The pourer takes it (Take) and gives it back
// when it dies or goes (Release). A run's start frees every place while the menu's scenery
// pourers may still hold theirs: the holder is remembered, so a leaving scenery pourer never
// frees a place a run's pourer has taken since.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class PourerPoint : public eng::Component {
public:
    bool isFree = true;

    void Start() override { SetIsFree(true); }

    bool GetIsFree() const { return isFree; }
    void SetIsFree(bool value) {
        isFree = value;
        if (value) holder_.Reset();
    }
    /// Taken by `who` (a pourer's object).
    void Take(eng::Object* who) {
        isFree = false;
        holder_ = who;
    }
    /// Free again, if `who` still holds it.
    void Release(const eng::Object* who) {
        if (!isFree && holder_.get() == who) SetIsFree(true);
    }

private:
    eng::Ref<eng::Object> holder_;
};
