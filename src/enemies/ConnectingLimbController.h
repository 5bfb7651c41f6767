#pragma once
// The hinge that ties a clinging enemy's hand to the player's body. It sits on the hand beside
// the hand's own ragdoll hinge and takes the hinge the scene left unconnected; the enemy keeps it
// out of its ragdoll, so only the grip switches it on.
#include "platform/Component.h"
#include "platform/Handle.h"

namespace eng {
class HingeJoint2D;
}

class ConnectingLimbController : public eng::Component {
public:
    /// The grip hinge on the hand; connected to the player's body when there is one.
    eng::Ref<eng::HingeJoint2D> joint;

    void Awake() override;
    void Start() override;

    /// Holds on (true) or lets go (false).
    void ChangeConnection(bool connect);
    eng::HingeJoint2D* GetJoint() const { return joint.get(); }

private:
    void FindJoint();
};
