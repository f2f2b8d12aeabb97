/*
 * Converts values between the game's runtime types and a Lua stack, with one recursive walker for
 * each direction. Pusher turns scalars into single Lua values, and arrays, records and maps into
 * new tables; Reader goes the other way and decides from a table's keys whether it becomes a list
 * or a record. Each public call makes a fresh walker, whose path spans the whole recursion and
 * ends a branch that nests too deep or meets itself. A refused part shows up as false when
 * pushing, with the stack as it was, and as a null value when reading.
 */
#include "source/veradid/LuaConvert.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/Array.h"
#include "runtime/Map.h"
#include "runtime/Record.h"
#include "source/veradid/JambleLua.h"

namespace veradid::luaconvert {

namespace {

struct Pusher {
  lua_State* state;
  rt::WalkPath path{"the conversion to Lua"};

  // On true exactly one value has been added to the stack, on false none; pushObject and setField
  // rely on this to keep the stack level.
  bool push(const rt::Value& value) {
    switch (value.kind()) {
      case rt::ValueKind::Null: lua_pushnil(state); return true;
      case rt::ValueKind::Bool: lua_pushboolean(state, value.asBool()); return true;
      case rt::ValueKind::Int: lua_pushinteger(state, value.asInt()); return true;
      case rt::ValueKind::Float: lua_pushnumber(state, value.toFloat()); return true;
      case rt::ValueKind::String: {
        const std::string& text = value.asString().bytes();
        lua_pushlstring(state, text.data(), text.size());
        return true;
      }
      case rt::ValueKind::Object: return pushObject(value.asObject());
    }
    return false;
  }

  bool pushObject(const rt::Ref<rt::Object>& object) {
    const rt::ObjectKind kind = object->objectKind();
    if (kind != rt::ObjectKind::Array && kind != rt::ObjectKind::Record && kind != rt::ObjectKind::StringMap &&
        kind != rt::ObjectKind::ObjectMap)
      return false;
    if (!lua_checkstack(state, 4)) return false;
    // The step stays in scope while the children are pushed, so an object that contains itself is
    // caught here. Entering comes before lua_newtable, so a refusal leaves no table behind.
    const rt::WalkStep step(path, object.get());
    if (!step.entered()) return false;
    lua_newtable(state);
    const int table = lua_gettop(state);
    if (kind == rt::ObjectKind::Array) {
      auto* array = static_cast<rt::ArrayBase*>(object.get());
      for (int32_t i = 0; i < array->length(); ++i) {
        // Slots move from 0-based to 1-based. A null element stores nil and a refused one stores
        // nothing, so both leave a hole: [5, null, 7] gives t[1] = 5 and t[3] = 7.
        if (push(array->getValue(i))) lua_rawseti(state, table, i + 1);
      }
    } else if (kind == rt::ObjectKind::Record) {
      for (const auto& [name, v] : static_cast<rt::Record*>(object.get())->fields()) setField(table, name, v);
    } else {
      for (const auto& [key, v] : static_cast<rt::MapBase*>(object.get())->entries()) setField(table, key.toText(), v);
    }
    return true;
  }

  // The key goes below the value because lua_rawset takes both from the top; when the value is
  // refused, the lone key has to be popped again.
  void setField(int table, const rt::String& name, const rt::Value& v) {
    const std::string& key = name.bytes();
    lua_pushlstring(state, key.data(), key.size());
    if (push(v)) lua_rawset(state, table);
    else lua_pop(state, 1);
  }
};

struct Reader {
  lua_State* state;
  rt::WalkPath path{"the conversion from Lua"};

  rt::Value read(int index) {
    switch (lua_type(state, index)) {
      case LUA_TBOOLEAN: return rt::Value(lua_toboolean(state, index) != 0);
      case LUA_TNUMBER: return rt::Value(static_cast<double>(lua_tonumber(state, index)));
      case LUA_TSTRING: {
        size_t length = 0;
        const char* text = lua_tolstring(state, index, &length);
        return rt::Value(rt::String(std::string_view(text, length)));
      }
      case LUA_TTABLE: return readTable(index);
      case LUA_TFUNCTION: return JambleLua::functionValue(state, index);
      default: return rt::Value();
    }
  }

  // Whole-number keys not below 0 make a list; a sparse one whose largest key is far
  // beyond its entry count stays a record, so a single huge key cannot exhaust memory.
  rt::Value readTable(int index) {
    if (!lua_checkstack(state, 4)) return rt::Value();
    // Entered before its keys are counted: they may be many, and the table is read only
    // when it is neither on the path nor past its bound.
    const rt::WalkStep step(path, lua_topointer(state, index));
    if (!step.entered()) return rt::Value();
    // The loops below push a key and a value, which would shift a relative index, so it is made
    // absolute: -1 with 6 slots in use becomes 6.
    if (index < 0) index = lua_gettop(state) + index + 1;
    bool listKeys = true;
    double largest = -1;
    int32_t count = 0;
    lua_pushnil(state);
    while (lua_next(state, index) != 0) {
      // Only the value is popped: lua_next needs the key on top to find the next entry.
      lua_pop(state, 1);
      ++count;
      if (lua_type(state, -1) != LUA_TNUMBER) { listKeys = false; continue; }
      const double key = lua_tonumber(state, -1);
      if (key < 0 || std::floor(key) != key) listKeys = false;
      else largest = std::max(largest, key);
    }
    rt::Value out;
    // An empty table becomes a record. Keys 1, 2 and 100000 give a count of 3 and a bound of
    // 65536, so they become a record too, while 1, 2 and 5 make a list.
    if (count > 0 && listKeys && largest <= std::max(65536.0, 2.0 * count)) {
      auto list = rt::make<rt::DynArray>();
      lua_pushnil(state);
      while (lua_next(state, index) != 0) {
        const auto key = static_cast<int32_t>(lua_tonumber(state, -2));
        rt::Value v = read(-1);
        if (key >= 1) list->set(key - 1, std::move(v));  // key 0 has no place
        lua_pop(state, 1);
      }
      out = rt::Value(list);
    } else {
      auto record = rt::make<rt::Record>();
      lua_pushnil(state);
      while (lua_next(state, index) != 0) {
        rt::String name;
        // The type is tested first because lua_tolstring would turn a number key into a string in
        // place, which confuses lua_next; number keys get their text through rt::Value instead.
        // Keys of other types leave the name as it was made, and the null test below looks for
        // that.
        if (lua_type(state, -2) == LUA_TSTRING) {
          size_t length = 0;
          const char* text = lua_tolstring(state, -2, &length);
          name = rt::String(std::string_view(text, length));
        } else if (lua_type(state, -2) == LUA_TNUMBER) {
          name = rt::Value(static_cast<double>(lua_tonumber(state, -2))).toText();
        }
        if (!name.isNull()) record->set(name, read(-1));
        lua_pop(state, 1);
      }
      out = rt::Value(record);
    }
    return out;
  }
};

}  // namespace

bool push(lua_State* state, const rt::Value& value) {
  Pusher pusher{state};
  return pusher.push(value);
}

rt::Value read(lua_State* state, int index) {
  Reader reader{state};
  return reader.read(index);
}

}  // namespace veradid::luaconvert
