/*
 * Finds the grip hinge among the object's hinges, keeps it disabled and ties it to the player's
 * body, ready for ChangeConnection to switch.
 */
#include "enemies/ConnectingLimbController.h"

#include <vector>

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/physics/HingeJoint2D.h"
#include "platform/physics/RigidBody2D.h"

namespace {

const bool kRegistered = eng::RegisterComponent<ConnectingLimbController>("ConnectingLimbController");

}  // namespace

void ConnectingLimbController::Awake() {
    FindJoint();
}

void ConnectingLimbController::FindJoint() {
    // Once Start has connected the hinge, the search below would no longer recognise it, so a
    // found joint is kept.
    if (joint) return;
    // The hand's ragdoll hinge names its arm; the grip's is the one the scene left free.
    std::vector<eng::HingeJoint2D*> hinges;
    object().GetComponents(hinges);
    for (eng::HingeJoint2D* h : hinges)
        if (!h->connectedBody()) joint = h;
    if (joint) joint->SetEnabled(false);
}

void ConnectingLimbController::Start() {
    // A second try, for when Awake found no free hinge.
    FindJoint();
    if (!joint) return;
    if (eng::Object* player = world().FindWithTag("Player"))
        if (auto* body = player->GetComponent<eng::RigidBody2D>()) joint->SetConnectedBody(body);
}

void ConnectingLimbController::ChangeConnection(bool connect) {
    if (joint) joint->SetEnabled(connect);
}
