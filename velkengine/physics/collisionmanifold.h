// The contact record of the collision system; it lives in the core
// (core/collisionmanifold.h) so that messages can carry it. Kept here for
// the code that includes it by its physics name.
#pragma once

#include "core/collisionmanifold.h"
