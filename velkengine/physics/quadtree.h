// QuadTree: the collision system's broad phase, a region quadtree over the
// world bounding boxes of the active colliders. The collision system resets
// the root and inserts every active holder once per step; each holder is
// stored in the deepest node whose quadrant holds its box entirely, and its
// candidates are the holders stored on the path from the root to its node.
// The render system may draw the node outlines between two steps.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mathlib.h"

namespace VelkEngine {

class ColliderHolder;

class QuadTree {
public:
    // The limits every child node is created with, whatever its root's.
    static constexpr std::uint32_t kChildMaxLevels = 5;
    static constexpr std::uint32_t kChildMaxObjects = 10;

    // An empty node with the given limits; corners at the origin.
    QuadTree(std::uint32_t max_levels = kChildMaxLevels, std::uint32_t max_objects = kChildMaxObjects,
             std::uint32_t level = 0);

    // Empties the node (no holders, no children) and gives it a new area.
    // The children's storage is kept for the node's next split.
    void Reset(std::uint32_t level, const Vector3D& min, const Vector3D& max);

    // The quadrant of this node holding the holder's bounding box
    // (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left), or -1 when
    // the box touches or crosses a midline.
    int GetIndex(const ColliderHolder* holder) const;
    // The same for a box given by its corners.
    int GetIndex(const Vector3D& box_min, const Vector3D& box_max) const;

    // Creates the four children (reusing the spare ones when there are).
    void Subdivide();

    // Stores the holder in the deepest fitting node, splitting a node that
    // grows beyond m_max_objects while below m_max_levels.
    void Insert(ColliderHolder* holder);

    // Appends the holders stored on the holder's path, deepest node first
    // (the holder itself is among them).
    void Retrieve(std::vector<ColliderHolder*>& list, const ColliderHolder* holder) const;

    std::uint32_t m_max_levels;
    std::uint32_t m_max_objects;
    std::uint32_t m_level;
    std::vector<ColliderHolder*> m_objects;  // valid for the step that built the tree
    std::vector<QuadTree> m_children;        // empty or four
    std::vector<QuadTree> m_spare_children;  // the children of an earlier step, reused by Subdivide
    Vector3D m_min;
    Vector3D m_max;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

}  // namespace VelkEngine
