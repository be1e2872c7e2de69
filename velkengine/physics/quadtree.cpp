#include "physics/quadtree.h"

#include "physics/colliderholder.h"

namespace VelkEngine {

QuadTree::QuadTree(std::uint32_t max_levels, std::uint32_t max_objects, std::uint32_t level)
    : m_max_levels(max_levels),
      m_max_objects(max_objects),
      m_level(level),
      m_min(MakeVector3D(0.0f, 0.0f, 0.0f)),
      m_max(MakeVector3D(0.0f, 0.0f, 0.0f)) {}

void QuadTree::Reset(std::uint32_t level, const Vector3D& min, const Vector3D& max) {
    m_level = level;
    m_objects.clear();
    // The children are set aside with their storage for the next Subdivide.
    if (!m_children.empty()) {
        m_spare_children.clear();
        m_spare_children.swap(m_children);
    }
    m_min = min;
    m_max = max;
    m_width = max.x - min.x;
    m_height = max.y - min.y;
}

int QuadTree::GetIndex(const ColliderHolder* holder) const {
    const iCollider* shape = holder->m_collider.get();
    if (!shape) return -1;
    return GetIndex(shape->m_aabb_min, shape->m_aabb_max);
}

int QuadTree::GetIndex(const Vector3D& box_min, const Vector3D& box_max) const {
    const float mid_x = m_width * 0.5f + m_min.x;
    const float mid_y = m_height * 0.5f + m_min.y;

    // Strict comparisons: a box touching a midline stays in this node.
    const bool top = box_min.y > mid_y && box_max.y > mid_y;
    const bool bottom = mid_y > box_max.y;
    if (mid_x > box_min.x && mid_x > box_max.x) {
        if (top) return 0;
        if (bottom) return 3;
        return -1;
    }
    if (box_min.x > mid_x) {
        if (top) return 1;
        if (bottom) return 2;
    }
    return -1;
}

void QuadTree::Subdivide() {
    const float hw = (m_max.x - m_min.x) * 0.5f;
    const float hh = (m_max.y - m_min.y) * 0.5f;
    // Lower and upper corners (x, y) of the quadrants, in index order.
    const float corners[4][4] = {
        {m_min.x, m_min.y + hh, m_max.x - hw, m_max.y},
        {m_min.x + hw, m_min.y + hh, m_max.x, m_max.y},
        {m_min.x + hw, m_min.y, m_max.x, m_max.y - hh},
        {m_min.x, m_min.y, m_max.x - hw, m_max.y - hh},
    };
    if (m_spare_children.size() == 4) {
        m_children.swap(m_spare_children);
    } else {
        m_spare_children.clear();
        m_children.assign(4, QuadTree(kChildMaxLevels, kChildMaxObjects, m_level + 1));
    }
    for (std::size_t i = 0; i < 4; ++i) {
        const float* c = corners[i];
        QuadTree& child = m_children[i];
        child.m_max_levels = kChildMaxLevels;
        child.m_max_objects = kChildMaxObjects;
        child.Reset(m_level + 1, MakeVector3D(c[0], c[1], m_min.z), MakeVector3D(c[2], c[3], m_max.z));
    }
}

void QuadTree::Insert(ColliderHolder* holder) {
    // Walk down while the box fits a quadrant of a split node.
    QuadTree* node = this;
    while (!node->m_children.empty()) {
        const int index = node->GetIndex(holder);
        if (index == -1) break;
        node = &node->m_children[static_cast<std::size_t>(index)];
    }
    node->m_objects.push_back(holder);

    if (node->m_objects.size() <= node->m_max_objects || node->m_level >= node->m_max_levels) return;
    // A node split before holds only boxes that fit no quadrant, the new one
    // included (the walk stopped here): nothing moves down.
    if (!node->m_children.empty()) return;
    node->Subdivide();

    // Push every holder that fits a quadrant down into it; the others stay in order.
    std::vector<ColliderHolder*>& objects = node->m_objects;
    std::size_t staying = 0;
    for (ColliderHolder* h : objects) {
        const int index = node->GetIndex(h);
        if (index == -1)
            objects[staying++] = h;
        else
            node->m_children[static_cast<std::size_t>(index)].Insert(h);
    }
    objects.resize(staying);
}

void QuadTree::Retrieve(std::vector<ColliderHolder*>& list, const ColliderHolder* holder) const {
    const int index = GetIndex(holder);
    if (index != -1 && !m_children.empty()) m_children[static_cast<std::size_t>(index)].Retrieve(list, holder);
    list.insert(list.end(), m_objects.begin(), m_objects.end());
}

}  // namespace VelkEngine
