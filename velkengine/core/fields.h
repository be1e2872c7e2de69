// Field lists: a component describes each of its fields once (JSON key,
// reflection name, editor label and metadata, the member it binds, whether it
// is stored in files and whether it is reflected), and reading, writing and
// reflection all walk that one list, so the three cannot drift apart.
//
//   // mycomp.h
//   class MyComp : public LogicComponent {
//   public:
//       static const FieldList<MyComp>& Fields();
//       void Deserialize(const JsonValue& v) override { Fields().Read(v, *this); }
//       void Serialize(JsonSerializer& s) override { Fields().Write(s, *this); }
//       float m_speed = 1.0f;
//       ...
//   };
//
//   // mycomp.cpp
//   const FieldList<MyComp>& MyComp::Fields() {
//       static const FieldList<MyComp> fields = FieldList<MyComp>()
//           .Field("m_speed", &MyComp::m_speed, "float", "Speed")      // stored and reflected
//           .Stored("m_timer", &MyComp::m_timer)                       // file only
//           .Reflected("m_hp", &MyComp::m_hp, "int", "Health")         // editor only
//           .Custom("m_path", ReadPath, WritePath)                     // own file form
//           .AfterRead([](MyComp& c) { c.m_timer = 0.0f; })            // derived state
//           .Accessor("m_mass", &MyComp::GetMass, &MyComp::SetMass,   // through a setter
//                     "float", "Mass");
//       return fields;
//   }
//   RTTR_REGISTRATION {
//       VelkEngine::ReflectComponent<VelkEngine::MyComp>("MyComp")
//           .Fields(VelkEngine::MyComp::Fields())
//           .Method("Boost", &VelkEngine::MyComp::Boost);
//   }
//
// Entries are walked in the order they are listed: files are written and read
// in that order and the editor shows the properties in that order. Where the
// editor's order differs from the file's, a member may have one Stored and one
// Reflected entry, each at its place. Names, keys and labels must be string
// literals (the reflection library keeps names by view). Keys and reflected
// names are non-empty, and no two stored entries share a key nor two
// reflected entries a name (a file would hold the key twice, the editor the
// property twice); debug builds check this as each entry is added.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "core/mathlib.h"
#include "core/velkassert.h"

namespace VelkEngine {

// Field readers and writers chosen by the member's type. Unsigned values are
// stored as JSON integers (their low 32 bits, as ReadInt reads them).
inline void ReadField(const JsonValue& v, const std::string& k, std::string& out) { ReadString(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, bool& out) { ReadBool(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, float& out) { ReadFloat(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, int& out) { ReadInt(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, std::uint32_t& out) {
    int value = static_cast<int>(out);
    ReadInt(v, k, value);
    out = static_cast<std::uint32_t>(value);
}
inline void ReadField(const JsonValue& v, const std::string& k, Vector3D& out) { ReadVector3D(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, float (&out)[2]) { ReadFloat2(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, float (&out)[4]) { ReadFloat4(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, float (&out)[6]) { ReadFloat3Pair(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, std::vector<Vector3D>& out) {
    ReadVector3DArray(v, k, out);
}
inline void ReadField(const JsonValue& v, const std::string& k, std::vector<std::string>& out) {
    ReadStringArray(v, k, out);
}
inline void ReadField(const JsonValue& v, const std::string& k, std::vector<bool>& out) { ReadBoolArray(v, k, out); }
inline void ReadField(const JsonValue& v, const std::string& k, std::vector<float>& out) {
    ReadFloatArray(v, k, out);
}
inline void ReadField(const JsonValue& v, const std::string& k, std::vector<unsigned>& out) {
    ReadUIntArray(v, k, out);
}

inline void WriteField(JsonSerializer& s, const std::string& k, const std::string& v) { WriteString(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, bool v) { WriteBool(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, float v) { WriteFloat(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, int v) { WriteInt(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, std::uint32_t v) {
    WriteInt(s, k, static_cast<int>(v));
}
inline void WriteField(JsonSerializer& s, const std::string& k, const Vector3D& v) { WriteVector3D(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, const float (&v)[2]) { WriteFloat2(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, const float (&v)[4]) { WriteFloat4(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, const float (&v)[6]) { WriteFloat3Pair(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, const std::vector<Vector3D>& v) {
    WriteVector3DArray(s, k, v);
}
inline void WriteField(JsonSerializer& s, const std::string& k, const std::vector<std::string>& v) {
    WriteStringArray(s, k, v);
}
inline void WriteField(JsonSerializer& s, const std::string& k, const std::vector<bool>& v) { WriteBoolArray(s, k, v); }
inline void WriteField(JsonSerializer& s, const std::string& k, const std::vector<float>& v) {
    WriteFloatArray(s, k, v);
}
inline void WriteField(JsonSerializer& s, const std::string& k, const std::vector<unsigned>& v) {
    WriteUIntArray(s, k, v);
}

// The one description of a component type's fields.
template <typename T>
class FieldList {
public:
    using Reader = std::function<void(const JsonValue&, T&)>;
    using Writer = std::function<void(JsonSerializer&, const T&)>;
    using Reflector = std::function<void(ReflectedClass<T>&)>;

    // A field stored in files under key and reflected under the same name.
    // member may be a member of a base class of T (m_active, for one).
    template <typename M, typename C>
    FieldList& Field(const char* key, M C::*member, const char* typeinfo, const char* label, bool inspect = true) {
        return Add<M>(key, member, key, typeinfo, label, inspect, true, true);
    }
    // A field stored under key and reflected under another property name.
    template <typename M, typename C>
    FieldList& FieldAs(const char* key, const char* property, M C::*member, const char* typeinfo, const char* label,
                       bool inspect = true) {
        return Add<M>(key, member, property, typeinfo, label, inspect, true, true);
    }
    // A field stored in files only.
    template <typename M, typename C>
    FieldList& Stored(const char* key, M C::*member) {
        return Add<M>(key, member, key, "", "", false, true, false);
    }
    // A field shown in the editor only.
    template <typename M, typename C>
    FieldList& Reflected(const char* property, M C::*member, const char* typeinfo, const char* label,
                         bool inspect = true) {
        return Add<M>(property, member, property, typeinfo, label, inspect, false, true);
    }
    // A field stored under key and reflected under the same name through a
    // getter and a setter, for a field whose change must keep others
    // consistent: reading passes the value read (or, when the key is missing,
    // the current one) to the setter.
    template <typename V>
    FieldList& Accessor(const char* key, V (T::*getter)() const, void (T::*setter)(V), const char* typeinfo,
                        const char* label) {
        Entry e{key, nullptr, nullptr, nullptr, key};
        e.read = [key, getter, setter](const JsonValue& v, T& o) {
            V value = (o.*getter)();
            ReadField(v, key, value);
            (o.*setter)(value);
        };
        e.write = [key, getter](JsonSerializer& s, const T& o) { WriteField(s, key, (o.*getter)()); };
        e.reflect = [key, getter, setter, typeinfo, label](ReflectedClass<T>& r) {
            r.Field(key, getter, setter, typeinfo, label);
        };
        Append(std::move(e));
        return *this;
    }
    // A stored field whose file form needs its own reader and writer (either
    // may be empty); it is not reflected (list the member with Reflected
    // where the editor shows it).
    FieldList& Custom(const char* key, Reader read, Writer write) {
        Append(Entry{key, std::move(read), std::move(write), nullptr, nullptr});
        return *this;
    }
    // A step run once every field has been read, for state derived from the
    // fields (a copy of the pose read, a shape rebuilt, values corrected).
    // Steps run in the order they were added.
    FieldList& AfterRead(std::function<void(T&)> step) {
        m_after_read.push_back(std::move(step));
        return *this;
    }

    // Reads every stored field present in value (a missing key is reported by
    // the field reader and leaves the member as it was), then runs the
    // after-read steps.
    void Read(const JsonValue& value, T& object) const {
        for (const Entry& e : m_entries)
            if (e.read) e.read(value, object);
        for (const auto& step : m_after_read) step(object);
    }
    // Writes every stored field, in list order.
    void Write(JsonSerializer& serializer, const T& object) const {
        for (const Entry& e : m_entries)
            if (e.write) e.write(serializer, object);
    }
    // Registers every reflected field with its metadata, in list order.
    void Reflect(ReflectedClass<T>& reflected) const {
        for (const Entry& e : m_entries)
            if (e.reflect) e.reflect(reflected);
    }
    // The JSON keys of the stored fields, in order (for tests and checkers).
    std::vector<std::string> StoredKeys() const {
        std::vector<std::string> keys;
        for (const Entry& e : m_entries)
            if (e.IsStored()) keys.emplace_back(e.key);
        return keys;
    }

private:
    struct Entry {
        const char* key;  // the JSON key (the property name of a reflected-only entry)
        Reader read;
        Writer write;
        Reflector reflect;
        const char* property;  // the reflected name, or null when not reflected
        bool IsStored() const { return read || write; }
    };

    // Files e at the end of the list, its names checked first (CheckName).
    void Append(Entry e) {
        CheckName(e.IsStored() ? e.key : nullptr, true);
        CheckName(e.property, false);
        m_entries.push_back(std::move(e));
    }
    // Debug builds stop unless name (when given) is non-empty and not yet a
    // stored key of the list (stored) or a reflected name (not stored).
    void CheckName(const char* name, bool stored) const {
        (void)stored;
        if (!name) return;
        VELK_DEBUG_ASSERT(*name != '\0', "a field list has an empty name");
        VELK_DEBUG_ASSERT(!Taken(name, stored), std::string("a field list ") + (stored ? "stores" : "reflects") +
                                                    " \"" + name + "\" twice");
    }
    // Whether an entry already has name as its stored key (stored) or as its reflected name.
    bool Taken(const char* name, bool stored) const {
        for (const Entry& e : m_entries) {
            const char* other = stored ? (e.IsStored() ? e.key : nullptr) : e.property;
            if (other && std::strcmp(other, name) == 0) return true;
        }
        return false;
    }

    template <typename M>
    FieldList& Add(const char* key, M T::*member, const char* property, const char* typeinfo, const char* label,
                   bool inspect, bool stored, bool reflected) {
        Entry e{key, nullptr, nullptr, nullptr, reflected ? property : nullptr};
        if (stored) {
            e.read = [key, member](const JsonValue& v, T& o) { ReadField(v, key, o.*member); };
            e.write = [key, member](JsonSerializer& s, const T& o) { WriteField(s, key, o.*member); };
        }
        if (reflected)
            e.reflect = [property, member, typeinfo, label, inspect](ReflectedClass<T>& r) {
                r.Field(property, member, typeinfo, label, inspect);
            };
        Append(std::move(e));
        return *this;
    }

    std::vector<Entry> m_entries;
    std::vector<std::function<void(T&)>> m_after_read;
};

}  // namespace VelkEngine
