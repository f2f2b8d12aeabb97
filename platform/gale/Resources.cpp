/*
 * Keeps named blocks in one process-wide map that addBlocks fills and the lookups search. The map
 * copies each name as its key but keeps only the pointer to the data, which get copies out on
 * request.
 */
#include "platform/gale/Resources.h"

#include <map>
#include <string>

namespace gale {

namespace {
// Built during static initialisation, before any thread starts; only read later.
std::map<std::string, Resources::Block>& table() {
  // Built on first use, so an addBlocks call from another file's static initialiser finds it
  // ready.
  static std::map<std::string, Resources::Block> blocks;
  return blocks;
}
}  // namespace

bool Resources::addBlocks(const Block* blocks, size_t count) {
  for (size_t i = 0; i < count; ++i) table()[blocks[i].name] = blocks[i];
  return true;
}

rt::Ref<rt::Bytes> Resources::get(const rt::String& name) {
  if (name.isNull()) return nullptr;
  auto it = table().find(name.bytes());
  if (it == table().end()) return nullptr;
  const Block& b = it->second;
  return rt::make<rt::Bytes>(std::vector<uint8_t>(b.data, b.data + b.size));
}

bool Resources::exists(const rt::String& name) { return !name.isNull() && table().count(name.bytes()) != 0; }

std::vector<rt::String> Resources::names() {
  std::vector<rt::String> out;
  for (auto& [name, block] : table()) out.emplace_back(name);
  return out;
}

}  // namespace gale
