// What the engine's components store and reflect: for each one, the exact
// JSON text it writes with every stored field away from its default, that
// reading the text back gives the same text again, which keys a reader
// reports missing, and the properties the editor lists (name, label, type
// info, metadata), in order. Levels and the inspector rely on all of it.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rttr/registration>
#include <rttr/type>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audiosource.h"
#include "componenttext.h"
#include "core/jsonserializer.h"
#include "graphics/camera.h"
#include "graphics/particlesystem.h"
#include "graphics/rendercomponents.h"
#include "physics/colliderholder.h"
#include "physics/transform.h"

namespace VelkEngine {
namespace {

using VelkTest::Fill;
using VelkTest::Make;

const VelkTest::FieldCase kCases[] = {
    {"VelkEngine::Transform", Make<Transform>(), Fill<Transform>([](Transform& t) {
         // This field is stored under the key m_pos, not its member name. m_local_scale and
         // m_local_rotate likewise go out as m_scale and m_rotate.
         t.m_local_pos = MakeVector3D(3.5f, -4.25f, 2.0f);
         t.m_local_scale = MakeVector3D(2.0f, 0.5f, 1.5f);
         // 33.3f has no exact binary form, so widened to double it prints as 33.29999923706055,
         // and the pinned text must carry that spelling.
         t.m_local_rotate = 33.3f;
         // The previous pose and CanBeDragged are set away from default yet are absent from the
         // text and from the report, so they are not stored. The listing still shows them, with
         // false in the fourth column.
         t.m_prev_pos = MakeVector3D(9.0f, 9.0f, 9.0f);
         t.m_prev_rotate = 7.0f;
         // The world fields are written after the local ones in the order scale, rotate, pos, not
         // in the order they are set here.
         t.m_world_pos = MakeVector3D(7.0f, 8.0f, 1.0f);
         t.m_world_scale = MakeVector3D(4.0f, 1.0f, 0.125f);
         t.m_world_rotate = -12.5f;
         t.CanBeDragged = true;
         // False is the value that differs from default here, and it is written. m_active heads
         // the Transform listing but is not written for Transform at all.
         t.m_rotate_with_parent = false;
     }),
     "{\n"
     "    \"m_pos\": [3.5, -4.25, 2.0],\n"
     "    \"m_scale\": [2.0, 0.5, 1.5],\n"
     "    \"m_rotate\": 33.29999923706055,\n"
     "    \"m_world_scale\": [4.0, 1.0, 0.125],\n"
     "    \"m_world_rotate\": -12.5,\n"
     "    \"m_world_pos\": [7.0, 8.0, 1.0],\n"
     "    \"m_rotate_with_parent\": false\n"
     "}",
     "Cant find Key: m_rotate\n"
     "Cant find Key: m_rotate_with_parent\n"
     "Cant find Key: m_world_rotate\n"
     "m_pos not found\n"
     "m_scale not found\n"
     "m_world_pos not found\n"
     "m_world_scale not found\n",
     "componentname=Transform isInspect=true\n"
     "m_active|Active|bool|true|default|0|0\n"
     "m_local_pos|Local Position|Vector3|true|default|0|0\n"
     "m_local_scale|Local Scale|Vector3|true|default|0|0\n"
     "m_local_rotate|Local Rotate|float|true|default|0|0\n"
     "m_prev_pos|Previous Positon|Vector3|false|default|0|0\n"
     "m_prev_rotate|Previous Rotate|float|false|default|0|0\n"
     "m_world_pos|World Position|Vector3|false|default|0|0\n"
     "m_world_scale|World Scale|Vector3|false|default|0|0\n"
     "m_world_rotate|World Rotate|float|false|default|0|0\n"
     "CanBeDragged|Can Be Dragged|bool|false|default|0|0\n"
     "m_rotate_with_parent|Rotate with parent|bool|true|default|0|0\n"
     "method SetLocalPosition\n"
     "method GetRotate\n"
     "method SetWorldPosition\n"
     "method RotateAround\n"},
    {"VelkEngine::ColliderHolder", Make<ColliderHolder>(), Fill<ColliderHolder>([](ColliderHolder& h) {
         // m_active and m_layer lead the text, then m_collider_type reads Box though nothing here
         // sets it, so a freshly made holder starts with a box collider.
         h.m_active = false;
         h.m_layer = 3;
         h.bitmask_category = "Player";
         // m_debug is set yet never written, and the reader does not report it missing.
         h.m_debug = true;
         // The collider's own fields are written flat at the top level of the holder's object, not
         // nested. This needs m_collider to be non-null right after Make.
         h.m_collider->m_local_scale = MakeVector3D(2.0f, 3.0f, 1.0f);
         h.m_collider->m_local_pos = MakeVector3D(-1.5f, 0.25f, 1.0f);
         h.m_collider->m_local_rot = 45.0f;
     }),
     "{\n"
     "    \"m_active\": false,\n"
     "    \"m_layer\": 3,\n"
     "    \"m_collider_type\": \"Box\",\n"
     "    \"bitmask_category\": \"Player\",\n"
     "    \"m_local_scale\": [2.0, 3.0, 1.0],\n"
     "    \"m_local_pos\": [-1.5, 0.25, 1.0],\n"
     "    \"m_local_rot\": 45.0\n"
     "}",
     "Cant find Key: bitmask_category\n"
     "Cant find Key: m_active\n"
     "Cant find Key: m_collider_type\n"
     "Cant find Key: m_layer\n"
     "Cant find Key: m_local_rot\n"
     "m_local_pos not found\n"
     "m_local_scale not found\n",
     "componentname=ColliderHolder isInspect=false\n"
     "m_active|Active|bool|true|default|0|0\n"
     "method SetDebug\n"},
    {"VelkEngine::ColliderHolder", Make<ColliderHolder>(), Fill<ColliderHolder>([](ColliderHolder& h) {
         // The type must change before the cast below: static_pointer_cast does no check and
         // assumes m_collider now points at a PolygonCollider.
         h.SetColliderType("Polygon");
         std::static_pointer_cast<PolygonCollider>(h.m_collider)
             ->SetVertices({MakeVector3D(0, 0, 1), MakeVector3D(10, 0, 1), MakeVector3D(5, 7.5f, 1)});
         h.m_collider->m_local_scale = MakeVector3D(1.0f, 2.0f, 1.0f);
         h.m_collider->m_local_pos = MakeVector3D(4.0f, -4.0f, 1.0f);
         h.m_collider->m_local_rot = -30.0f;
     }),
     "{\n"
     "    \"m_active\": true,\n"
     "    \"m_layer\": 0,\n"
     "    \"m_collider_type\": \"Polygon\",\n"
     "    \"bitmask_category\": \"Default\",\n"
     "    \"collider_vertices\": [[0.0, 0.0, 1.0], [10.0, 0.0, 1.0], [5.0, 7.5, 1.0]],\n"
     "    \"m_local_scale\": [1.0, 2.0, 1.0],\n"
     "    \"m_local_pos\": [4.0, -4.0, 1.0],\n"
     "    \"m_local_rot\": -30.0\n"
     "}",
     "Cant find Key: bitmask_category\n"
     "Cant find Key: m_active\n"
     "Cant find Key: m_collider_type\n"
     "Cant find Key: m_layer\n"
     "Cant find Key: m_local_rot\n"
     "m_local_pos not found\n"
     "m_local_scale not found\n",
     "componentname=ColliderHolder isInspect=false\n"
     "m_active|Active|bool|true|default|0|0\n"
     "method SetDebug\n"},
    {"VelkEngine::Render", Make<Render>(), Fill<Render>([](Render& r) {
         // m_show_outline below is set but not stored; every other field here is written in the
         // order it is set.
         r.m_tile = true;
         r.m_visible = false;
         r.m_zLayer = 2.5f;
         r.m_show_outline = false;
         r.m_tex = "Sheet_Unit";
         r.m_hl_tex = "Sheet_Unit_HL";
         // Four channels are written as a four-element array. The report's last line shows that a
         // reader with no m_colour key counts 0 of four values and leaves the rest at 1.0.
         r.m_colour = {0.25f, 0.5f, 0.75f, 0.125f};
         r.m_shader = "light";
     }),
     "{\n"
     "    \"m_tile\": true,\n"
     "    \"m_visible\": false,\n"
     "    \"m_zLayer\": 2.5,\n"
     "    \"m_tex\": \"Sheet_Unit\",\n"
     "    \"m_hl_tex\": \"Sheet_Unit_HL\",\n"
     "    \"m_colour\": [0.25, 0.5, 0.75, 0.125],\n"
     "    \"m_shader\": \"light\"\n"
     "}",
     "Cant find Key: m_colour\n"
     "Cant find Key: m_hl_tex\n"
     "Cant find Key: m_shader\n"
     "Cant find Key: m_tex\n"
     "Cant find Key: m_tile\n"
     "Cant find Key: m_visible\n"
     "Cant find Key: m_zLayer\n"
     "m_colour holds 0 of four colour values; the rest are 1.0\n",
     "<none>"},
    {"VelkEngine::Font", Make<Font>(), Fill<Font>([](Font& f) {
         // Font stores m_text and m_colour, but its listing holds only m_active and m_text, so
         // colour is saved yet not listed.
         f.m_text = "Turn 3";
         f.m_colour = {1.0f, 0.0f, 0.0f, 0.5f};
     }),
     "{\n"
     "    \"m_text\": \"Turn 3\",\n"
     "    \"m_colour\": [1.0, 0.0, 0.0, 0.5]\n"
     "}",
     "Cant find Key: m_colour\n"
     "Cant find Key: m_text\n"
     "m_colour holds 0 of four colour values; the rest are 1.0\n",
     "componentname=Font isInspect=true\n"
     "m_active|Active|bool|true|default|0|0\n"
     "m_text|Text|std::string|true|default|0|0\n"},
    {"VelkEngine::Animation", Make<Animation>(), Fill<Animation>([](Animation& a) {
         // 0.03125 is two to the minus five and exact in binary, so it prints unchanged. 0.1f on
         // m_time_per_frame instead prints as 0.10000000149011612.
         a.m_timer = 0.03125f;
         // m_timer and m_currStep are written and reported but left out of the listing, which
         // covers only the frame counts, sheet names and time per frame.
         a.m_currStep = 0.25f;
         a.m_spawn_frames = 4;
         a.m_death_frames = 7;
         a.m_once_frames = 3;
         a.m_loop_frames = 12;
         a.m_spawn = "Sheet_Spawn";
         a.m_death = "Sheet_Death";
         a.m_once = "Sheet_Once";
         a.m_loop = "Sheet_Loop";
         a.m_time_per_frame = 0.1f;
     }),
     "{\n"
     "    \"m_timer\": 0.03125,\n"
     "    \"m_currStep\": 0.25,\n"
     "    \"m_spawn_frames\": 4,\n"
     "    \"m_death_frames\": 7,\n"
     "    \"m_once_frames\": 3,\n"
     "    \"m_loop_frames\": 12,\n"
     "    \"m_spawn\": \"Sheet_Spawn\",\n"
     "    \"m_death\": \"Sheet_Death\",\n"
     "    \"m_once\": \"Sheet_Once\",\n"
     "    \"m_loop\": \"Sheet_Loop\",\n"
     "    \"m_time_per_frame\": 0.10000000149011612\n"
     "}",
     "Cant find Key: m_currStep\n"
     "Cant find Key: m_death\n"
     "Cant find Key: m_death_frames\n"
     "Cant find Key: m_loop\n"
     "Cant find Key: m_loop_frames\n"
     "Cant find Key: m_once\n"
     "Cant find Key: m_once_frames\n"
     "Cant find Key: m_spawn\n"
     "Cant find Key: m_spawn_frames\n"
     "Cant find Key: m_time_per_frame\n"
     "Cant find Key: m_timer\n",
     "componentname=Animation isInspect=true\n"
     "m_active|Active|bool|true|default|0|0\n"
     "m_spawn_frames|Number of Frames (spawn)|unsigned|true|default|0|0\n"
     "m_death_frames|Number of Frames (death)|unsigned|true|default|0|0\n"
     "m_once_frames|Number of Frames(once)|unsigned|true|default|0|0\n"
     "m_loop_frames|Number of Frames(loop)|unsigned|true|default|0|0\n"
     "m_spawn|Spawn Texture|std::string|true|default|0|0\n"
     "m_death|Death Texture|std::string|true|default|0|0\n"
     "m_once|Once Texture|std::string|true|default|0|0\n"
     "m_loop|Loop Texture|std::string|true|default|0|0\n"
     "m_time_per_frame|Time Per Frame|float|true|default|0|0\n"},
    {"VelkEngine::StateC", Make<StateC>(), Fill<StateC>([](StateC& s) { s.m_state = "spawn"; }),
     "{\n"
     "    \"m_state\": \"spawn\"\n"
     "}",
     "Cant find Key: m_state\n",
     "<none>"},
    {"VelkEngine::Light", Make<Light>(), Fill<Light>([](Light& l) {
         // Light writes m_active, unlike Transform, which lists m_active but does not write it.
         l.m_active = false;
         // The four Vector3 fields give the report's 'not found' lines; m_active and the three
         // strengths give 'Cant find Key' lines.
         l.m_pos = MakeVector3D(0.0f, 50.0f, 0.0f);
         l.m_diffuse = MakeVector3D(0.5f, 0.25f, 1.0f);
         l.m_specular = MakeVector3D(0.0f, 1.0f, 0.0f);
         l.m_ambient = MakeVector3D(0.125f, 0.125f, 0.0f);
         l.m_diffuseStr = 0.5f;
         l.m_specularStr = 0.25f;
         l.m_ambientStr = 0.75f;
     }),
     "{\n"
     "    \"m_active\": false,\n"
     "    \"m_pos\": [0.0, 50.0, 0.0],\n"
     "    \"m_diffuse\": [0.5, 0.25, 1.0],\n"
     "    \"m_specular\": [0.0, 1.0, 0.0],\n"
     "    \"m_ambient\": [0.125, 0.125, 0.0],\n"
     "    \"m_diffuseStr\": 0.5,\n"
     "    \"m_specularStr\": 0.25,\n"
     "    \"m_ambientStr\": 0.75\n"
     "}",
     "Cant find Key: m_active\n"
     "Cant find Key: m_ambientStr\n"
     "Cant find Key: m_diffuseStr\n"
     "Cant find Key: m_specularStr\n"
     "m_ambient not found\n"
     "m_diffuse not found\n"
     "m_pos not found\n"
     "m_specular not found\n",
     "<none>"},
    {"VelkEngine::iModel", Make<iModel>(), Fill<iModel>([](iModel& m) {
         // Each vertex holds nine values. In the text the position comes first, then the last two
         // floats of this initializer, then the four integers, so the written order differs from
         // the initializer's.
         m.m_vertices = {{-1.5f, 2.5f, 1.0f, 1, 2, 3, 255, 0.25f, 0.75f}, {0.5f, -0.5f, 0.0f, 0, 0, 0, 0, 1.0f, 1.0f}};
         // The repeated index 1 is kept as given; the buffer is written element for element.
         m.m_index_buffer = {0, 1, 1};
     }),
     "{\n"
     "    \"m_vertices\": [[-1.5, 2.5, 1.0, 0.25, 0.75, 1, 2, 3, 255], [0.5, -0.5, 0.0, 1.0, 1.0, 0, 0, 0, 0]],\n"
     "    \"m_index_buffer\": [0, 1, 1]\n"
     "}",
     "Cant find Key: m_index_buffer\n"
     "Cant find Key: m_vertices\n",
     "<none>"},
    {"VelkEngine::Camera", Make<Camera>(), Fill<Camera>([](Camera& c) {
         // Only the offset, shake magnitude and the two limits are stored. The shake timer, flag
         // and duration set below never reach the text or the report.
         c.m_offset = MakeVector3D(0.0f, 100.0f, -2.0f);
         c.m_shakemag = 2.0f;
         c.m_xlimit = 3;
         // A negative limit is written as the signed integer -4.
         c.m_ylimit = -4;
         c.m_shake_timer = 0.5f;
         c.m_shaking = true;
         c.m_shake_duration = 1.0f;
     }),
     "{\n"
     "    \"m_offset\": [0.0, 100.0, -2.0],\n"
     "    \"m_shakemag\": 2.0,\n"
     "    \"m_xlimit\": 3,\n"
     "    \"m_ylimit\": -4\n"
     "}",
     "Cant find Key: m_shakemag\n"
     "Cant find Key: m_xlimit\n"
     "Cant find Key: m_ylimit\n"
     "m_offset not found\n",
     "<none>"},
    {"VelkEngine::ParticleSystemC", Make<ParticleSystemC>(), Fill<ParticleSystemC>([](ParticleSystemC& p) {
         // Two-element arrays such as these are written as flat pairs, e.g. m_max_distance as
         // [10.0, 20.0].
         p.m_duration = 1.5f;
         p.m_delay = 0.5f;
         p.m_max_distance[0] = 10.0f;
         p.m_max_distance[1] = 20.0f;
         p.m_lifetime_max[0] = 0.5f;
         p.m_lifetime_max[1] = 2.5f;
         p.m_looping = false;
         p.m_prewarm = true;
         p.m_start_force_mag[0] = 50.0f;
         p.m_start_force_mag[1] = 75.0f;
         p.m_start_torque_mag[0] = 5.0f;
         p.m_start_torque_mag[1] = 6.0f;
         // i from 0 to 5 gives 0.5, 1.0, 1.5, 2.0, 2.5 and 3.0. The six floats are written as two
         // triples: [[0.5, 1.0, 1.5], [2.0, 2.5, 3.0]].
         for (int i = 0; i < 6; ++i) p.m_start_size[i] = 0.5f * static_cast<float>(i + 1);
         // 0.1f is not exact in binary, so its widened double spelling, 0.10000000149011612, is
         // what gets pinned.
         p.m_start_force[0] = 0.1f;
         p.m_start_force[1] = 0.3f;
         // The torque pair and its magnitude are written near the end, just before particle_tex,
         // not where they are set. The text follows the component's own key order rather than this
         // filler's.
         p.m_start_torque[0] = 1.0f;
         p.m_start_torque[1] = 4.0f;
         p.m_start_rot[0] = -90.0f;
         p.m_start_rot[1] = 90.0f;
         p.m_emitter_num_particles[0] = 3;
         p.m_emitter_num_particles[1] = 9;
         // 0.25 times 1 to 6 gives the two triples [0.25, 0.5, 0.75] and [1.0, 1.25, 1.5].
         for (int i = 0; i < 6; ++i) p.m_particle_size[i] = 0.25f * static_cast<float>(i + 1);
         for (int i = 0; i < 4; ++i) {
             // With i from 0 to 3, min becomes 0, 0.125, 0.25, 0.375 and max becomes 0, 0.25, 0.5,
             // 0.75. The start colours are flat 0.5 and 0.75 in every channel.
             p.m_particle_color_min[i] = 0.125f * static_cast<float>(i);
             p.m_particle_color_max[i] = 0.25f * static_cast<float>(i);
             p.m_start_color_min[i] = 0.5f;
             p.m_start_color_max[i] = 0.75f;
         }
         p.m_num_of_particles = 12;
         p.m_arc = 30.0f;
         p.particle_tex = "ember";
     }),
     "{\n"
     "    \"m_duration\": 1.5,\n"
     "    \"m_delay\": 0.5,\n"
     "    \"m_max_distance\": [10.0, 20.0],\n"
     "    \"m_lifetime_max\": [0.5, 2.5],\n"
     "    \"m_looping\": false,\n"
     "    \"m_prewarm\": true,\n"
     "    \"m_start_force_mag\": [50.0, 75.0],\n"
     "    \"m_start_size\": [[0.5, 1.0, 1.5], [2.0, 2.5, 3.0]],\n"
     "    \"m_start_force\": [0.10000000149011612, 0.30000001192092898],\n"
     "    \"m_start_rot\": [-90.0, 90.0],\n"
     "    \"m_arc\": 30.0,\n"
     "    \"m_start_color_min\": [0.5, 0.5, 0.5, 0.5],\n"
     "    \"m_start_color_max\": [0.75, 0.75, 0.75, 0.75],\n"
     "    \"m_emitter_num_particles\": [3, 9],\n"
     "    \"m_particle_size\": [[0.25, 0.5, 0.75], [1.0, 1.25, 1.5]],\n"
     "    \"m_particle_color_min\": [0.0, 0.125, 0.25, 0.375],\n"
     "    \"m_particle_color_max\": [0.0, 0.25, 0.5, 0.75],\n"
     "    \"m_num_of_particles\": 12,\n"
     "    \"m_start_torque\": [1.0, 4.0],\n"
     "    \"m_start_torque_mag\": [5.0, 6.0],\n"
     "    \"particle_tex\": \"ember\"\n"
     "}",
     "Cant find Key: m_arc\n"
     "Cant find Key: m_delay\n"
     "Cant find Key: m_duration\n"
     "Cant find Key: m_emitter_num_particles\n"
     "Cant find Key: m_lifetime_max\n"
     "Cant find Key: m_looping\n"
     "Cant find Key: m_max_distance\n"
     "Cant find Key: m_num_of_particles\n"
     "Cant find Key: m_particle_color_max\n"
     "Cant find Key: m_particle_color_min\n"
     "Cant find Key: m_particle_size\n"
     "Cant find Key: m_prewarm\n"
     "Cant find Key: m_start_color_max\n"
     "Cant find Key: m_start_color_min\n"
     "Cant find Key: m_start_force\n"
     "Cant find Key: m_start_force_mag\n"
     "Cant find Key: m_start_rot\n"
     "Cant find Key: m_start_size\n"
     "Cant find Key: m_start_torque\n"
     "Cant find Key: m_start_torque_mag\n"
     "Cant find Key: particle_tex\n",
     "<none>"},
    {"VelkEngine::AudioSource", Make<AudioSource>(), Fill<AudioSource>([](AudioSource& a) {
         // Each SoundEntry field becomes one array in the text, with one slot per sound.
         SoundEntry theme;
         theme.sound_type = "BGM";
         theme.loop = true;
         theme.volume = 0.5f;
         // Sounds are written in key order, so button_click.ogg, though inserted second, takes
         // index 0 of every array: loop is [false, true] and volume is [1.0, 0.5].
         a.m_sounds["maintheme01.ogg"] = theme;
         SoundEntry click;
         click.sound_type = "SFX";
         // Fields left unset keep their defaults: start_play is false for both sounds, loop is
         // false for the click and is_3D is false for the theme.
         click.is_3D = true;
         click.volume = 1.0f;
         a.m_sounds["button_click.ogg"] = click;
     }),
     "{\n"
     "    \"sounds\": [\"button_click.ogg\", \"maintheme01.ogg\"],\n"
     "    \"loop\": [false, true],\n"
     "    \"is_3D\": [true, false],\n"
     "    \"start_play\": [false, false],\n"
     "    \"sound_type\": [\"SFX\", \"BGM\"],\n"
     "    \"volume\": [1.0, 0.5]\n"
     "}",
     "Cant find Key: is_3D\n"
     "Cant find Key: loop\n"
     "Cant find Key: sound_type\n"
     "Cant find Key: sounds\n"
     "Cant find Key: start_play\n"
     "Cant find Key: volume\n",
     "<none>"},
};

// Adding a component means adding an entry to kCases; this single test picks it up through the
// shared checker.
TEST(ComponentFieldsTest, EachComponentWritesReadsAndReflectsAsPinned) { VelkTest::CheckFieldCases(kCases); }

}  // namespace
}  // namespace VelkEngine
