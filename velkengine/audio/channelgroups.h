// ChannelGroups: the tree of channel groups that a sound system mixes through.
// Group 0 is the master; every other group hangs under a parent. A group's
// mute flag and volume are its own: muting a parent silences its children
// without changing their flags, so unmuting it restores them as they were.
#pragma once

#include <cstddef>
#include <vector>

#include "audio/soundsystem.h"

namespace VelkEngine {

class ChannelGroups {
public:
    // Only the master group, unmuted at volume 1.
    ChannelGroups();

    // Adds a group under parent (the master when parent is unknown).
    GroupHandle Create(GroupHandle parent);
    // Changes one group's own flag or volume; an unknown group is ignored.
    void SetMute(GroupHandle group, bool muted);
    void SetVolume(GroupHandle group, float volume);

    bool IsMuted(GroupHandle group) const;
    float Volume(GroupHandle group) const;

    // The factor a channel of group is played at: the product of the volumes
    // from group up to the master, or 0 when any of them is muted.
    float Gain(GroupHandle group) const;

private:
    struct Group {
        GroupHandle parent = kMasterGroup;
        float volume = 1.0f;
        bool muted = false;
    };
    bool Known(GroupHandle group) const { return group < m_groups.size(); }

    std::vector<Group> m_groups;
};

// A volume as a gain factor: negative and NaN volumes count as 0.
float ClampVolume(float volume);

}  // namespace VelkEngine
