/*
 * Groups live in a vector indexed by their handle, and Create only accepts a parent that already
 * exists, so a parent's index is always lower than its child's. Gain relies on this to walk parent
 * links up to index 0.
 */
#include "audio/channelgroups.h"

namespace VelkEngine {

// The single element is the master at index 0, with the default parent, volume 1 and no mute.
ChannelGroups::ChannelGroups() : m_groups(1) {}

GroupHandle ChannelGroups::Create(GroupHandle parent) {
    Group group;
    group.parent = Known(parent) ? parent : kMasterGroup;
    m_groups.push_back(group);
    return static_cast<GroupHandle>(m_groups.size() - 1);
}

void ChannelGroups::SetMute(GroupHandle group, bool muted) {
    if (Known(group)) m_groups[group].muted = muted;
}

void ChannelGroups::SetVolume(GroupHandle group, float volume) {
    if (Known(group)) m_groups[group].volume = ClampVolume(volume);
}

bool ChannelGroups::IsMuted(GroupHandle group) const { return Known(group) && m_groups[group].muted; }

float ChannelGroups::Volume(GroupHandle group) const { return Known(group) ? m_groups[group].volume : 0.0f; }

// For example, a channel in a group at volume 0.5 under a master at 0.8 gets 0.5 × 0.8 = 0.4. If
// the master is muted, it gets 0 whatever the group's own flag says.
float ChannelGroups::Gain(GroupHandle group) const {
    if (!Known(group)) return 0.0f;
    float gain = 1.0f;
    // Walk up to the master; parents always precede their children.
    for (GroupHandle g = group;; g = m_groups[g].parent) {
        if (m_groups[g].muted) return 0.0f;
        gain *= m_groups[g].volume;
        if (g == kMasterGroup) break;
    }
    return gain;
}

// A comparison with NaN is false, so NaN falls to 0 like negatives; values above 1 pass through
// unchanged.
float ClampVolume(float volume) { return volume > 0.0f ? volume : 0.0f; }

}  // namespace VelkEngine
